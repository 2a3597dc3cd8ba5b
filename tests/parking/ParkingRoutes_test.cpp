// Every parking level is won by its own route: the autopilot drives the route
// of the level file on real physics (speeds, indicators, stops, waits for
// green, reverse legs) through the player's controls and buttons, and must park
// without a fault, a lost rule or a touch. A level whose route cannot be
// driven, or whose volumes judge a careful driver wrongly, fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "autopilot/Autopilot.h"
#include "levels/LevelLoader.h"
#include "levels/ParkingLevelSet.h"
#include "parking/ParkingController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/CarController.h"
#include "scenes/ParkingScene.h"
#include "scenes/Scenes.h"
#include "state/SceneNumbers.h"
#include "state/StoreKeys.h"

namespace blinker {
namespace {

constexpr float Frame = 0.02f;

struct RouteCase {
    int level;
    int car;
};

/// Loads scene 2 on `level` with `car`, lets the autopilot drive it (its own
/// route, or `route`) for at most `seconds`, and returns how it went.
std::optional<AutopilotResult> autopilotDrive(Engine& engine, int level, int car, float seconds,
                                              std::optional<std::vector<RouteWaypoint>> route = std::nullopt) {
    engine.setStore(SettingsStore::inMemory());
    engine.service<AudioSystem>().setHeadless(true);
    engine.service<ParkingLevelFolder>().dir = ParkingLevelSet::defaultDir();
    engine.store().setInt(keys::ParkingRuleLevels, level);
    engine.store().setInt(keys::Cars, car);
    registerGameScenes(engine.scenes());
    if (!engine.scenes().loadNow(ParkingSceneNumber)) return std::nullopt;
    engine.frame(Frame);
    Autopilot& autopilot = engine.service<Autopilot>();
    autopilot.timeLimit = seconds;
    autopilot.drive(std::move(route));
    while (autopilot.active()) engine.frame(Frame);
    return autopilot.result();
}

/// How far (deg, 0-90) the car's long axis is from the axis of the level's bay
/// nearest to it: a parked car should sit square, whichever way it faces.
float bayAxisError(int level, const Transform& car) {
    LevelLoad load = LevelLoader::load(ParkingLevelSet::defaultDir() / ParkingLevelSet::levelFileName(level));
    if (!load.ok()) return 90.0f;
    const glm::vec3 at = car.position();
    const Marking* bay = nullptr;
    for (const Marking& m : load.level->markings) {
        if (m.kind != MarkingKind::Bay) continue;
        if (!bay || glm::distance(m.at, at) < glm::distance(bay->at, at)) bay = &m;
    }
    if (!bay) return 90.0f;
    const glm::vec2 forward = glm::normalize(glm::vec2(car.forward().x, car.forward().z));
    const float yaw = glm::radians(bay->yaw);
    const float along = std::abs(glm::dot(forward, glm::vec2(std::sin(yaw), std::cos(yaw))));
    return glm::degrees(std::acos(std::min(along, 1.0f)));
}

/// The parallel parks whose routes straighten in the lane before the bay, and how
/// far off the bay's axis the car may stop (deg).
constexpr int SquareParkLevels[] = {1, 2};
constexpr float SquareParkTolerance = 10.0f;

class ParkingRoutes : public ::testing::TestWithParam<RouteCase> {};

TEST_P(ParkingRoutes, TheLevelsOwnRouteWinsItWithEveryRuleKept) {
    const auto [levelIndex, carIndex] = GetParam();
    Log::get().setEcho(false);
    Log::get().take();
    Engine engine;
    const std::optional<AutopilotResult> result = autopilotDrive(engine, levelIndex, carIndex, 240.0f);
    const std::vector<std::string> log = Log::get().take();
    Log::get().setEcho(true);
    ASSERT_TRUE(result) << "level " << levelIndex << ": the scene did not load";
    const glm::vec3 end = ParkingController::instance->chosenController()->transform().position();
    ASSERT_EQ(result->outcome, AutopilotOutcome::Won) << "level " << levelIndex << ": " << outcomeName(result->outcome)
                                                      << "; the car stopped at (" << end.x << ", " << end.z << ")";
    EXPECT_EQ(result->barrierTouches, 0) << "level " << levelIndex;
    EXPECT_EQ(result->ruleLosses, 0) << "level " << levelIndex;
    if (std::find(std::begin(SquareParkLevels), std::end(SquareParkLevels), levelIndex) != std::end(SquareParkLevels)) {
        EXPECT_LE(bayAxisError(levelIndex, ParkingController::instance->chosenController()->transform()),
                  SquareParkTolerance)
            << "level " << levelIndex << ": the car won askew in the bay";
    }
    for (const std::string& line : log) {
        EXPECT_EQ(line.find("set-up fault"), std::string::npos) << line;
        EXPECT_NE(line, "coins deducted") << "level " << levelIndex << ": a careful driver lost coins";
    }
}

// The zebra crossings start their people early enough that a driver who keeps going
// at town speed, route and all but without the stop, meets them and fails.
TEST(ParkingRoutesCareless, ADriverWhoDoesNotStopAtTheZebraHitsThePeopleAndFails) {
    for (const int levelIndex : {2, 6}) {
        for (const float kmh : {20.0f, 30.0f, 50.0f}) {
            SCOPED_TRACE(testing::Message() << "level " << levelIndex << " at " << kmh << " km/h");
            Log::get().setEcho(false);
            Engine engine;
            LevelLoad level =
                LevelLoader::load(ParkingLevelSet::defaultDir() / ParkingLevelSet::levelFileName(levelIndex));
            ASSERT_TRUE(level.ok()) << level.firstError();
            std::vector<RouteWaypoint> careless = level.level->route;
            for (RouteWaypoint& w : careless) {
                w.speed = kmh;
                w.wait = 0;
            }
            const std::optional<AutopilotResult> result = autopilotDrive(engine, levelIndex, 0, 40.0f, careless);
            Log::get().setEcho(true);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->outcome, AutopilotOutcome::Failed);
        }
    }
}

// Every level with the shortest car (0) and the longest (5); the last level with every car.
std::vector<RouteCase> routeCases() {
    std::vector<RouteCase> cases;
    for (int level = 0; level < ParkingLevelSet::LevelCount; ++level)
        cases.insert(cases.end(), {{level, 0}, {level, 5}});
    for (int car = 1; car < 5; ++car) cases.push_back({ParkingLevelSet::LevelCount - 1, car});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EachLevel, ParkingRoutes, ::testing::ValuesIn(routeCases()), [](const auto& info) {
    return "Level" + std::to_string(info.param.level) + "Car" + std::to_string(info.param.car);
});

}  // namespace
}  // namespace blinker
