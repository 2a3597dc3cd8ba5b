// Every parking level is won by its own route: a simple driver follows the
// route of the level file on real physics (speeds, indicators, stops, waits for
// green, reverse legs) and must park without a fault, a lost rule or a touch.
// A level whose route cannot be driven, or whose volumes judge a careful
// driver wrongly, fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <glm/geometric.hpp>

#include "levels/LevelLoader.h"
#include "levels/ParkingLevelSet.h"
#include "parking/GameManager.h"
#include "parking/PlayerHit.h"
#include "parking/RuleFollow.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/Wheel.h"
#include "scenes/ParkingScene.h"
#include "scenes/Scenes.h"
#include "state/StoreKeys.h"

namespace blinker {
namespace {

constexpr float Frame = 0.02f;

/// Drives a route the way the level file asks: to each waypoint at its speed, then
/// its indicator, its wait or its wait for green; reverse legs in reverse gear.
class RouteFollower {
public:
    RouteFollower(const std::vector<RouteWaypoint>& route, CarController& car, GameManager& gm) : route_(route), car_(car), gm_(gm) {
        float front = -10, rear = 10;
        for (const WheelSettings& wheel : car.settings().wheels) {
            if (wheel.steerAngle > 0) front = std::max(front, wheel.position.z);
            rear = std::min(rear, wheel.position.z);
            lock_ = std::max(lock_, glm::radians(wheel.steerAngle));
        }
        rearAxle_ = rear;
        wheelbase_ = front - rear;
    }

    bool finished() const { return next_ >= route_.size(); }
    std::size_t next() const { return next_; }

    void step() {
        const bool green = RuleFollow::instance->greenSignal();
        greenFor_ = green ? (wasGreen_ ? greenFor_ + Frame : 0.0f) : -1.0f;
        wasGreen_ = green;
        if (finished()) return hold(0, 0, 1);
        const RouteWaypoint& w = route_[next_];
        if (waiting_ > 0 || waitingForGreen_) {
            hold(0, 0, 1);
            waiting_ -= Frame;
            if (waitingForGreen_ && freshGreen()) waitingForGreen_ = false;
            if (waiting_ <= 0 && !waitingForGreen_) ++next_;
            return;
        }
        const Gear wanted = w.reverse ? Gear::Reverse : Gear::Drive;
        if (car_.gear() != wanted) {
            hold(0, 0, 1);
            if (std::abs(car_.forwardSpeed()) < 0.5f) car_.setGear(wanted);
            return;
        }
        // Progress is the car's centre's; steering is pure pursuit of the line from the
        // last waypoint to this one, seen from the rear axle.
        const glm::vec3 f = car_.transform().forward();
        const glm::vec3 c3 = car_.transform().position(), r3 = c3 + f * rearAxle_;
        const glm::vec2 centre{c3.x, c3.z}, rear{r3.x, r3.z}, a{route_[next_ - 1].at.x, route_[next_ - 1].at.z}, b{w.at.x, w.at.z};
        const float length = std::max(glm::length(b - a), 0.01f);
        const glm::vec2 along = (b - a) / length;
        const float left = length - glm::dot(centre - a, along);
        const bool stops = next_ + 1 == route_.size() || w.wait > 0 || w.untilGreen || route_[next_ + 1].reverse != w.reverse;
        if (left < (stops ? 0.3f : 2.0f) || glm::length(b - centre) < (stops ? 0.5f : 2.0f)) return reached(w);
        const float speed = std::abs(car_.forwardSpeed());
        const float lookahead = w.reverse ? 2.5f : std::max(3.5f, speed / 3.6f * 0.8f);
        const glm::vec2 to = a + along * (glm::dot(rear - a, along) + lookahead) - rear;
        const glm::vec2 heading = w.reverse ? glm::vec2(-f.x, -f.z) : glm::vec2(f.x, f.z);
        const float alpha = std::atan2(heading.x * to.y - heading.y * to.x, glm::dot(heading, to));
        const float wheel = std::atan(2.0f * wheelbase_ * std::sin(alpha) / std::max(glm::length(to), 0.5f));
        const float steer = std::clamp((w.reverse ? wheel : -wheel) / lock_, -1.0f, 1.0f);
        const float target = stops ? std::min(w.speed, 1.0f + left * 2.0f) : w.speed;
        const float throttle = speed < target ? std::clamp((target - speed) * 0.15f, 0.0f, 0.8f) : 0.0f;
        const float brake = speed > target + 1.5f ? std::clamp((speed - target) * 0.1f, 0.0f, 1.0f) : 0.0f;
        hold(steer, throttle, brake);
    }

private:
    void reached(const RouteWaypoint& w) {
        if (w.indicator == Indicator::Right) {
            gm_.RightIndicator();
            gm_.IndicatorsRight();
        } else if (w.indicator == Indicator::Left) {
            gm_.LeftIndicator();
            gm_.IndicatorsLeft();
        } else if (w.indicator == Indicator::Off) {
            if (RuleFollow::instance->rightIndicator) gm_.IndicatorsRightFalse();
            else gm_.IndicatorsLeftFalse();
        }
        waiting_ = w.wait;
        waitingForGreen_ = w.untilGreen && !freshGreen();
        if (waiting_ <= 0 && !waitingForGreen_) ++next_;
    }

