// Device vibration: a short rumble on a connected gamepad, nothing without one.
// Every request is counted, so tests and scenarios (`device.vibrations`) can
// tell how often the game asked.
#pragma once

#include <cstdint>
#include <functional>

namespace blinker {

class Engine;

class Vibration {
public:
    explicit Vibration(Engine&) {}

    static constexpr float PulseSeconds = 0.25f;  ///< how long one request rumbles

    void vibrate();
    std::int64_t requests() const { return requests_; }

    /// Set by the window's input adapter: rumbles every connected pad for the
    /// given seconds. Empty headless and before a window opens.
    std::function<void(float seconds)> rumble;

private:
    std::int64_t requests_ = 0;
};

}  // namespace blinker
