// Drives a drift or stunt route: steers toward the next waypoint at its speed,
// pulls the handbrake briefly as it turns into a leg marked for a drift and
// lets the drift carry it through the corner; on a stunt track the route's
// speeds take it onto the boost volumes, which do the rest.
#pragma once

#include "autopilot/Pilot.h"

namespace blinker {

class CoursePilot : public Pilot {
public:
    using Pilot::Pilot;

    DriverInput step(CarController& car, Cockpit& cockpit, float dt) override;

private:
    /// The car has met the waypoint it drives to, or gone past it.
    bool passed(const CarController& car) const;

    float handbrakeLeft_ = 0.0f;  // (s) of the handbrake pull into a drift leg
    DriverInput last_;            // held over the step a waypoint is passed
};

}  // namespace blinker
