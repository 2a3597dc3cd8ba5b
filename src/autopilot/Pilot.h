// A driver of one mode: each physics step it reads the car and the scene, may
// press buttons, and says what the pedals and the wheel do.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "levels/LevelFile.h"
#include "platform/vehicle/DriverInput.h"

namespace blinker {

class CarController;
class Cockpit;

class Pilot {
public:
    explicit Pilot(std::vector<RouteWaypoint> route) : route_(std::move(route)) {}
    virtual ~Pilot() = default;

    /// One physics step of `dt` seconds.
    virtual DriverInput step(CarController& car, Cockpit& cockpit, float dt) = 0;

    /// The waypoint the car drives to now (the route's size once it is done).
    std::size_t next() const { return next_; }
    bool done() const { return next_ >= route_.size(); }

protected:
    /// Brakes to a stand, wheel straight.
    static DriverInput standStill() { return DriverInput{0.0f, 0.0f, 1.0f, 0.0f}; }
    /// A waypoint's place on the ground.
    static glm::vec2 ground(const RouteWaypoint& w) { return {w.at.x, w.at.z}; }
    /// The car's position and forward direction on the ground.
    static glm::vec2 groundPosition(const CarController& car);
    static glm::vec2 groundForward(const CarController& car);
    /// Signed angle (rad) from `heading` to `to`, positive to the left (counter-clockwise from above).
    static float angleTo(glm::vec2 heading, glm::vec2 to);

    std::vector<RouteWaypoint> route_;
    std::size_t next_ = 1;  // the car starts on the first waypoint
};

}  // namespace blinker
