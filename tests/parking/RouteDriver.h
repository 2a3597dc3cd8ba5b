// Drives a level's route the way a careful driver would, for tests on real
// physics: steers toward the next waypoint, holds each leg's speed, switches the
// indicator the waypoint names on reaching it, stands for its wait (or until the
// light shows go) and drives the legs marked reverse backwards.
#pragma once

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "levels/LevelFile.h"
#include "parking/GameManager.h"
#include "parking/RuleFollow.h"
#include "platform/vehicle/CarController.h"

namespace blinker {

class RouteDriver {
public:
    explicit RouteDriver(const std::vector<RouteWaypoint>& route) : route_(route) {}

    /// One control step of `dt` seconds; true once the last waypoint is reached.
    bool drive(CarController& car, GameManager& gm, float dt) {
        if (next_ >= route_.size()) {
            hold(car, 0, 0, 1);
            return true;
        }
        const RouteWaypoint& w = route_[next_];
        if (standing_ > 0 || waitingForGreen_) {
            standing_ -= dt;
            if (waitingForGreen_ && RuleFollow::instance->greenSignal()) waitingForGreen_ = false;
            hold(car, 0, 0, 1);
            return false;
        }
        car.setGear(w.reverse ? Gear::Reverse : Gear::Drive);
        const glm::vec3 to = w.at - car.transform().position();
        const float distance = glm::length(glm::vec2(to.x, to.z));
        const bool last = next_ + 1 == route_.size();
        if (distance < (last ? 0.6f : 3.0f)) {
            arrive(w, gm);
            return false;
        }
        // Backwards, the car aims its tail and steers the other way.
        const glm::vec3 facing = car.transform().forward() * (w.reverse ? -1.0f : 1.0f);
        const float angle = std::atan2(facing.x * to.z - facing.z * to.x, facing.x * to.x + facing.z * to.z);
        const float steer = std::clamp((w.reverse ? angle : -angle) / 0.6f, -1.0f, 1.0f);
        const float target = last || w.wait > 0 || w.untilGreen ? std::min(w.speed, 1.5f + distance * 2.0f) : w.speed;
        const float speed = std::fabs(car.forwardSpeed());
        const float throttle = speed < target ? std::clamp((target - speed) * 0.15f, 0.0f, 0.8f) : 0.0f;
        const float brake = speed > target + 2.0f ? std::clamp((speed - target) * 0.1f, 0.0f, 1.0f) : 0.0f;
        hold(car, steer, throttle, brake);
        return false;
    }

private:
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
                gm.IndicatorsRightFalse();
                break;
            case Indicator::None:
                break;
        }
        standing_ = w.wait;
        waitingForGreen_ = w.untilGreen;
        ++next_;
    }

    static void hold(CarController& car, float steer, float throttle, float brake) {
        car.holdInput(InputChannel::Steer, steer);
        car.holdInput(InputChannel::Throttle, throttle);
        car.holdInput(InputChannel::Brake, brake);
    }

    const std::vector<RouteWaypoint>& route_;
    std::size_t next_ = 1;  // the car starts on the first waypoint
    float standing_ = 0.0f;
    bool waitingForGreen_ = false;
};

}  // namespace blinker
