// Where a recorder sees the handler calls a driver makes: a player through the
// interface (touches, clicks, focus keys: the UI's input phase), a key shortcut
// or a driving program that presses a button. Calls that game code makes on its
// own (a loading bar filling, a slider set at start) are not a driver's and are
// not seen: a replay makes them again by itself.
//
// A driver marks its presses with a DriverActionScope; the UI's input phase
// opens a scope around its routing. Only the outermost event call inside a scope is
// reported, once per bound handler, so handlers that fire other events are not
// counted twice. An engine service; without a hook nothing is reported.
#pragma once

#include <cstdint>
#include <functional>

namespace blinker {

class Binding;
class Engine;

class UiCallTap {
public:
    explicit UiCallTap(Engine&) {}

    /// One bound handler about to be called by a driver's event, with the event's value.
    std::function<void(const Binding& handler, double value)> onDriverCall;

private:
    friend class DriverActionScope;
    friend class UiEvent;
    int drivers_ = 0;
    int events_ = 0;
};

/// Marks what runs inside as a driver's action (see UiCallTap).
class DriverActionScope {
public:
    explicit DriverActionScope(Engine& engine);
    ~DriverActionScope();
    DriverActionScope(const DriverActionScope&) = delete;
    DriverActionScope& operator=(const DriverActionScope&) = delete;

private:
    UiCallTap& tap_;
};

}  // namespace blinker
