// The engine's log: game log lines ("Touch", "Fail", ...), engine errors and
// set-up faults. Lines are echoed to stderr and kept until someone takes them
// (the scenario runner's `log` name reads them that way).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace blinker {

class Log {
public:
    static Log& get();

    /// A plain line of the game's log.
    void write(std::string line);
    /// An engine error: written as "error: <text>".
    void error(std::string_view text);
    /// A set-up fault of a scene (empty reference, index past a list's end).
    /// Written once per key until the next scene load, so per-frame code
    /// cannot flood the log.
    void setupFault(std::string_view key, std::string_view text);

    /// Lines written since the last take, in order; empties the buffer.
    std::vector<std::string> take();
    /// Forget which set-up faults were already reported (a new scene starts).
    void clearOnce();

    /// Hears every line as it is written (the autopilot counts the judges' notices).
    std::function<void(const std::string& line)> onWrite;

    void setEcho(bool echo) { echo_ = echo; }
    bool echo() const { return echo_; }

private:
    std::vector<std::string> lines_;
    std::unordered_set<std::string> reported_;
    bool echo_ = true;
};

}  // namespace blinker
