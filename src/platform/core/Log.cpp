/*
 * Gathers lines from any thread into one mutex-guarded buffer, with an optional echo to stderr and
 * a listener. setupFault puts a filter before write: each key passes once until clearOnce, and the
 * fault goes either to the open ExpectSetupFaults scopes or to the strict handler. Handlers are
 * copied under the lock and called after its release, because the mutex is not recursive.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace blinker {

Log& Log::get() {
    static Log log;
    return log;
}

void Log::write(std::string line) {
    Listener listener;
    {
        std::lock_guard lock(mutex_);
        if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
        listener = onWrite_;
    }
    // Called unlocked: the listener may write lines of its own.
    if (listener) listener(line);
    // Lines the listener wrote itself are already in the buffer, ahead of the one it was told
    // about.
    std::lock_guard lock(mutex_);
    // Keep the buffer bounded when nobody reads it (a long play session).
    if (lines_.size() >= 10000) lines_.erase(lines_.begin(), lines_.begin() + 5000);
    // At 10000 lines the oldest 5000 are dropped, leaving 5001 after this push.
    lines_.push_back(std::move(line));
}

void Log::error(std::string_view text) { write("error: " + std::string(text)); }

void Log::setupFault(std::string_view key, std::string_view text) {
    const std::string line = "set-up fault: " + std::string(text);
    Listener onUnexpected;
    {
        std::lock_guard lock(mutex_);
        // A key first seen inside an expecting scope counts as reported too, so it stays silent
        // after that scope ends, until clearOnce.
        if (!reported_.emplace(key).second) return;
        if (expecting_.empty())
            onUnexpected = strict_;
        else
            for (ExpectSetupFaults* scope : expecting_) scope->lines_.push_back(line);
    }
    write(line);
    if (onUnexpected) onUnexpected(line);
}

std::vector<std::string> Log::take() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.swap(lines_);
    return out;
}

void Log::clearOnce() {
    std::lock_guard lock(mutex_);
    reported_.clear();
}

void Log::setOnWrite(Listener listener) {
    std::lock_guard lock(mutex_);
    onWrite_ = std::move(listener);
}

Log::Listener Log::setStrict(Listener onUnexpected) {
    std::lock_guard lock(mutex_);
    // The swap leaves the former handler in the parameter, which is then returned.
    std::swap(strict_, onUnexpected);
    return onUnexpected;
}

bool Log::strict() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(strict_);
}

void Log::setEcho(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

bool Log::echo() const {
    std::lock_guard lock(mutex_);
    return echo_;
}

void stopAtSetupFault(const std::string& line) {
    std::fprintf(stderr, "blinker: a debug build stops at the first set-up fault:\n  %s\n", line.c_str());
    std::abort();
}

ExpectSetupFaults::ExpectSetupFaults() {
    Log& log = Log::get();
    std::lock_guard lock(log.mutex_);
    log.expecting_.push_back(this);
}

ExpectSetupFaults::~ExpectSetupFaults() {
    Log& log = Log::get();
    std::lock_guard lock(log.mutex_);
    // Removed by address, so scopes may end in any order.
    std::erase(log.expecting_, this);
}

std::vector<std::string> ExpectSetupFaults::lines() const {
    std::lock_guard lock(Log::get().mutex_);
    return lines_;
}

}  // namespace blinker