    /// A careful driver goes on a green that has just come, not on one about to change.
    bool freshGreen() const { return greenFor_ >= 0.0f && greenFor_ < 2.0f; }

    void hold(float steer, float throttle, float brake) {
        car_.holdInput(InputChannel::Steer, steer);
        car_.holdInput(InputChannel::Throttle, throttle);
        car_.holdInput(InputChannel::Brake, brake);
    }

    const std::vector<RouteWaypoint>& route_;
    CarController& car_;
    GameManager& gm_;
    float rearAxle_ = -1.3f;  // along the car from its centre (m)
    float wheelbase_ = 2.6f;
    float lock_ = 0.1f;       // full steering angle (rad)
    std::size_t next_ = 1;
    float waiting_ = 0;
    bool waitingForGreen_ = false;
    bool wasGreen_ = true;   // the light's cycle starts on go with the level
    float greenFor_ = 0.0f;  // seconds the light has shown go, -1 while it does not
};

struct RouteCase {
    int level;
    int car;
};

class ParkingRoutes : public ::testing::TestWithParam<RouteCase> {};

TEST_P(ParkingRoutes, TheLevelsOwnRouteWinsItWithEveryRuleKept) {
    const auto [levelIndex, carIndex] = GetParam();
    const bool trace = std::getenv("BLINKER_TRACE_ROUTE") != nullptr;
    Log::get().setEcho(false);
    Log::get().take();
    Engine engine;
    engine.setStore(SettingsStore::inMemory());
    engine.service<AudioSystem>().setHeadless(true);
    engine.service<ParkingLevelFolder>().dir = ParkingLevelSet::defaultDir();
    engine.store().setInt(keys::ParkingRuleLevels, levelIndex);
    engine.store().setInt(keys::Cars, carIndex);
    registerGameScenes(engine.scenes());
    ASSERT_TRUE(engine.scenes().loadNow(ParkingSceneNumber));
    engine.frame(Frame);

    const LevelLoad level = LevelLoader::load(ParkingLevelSet::defaultDir() / ParkingLevelSet::levelFileName(levelIndex));
    ASSERT_TRUE(level.ok()) << level.firstError();
    GameManager& gm = *GameManager::instance;
    CarController& car = *gm.chosenController();
    gm.EngineStartFn();
    car.startEngine();
    gm.SeatBelts();

    RouteFollower driver(level.level->route, car, gm);
    bool won = false, failed = false;
    int frame = 0;
    for (; frame < 50 * 240 && !won && !failed; ++frame) {
        driver.step();
        engine.frame(Frame);
        won = gm.WinPanel->activeSelf();
        failed = gm.FailPanel->activeSelf();
        if (trace && frame % 25 == 0) {
            const glm::vec3 p = car.transform().position();
            std::printf("t=%5.1f next=%zu pos=(%.1f, %.1f) yaw=%.0f v=%.1f green=%d hits=%lld\n", frame * Frame, driver.next(), p.x, p.z,
                        car.transform().eulerAngles().y, car.forwardSpeed(), RuleFollow::instance->greenSignal(),
                        static_cast<long long>(PlayerHit::instance->HealthCounter));
        }
    }
    const std::vector<std::string> log = Log::get().take();
    Log::get().setEcho(true);
    const glm::vec3 end = car.transform().position();
    ASSERT_TRUE(won) << "level " << levelIndex << ": not won; the car stopped at (" << end.x << ", " << end.z << ") before waypoint "
                     << driver.next() << (failed ? ", the level failed" : "");
    EXPECT_EQ(PlayerHit::instance->HealthCounter, 0) << "level " << levelIndex;
    for (const std::string& line : log) {
        EXPECT_EQ(line.find("set-up fault"), std::string::npos) << line;
        EXPECT_NE(line, "coins deducted") << "level " << levelIndex << ": a careful driver lost coins";
    }
}

// Every level with the shortest car (0) and the longest (5); the last level with every car.
std::vector<RouteCase> routeCases() {
    std::vector<RouteCase> cases;
    for (int level = 0; level < ParkingLevelSet::LevelCount; ++level) cases.insert(cases.end(), {{level, 0}, {level, 5}});
    for (int car = 1; car < 5; ++car) cases.push_back({ParkingLevelSet::LevelCount - 1, car});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EachLevel, ParkingRoutes, ::testing::ValuesIn(routeCases()),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level) + "Car" + std::to_string(info.param.car);
                         });

}  // namespace
}  // namespace blinker
