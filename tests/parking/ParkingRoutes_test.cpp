// Every parking level is won by its own route: a simple driver follows the
// route of the level file on real physics (speeds, indicators, stops, waits for
// green, reverse legs) and must park without a fault, a lost rule or a touch.
// A level whose route cannot be driven, or whose volumes judge a careful
// driver wrongly, fails here.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "RouteDriver.h"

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
#include "scenes/ParkingScene.h"
#include "scenes/Scenes.h"
#include "state/StoreKeys.h"

namespace blinker {
namespace {

constexpr float Frame = 0.02f;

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

    RouteDriver driver(level.level->route);
    bool won = false, failed = false;
    int frame = 0;
    for (; frame < 50 * 240 && !won && !failed; ++frame) {
        driver.drive(car, gm, Frame);
        engine.frame(Frame);
        won = gm.WinPanel->activeSelf();
        failed = gm.FailPanel->activeSelf();
        if (trace && frame % 25 == 0) {
            const glm::vec3 p = car.transform().position();
            std::printf("t=%5.1f next=%zu pos=(%.1f, %.1f) yaw=%.0f v=%.1f gear=%d green=%d hits=%lld\n", frame * Frame, driver.next(), p.x, p.z,
                        car.transform().eulerAngles().y, car.forwardSpeed(), car.gearIndex(), RuleFollow::instance->greenSignal(),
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
