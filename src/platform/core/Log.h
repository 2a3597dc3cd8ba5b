// The engine's log: game log lines ("Touch", "Fail", ...), engine errors and
// set-up faults. Lines are echoed to stderr and kept until someone takes them
// (the scenario runner's `log` name reads them that way).
//
// Any thread may write: a start-up worker can log while the main thread does.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace blinker {

class ExpectSetupFaults;

class Log {
public:
    using Listener = std::function<void(const std::string& line)>;

    static Log& get();

    /// A plain line of the game's log.
    void write(std::string line);
    /// An engine error: written as "error: <text>".
    void error(std::string_view text);
    /// A set-up fault of a scene (empty reference, index past a list's end).
    /// Written once per key until the next scene load, so per-frame code
    /// cannot flood the log. In strict mode a fault nobody expects is also
    /// handed to the strict handler.
    void setupFault(std::string_view key, std::string_view text);

    /// Lines written since the last take, in order; empties the buffer.
    std::vector<std::string> take();
    /// Forget which set-up faults were already reported (a new scene starts).
    void clearOnce();

    /// Hears every line as it is written, on the thread that writes it. It may
    /// write to the log itself.
    void setOnWrite(Listener listener);

    /// Strict mode: `onUnexpected` hears every set-up fault written outside an
    /// ExpectSetupFaults scope, once its line is in the log (the tests fail on
    /// it, a debug build of the game stops). Null turns strict mode off: the
    /// fault is only logged and the call goes on to a stand-in, as in release.
    /// Returns the handler it replaces.
    Listener setStrict(Listener onUnexpected);
    bool strict() const;

    void setEcho(bool echo);
    bool echo() const;

private:
    friend class ExpectSetupFaults;

    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::unordered_set<std::string> reported_;
    std::vector<ExpectSetupFaults*> expecting_;  // open scopes, innermost last
    Listener onWrite_;
    Listener strict_;
    bool echo_ = true;
};

/// The strict handler of a debug build of the game: says on stderr which fault
/// it was and stops the program there, where the fault starts.
[[noreturn]] void stopAtSetupFault(const std::string& line);

/// While one lives, set-up faults are expected (code that provokes one on
/// purpose): they are logged as always, collected here, and strict mode lets
/// them pass. Scopes nest; a fault is collected by every open scope.
class ExpectSetupFaults {
public:
    ExpectSetupFaults();
    ~ExpectSetupFaults();
    ExpectSetupFaults(const ExpectSetupFaults&) = delete;
    ExpectSetupFaults& operator=(const ExpectSetupFaults&) = delete;

    /// The fault lines written so far in this scope, in order.
    std::vector<std::string> lines() const;

private:
    friend class Log;
    std::vector<std::string> lines_;  // guarded by the log's mutex
};

}  // namespace blinker
