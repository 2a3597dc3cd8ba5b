/*
 * Turns a parking route into pedals and wheel, one physics step at a time. In step the first case
 * that applies ends the step: route done, standing at a waypoint, wrong gear, waypoint reached,
 * and only then steering along the leg. next_ advances only in arrive or the standing branch, once
 * neither a wait nor a light holds the car.
 */
#include "autopilot/ParkingPilot.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "autopilot/Cockpit.h"
#include "parking/TrafficRuleJudge.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/Wheel.h"

namespace blinker {

DriverInput ParkingPilot::step(CarController& car, Cockpit& cockpit, float dt) {
    if (wheelbase_ <= 0) measure(car);
    // The light the driver sees; a level without one stays on go.
    const TrafficRuleJudge* rules = TrafficRuleJudge::instance.get();
    const bool green = !rules || rules->greenSignal();
    // Timed on every step, even while driving, so arrive knows the green's age: at 1.9 s it is
    // still fresh, at 2.0 s the car waits for the next one.
    greenFor_ = green ? (wasGreen_ ? greenFor_ + dt : 0.0f) : -1.0f;
    wasGreen_ = green;
    if (done()) return standStill();
    const RouteWaypoint& w = route_[next_];
    if (standing_ > 0 || waitingForGreen_) {
        standing_ -= dt;
        if (waitingForGreen_ && freshGreen()) waitingForGreen_ = false;
        if (standing_ <= 0 && !waitingForGreen_) ++next_;
        return standStill();
    }
    const Gear gear = w.reverse ? Gear::Reverse : Gear::Drive;
    if (car.gear() != gear) {
        // Speeds are in km/h. The car brakes until almost still, then presses on each step until
        // the gear has changed.
        if (std::fabs(car.forwardSpeed()) < 0.5f) cockpit.press(w.reverse ? "ReverseButton" : "DriveButton");
        return standStill();
    }
    // Progress is the centre's; the steering looks from the rear axle.
    const glm::vec2 forward = groundForward(car), centre = groundPosition(car);
    // rearAxle_ is a signed offset: -1.4 puts this point 1.4 m behind the centre.
    const glm::vec2 rear = centre + forward * rearAxle_;
    const glm::vec2 a = ground(route_[next_ - 1]), b = ground(w);
    const float length = std::max(glm::length(b - a), 0.01f);
    const glm::vec2 along = (b - a) / length;
    // Negative once the car is past the leg's end, so an overshoot also counts as arrival.
    const float left = length - glm::dot(centre - a, along);
    // The last-waypoint test must come first, as it keeps route_[next_ + 1] in range.
    const bool stops =
        next_ + 1 == route_.size() || w.wait > 0 || w.untilGreen || route_[next_ + 1].reverse != w.reverse;
    if (left < (stops ? 0.3f : 2.0f) || glm::length(b - centre) < (stops ? 0.5f : 2.0f)) {
        arrive(w, cockpit);
        return standStill();
    }
    const float speed = std::fabs(car.forwardSpeed());
    // Looks 0.8 s ahead: 36 km/h is 10 m/s, giving 8 m. Below 15.75 km/h the 3.5 m floor holds.
    const float lookahead = w.reverse ? 2.5f : std::max(3.5f, speed / 3.6f * 0.8f);
    const glm::vec2 to = a + along * (glm::dot(rear - a, along) + lookahead) - rear;
    const float alpha = angleTo(w.reverse ? -forward : forward, to);
    const float wheel = std::atan(2.0f * wheelbase_ * std::sin(alpha) / std::max(glm::length(to), 0.5f));
    DriverInput in;
    // Backwards the same wheel angle turns the tail the other way.
    in.steer = std::clamp((w.reverse ? wheel : -wheel) / lock_, -1.0f, 1.0f);
    // Slows with the distance left: 5 m allows 11 km/h, 0.5 m allows 2.
    const float target = stops ? std::min(w.speed, 1.0f + left * 2.0f) : w.speed;
    in.throttle = speed < target ? std::clamp((target - speed) * 0.15f, 0.0f, 0.8f) : 0.0f;
    // Up to 1.5 km/h over the target neither pedal is used, so the car coasts instead of switching
    // between them.
    in.brake = speed > target + 1.5f ? std::clamp((speed - target) * 0.1f, 0.0f, 1.0f) : 0.0f;
    return in;
}

// If no wheel steers, front stays at -10 and the 1 m floor applies. That floor also keeps
// wheelbase_ positive, so step measures only once.
void ParkingPilot::measure(const CarController& car) {
    float front = -10.0f, rear = 10.0f;
    for (const WheelSettings& wheel : car.settings().wheels) {
        if (wheel.steerAngle > 0) front = std::max(front, wheel.position.z);
        rear = std::min(rear, wheel.position.z);
        lock_ = std::max(lock_, glm::radians(wheel.steerAngle));
    }
    rearAxle_ = rear;
    wheelbase_ = std::max(front - rear, 1.0f);
}

void ParkingPilot::arrive(const RouteWaypoint& w, Cockpit& cockpit) {
    switch (w.indicator) {
        case Indicator::Right:
            cockpit.press("RightIndicatorOn");
            break;
        case Indicator::Left:
            cockpit.press("LeftIndicatorOn");
            break;
        case Indicator::Off:
            if (!cockpit.press("RightIndicatorOff")) cockpit.press("LeftIndicatorOff");
            break;
        case Indicator::None:
            break;
    }
    standing_ = w.wait;
    waitingForGreen_ = w.untilGreen && !freshGreen();
    // With nothing to wait for, the route moves on at once; otherwise step's standing branch does
    // it, without pressing the indicator again.
    if (standing_ <= 0 && !waitingForGreen_) ++next_;
}

}  // namespace blinker
