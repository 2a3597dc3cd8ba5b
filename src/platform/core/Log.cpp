#include "platform/core/Log.h"

#include <cstdio>

namespace blinker {

Log& Log::get() {
    static Log log;
    return log;
}

void Log::write(std::string line) {
    if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
    if (onWrite) onWrite(line);
    // Keep the buffer bounded when nobody reads it (a long play session).
    if (lines_.size() >= 10000) lines_.erase(lines_.begin(), lines_.begin() + 5000);
    lines_.push_back(std::move(line));
}

void Log::error(std::string_view text) { write("error: " + std::string(text)); }

void Log::setupFault(std::string_view key, std::string_view text) {
    if (!reported_.emplace(key).second) return;
    write("set-up fault: " + std::string(text));
}

std::vector<std::string> Log::take() {
    std::vector<std::string> out;
    out.swap(lines_);
    return out;
}

void Log::clearOnce() { reported_.clear(); }

}  // namespace blinker
