// What a driver asks of a car. Every driver fills this one struct: the touch
// controls, the keyboard, a gamepad, the autopilot, a replay or a scenario.
// The car reads nothing else.
#pragma once

#include <algorithm>
#include <cmath>

namespace blinker {

struct DriverInput {
    float steer = 0.0f;      ///< [-1, 1]: -1 full left, 1 full right
    float throttle = 0.0f;   ///< [0, 1]
    float brake = 0.0f;      ///< [0, 1]
    float handbrake = 0.0f;  ///< [0, 1]

    /// The same input with every channel in its range; NaN reads as 0.
    DriverInput clamped() const {
        return DriverInput{clampUnit(steer, -1.0f), clampUnit(throttle, 0.0f), clampUnit(brake, 0.0f),
                           clampUnit(handbrake, 0.0f)};
    }

    bool operator==(const DriverInput&) const = default;

    /// Clamps to [low, 1]; NaN gives 0. Values above 1 mean full (the game writes 100).
    static float clampUnit(float value, float low) { return std::isnan(value) ? 0.0f : std::clamp(value, low, 1.0f); }
};

}  // namespace blinker
