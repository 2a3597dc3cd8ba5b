// Drives a level's route the way a careful driver would, for tests on real
// physics: follows each leg from one waypoint to the next (pure pursuit from the
// rear axle, so reverse legs into tight bays stay on their line), holds each
// leg's speed and slows to stop where the next leg stops or changes direction,
// switches the indicator the waypoint names on reaching it, stands for its wait
// or until a fresh green, and changes gear only when the car stands.
#pragma once

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <vector>

#include "levels/LevelFile.h"
#include "parking/GameManager.h"
#include "parking/RuleFollow.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/Wheel.h"

namespace blinker {

class RouteDriver {
public:
    explicit RouteDriver(const std::vector<RouteWaypoint>& route) : route_(route) {}

    /// One control step of `dt` seconds; true once the last waypoint is reached.
    bool drive(CarController& car, GameManager& gm, float dt) {
        if (wheelbase_ <= 0) measure(car);
        const bool green = RuleFollow::instance->greenSignal();
        greenFor_ = green ? (wasGreen_ ? greenFor_ + dt : 0.0f) : -1.0f;
        wasGreen_ = green;
        if (next_ >= route_.size()) {
            hold(car, 0, 0, 1);
            return true;
        }
        const RouteWaypoint& w = route_[next_];
        if (standing_ > 0 || waitingForGreen_) {
            standing_ -= dt;
            if (waitingForGreen_ && freshGreen()) waitingForGreen_ = false;
            if (standing_ <= 0 && !waitingForGreen_) ++next_;
            hold(car, 0, 0, 1);
            return false;
        }
        const Gear gear = w.reverse ? Gear::Reverse : Gear::Drive;
        if (car.gear() != gear) {
            hold(car, 0, 0, 1);
            if (std::fabs(car.forwardSpeed()) < 0.5f) car.setGear(gear);
            return false;
        }
        // Progress is the centre's; the steering looks from the rear axle.
        const glm::vec3 f = car.transform().forward();
        const glm::vec3 c3 = car.transform().position(), r3 = c3 + f * rearAxle_;
        const glm::vec2 centre{c3.x, c3.z}, rear{r3.x, r3.z};
        const glm::vec2 a{route_[next_ - 1].at.x, route_[next_ - 1].at.z}, b{w.at.x, w.at.z};
        const float length = std::max(glm::length(b - a), 0.01f);
        const glm::vec2 along = (b - a) / length;
        const float left = length - glm::dot(centre - a, along);
        const bool stops = next_ + 1 == route_.size() || w.wait > 0 || w.untilGreen || route_[next_ + 1].reverse != w.reverse;
        if (left < (stops ? 0.3f : 2.0f) || glm::length(b - centre) < (stops ? 0.5f : 2.0f)) {
            arrive(w, gm);
            return false;
        }
        const float speed = std::fabs(car.forwardSpeed());
        const float lookahead = w.reverse ? 2.5f : std::max(3.5f, speed / 3.6f * 0.8f);
        const glm::vec2 to = a + along * (glm::dot(rear - a, along) + lookahead) - rear;
        const glm::vec2 heading = w.reverse ? glm::vec2(-f.x, -f.z) : glm::vec2(f.x, f.z);
        const float alpha = std::atan2(heading.x * to.y - heading.y * to.x, glm::dot(heading, to));
        const float wheel = std::atan(2.0f * wheelbase_ * std::sin(alpha) / std::max(glm::length(to), 0.5f));
        // Backwards the same wheel angle turns the tail the other way.
        const float steer = std::clamp((w.reverse ? wheel : -wheel) / lock_, -1.0f, 1.0f);
        const float target = stops ? std::min(w.speed, 1.0f + left * 2.0f) : w.speed;
        const float throttle = speed < target ? std::clamp((target - speed) * 0.15f, 0.0f, 0.8f) : 0.0f;
        const float brake = speed > target + 1.5f ? std::clamp((speed - target) * 0.1f, 0.0f, 1.0f) : 0.0f;
        hold(car, steer, throttle, brake);
        return false;
    }

    /// The waypoint the car drives to now (route size once done).
    std::size_t next() const { return next_; }

private:
    void measure(const CarController& car) {
        float front = -10.0f, rear = 10.0f;
        for (const WheelSettings& wheel : car.settings().wheels) {
            if (wheel.steerAngle > 0) front = std::max(front, wheel.position.z);
            rear = std::min(rear, wheel.position.z);
            lock_ = std::max(lock_, glm::radians(wheel.steerAngle));
        }
        rearAxle_ = rear;
        wheelbase_ = std::max(front - rear, 1.0f);
    }

    void arrive(const RouteWaypoint& w, GameManager& gm) {
        switch (w.indicator) {
            case Indicator::Right:
                gm.RightIndicator();
                gm.IndicatorsRight();
                break;
            case Indicator::Left:
                gm.LeftIndicator();
                gm.IndicatorsLeft();
                break;
            case Indicator::Off:
                if (RuleFollow::instance->rightIndicator) gm.IndicatorsRightFalse();
                else gm.IndicatorsLeftFalse();
                break;
            case Indicator::None:
                break;
        }
        standing_ = w.wait;
        waitingForGreen_ = w.untilGreen && !freshGreen();
        if (standing_ <= 0 && !waitingForGreen_) ++next_;
    }

    /// A careful driver goes on a green that has just come, not on one about to change.
    bool freshGreen() const { return greenFor_ >= 0.0f && greenFor_ < 2.0f; }

    static void hold(CarController& car, float steer, float throttle, float brake) {
        car.holdInput(InputChannel::Steer, steer);
        car.holdInput(InputChannel::Throttle, throttle);
        car.holdInput(InputChannel::Brake, brake);
    }

    const std::vector<RouteWaypoint>& route_;
    std::size_t next_ = 1;  // the car starts on the first waypoint
    float standing_ = 0.0f;
    bool waitingForGreen_ = false;
    bool wasGreen_ = true;   // the light's cycle starts on go with the level
    float greenFor_ = 0.0f;  // seconds the light has shown go; -1 while it does not
    float rearAxle_ = 0.0f;  // rear axle along the car from its centre (m)
    float wheelbase_ = 0.0f; // 0 until measured on the first step
    float lock_ = 0.1f;      // full steering angle (rad)
};

}  // namespace blinker
