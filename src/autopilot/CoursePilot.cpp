#include "autopilot/CoursePilot.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/vehicle/CarController.h"

namespace blinker {

namespace {

constexpr float PassRadius = 12.0f;    ///< (m) a waypoint on the way counts as met this near
constexpr float FinishRadius = 2.0f;   ///< (m) the last one
constexpr float HandbrakePull = 0.5f;  ///< (s) the pull that starts a drift
constexpr float FullLockAngle = 0.5f;  ///< (rad) off the line at which the wheel is at full lock
constexpr float DriftThrottle = 0.6f;  ///< [0, 1] the least throttle while a drift leg's drift runs

}  // namespace

bool CoursePilot::passed(const CarController& car) const {
    const glm::vec2 at = groundPosition(car), b = ground(route_[next_]);
    if (glm::length(b - at) < (next_ + 1 == route_.size() ? FinishRadius : PassRadius)) return true;
    // Beyond the line across the leg's end: the car has gone by, however wide.
    const glm::vec2 leg = b - ground(route_[next_ - 1]);
    return next_ + 1 < route_.size() && glm::dot(at - b, leg) > 0.0f;
}

DriverInput CoursePilot::step(CarController& car, Cockpit&, float dt) {
    if (done()) return standStill();
    if (passed(car)) {
        // Also the ones flown past while the controls were hidden (a boost, a jump).
        while (!done() && passed(car)) ++next_;
        if (!done() && route_[next_].drift) handbrakeLeft_ = HandbrakePull;
        return last_;
    }
    const RouteWaypoint& w = route_[next_];
    const glm::vec2 to = ground(w) - groundPosition(car);
    const float angle = angleTo(groundForward(car), to);
    const float speed = car.forwardSpeed();
    handbrakeLeft_ -= dt;
    DriverInput in;
    in.steer = std::clamp(-angle / FullLockAngle, -1.0f, 1.0f);
    in.throttle = speed < w.speed ? 0.8f : 0.0f;
    in.brake = speed > w.speed + 8 ? 0.5f : 0.0f;
    if (w.drift && car.drifting()) {
        // On the gas through the corner: a lifted foot straightens the car out of its drift.
        in.throttle = std::max(in.throttle, DriftThrottle);
        in.brake = 0.0f;
    }
    in.handbrake = handbrakeLeft_ > 0 ? 1.0f : 0.0f;
    last_ = in;
    return in;
}

}  // namespace blinker
