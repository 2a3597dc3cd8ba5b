// Drives a parking level's route as a careful driver would: follows each leg
// from one waypoint to the next (pure pursuit from the rear axle, so reverse
// legs into tight bays stay on their line), holds each leg's speed and slows to
// stop where the next leg stops or changes direction, presses the indicator the
// waypoint names on reaching it, stands for its wait or until a fresh green,
// and presses D or R only when the car stands.
#pragma once

#include "autopilot/Pilot.h"

namespace blinker {

class ParkingPilot : public Pilot {
public:
    using Pilot::Pilot;

    DriverInput step(CarController& car, Cockpit& cockpit, float dt) override;

private:
    void measure(const CarController& car);
    void arrive(const RouteWaypoint& w, Cockpit& cockpit);
    /// A careful driver goes on a green that has just come, not on one about to change.
    bool freshGreen() const { return greenFor_ >= 0.0f && greenFor_ < 2.0f; }

    float standing_ = 0.0f;
    bool waitingForGreen_ = false;
    bool wasGreen_ = true;    // the light's cycle starts on go with the level
    float greenFor_ = 0.0f;   // seconds the light has shown go; -1 while it does not
    float rearAxle_ = 0.0f;   // rear axle along the car from its centre (m)
    float wheelbase_ = 0.0f;  // 0 until measured on the first step
    float lock_ = 0.1f;       // full steering angle (rad)
};

}  // namespace blinker
