// A real drive: level 0's own route, followed by a simple steering and speed
// controller on real physics, signals right before the turn, stands in the
// final spot and wins the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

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

TEST(ParkingDrive, LevelZeroDrivenAlongItsRouteIntoTheSpotIsWon) {
    Log::get().setEcho(false);
    Engine engine;
    engine.setStore(SettingsStore::inMemory());
    engine.service<AudioSystem>().setHeadless(true);
    engine.service<ParkingLevelFolder>().dir = ParkingLevelSet::defaultDir();
    engine.store().setInt(keys::Coins, 100);
    registerGameScenes(engine.scenes());
    ASSERT_TRUE(engine.scenes().loadNow(ParkingSceneNumber));
    engine.frame(0.02f);

    const LevelLoad level = LevelLoader::load(ParkingLevelSet::defaultDir() / "00.json");
    ASSERT_TRUE(level.ok()) << level.firstError();
    GameManager& gm = *GameManager::instance;
    CarController& car = *gm.chosenController();
    // The buttons a player presses: engine start (which also starts the car), seat belt.
    gm.EngineStartFn();
    car.startEngine();
    gm.SeatBelts();
    ASSERT_TRUE(car.engineRunning());

    RouteDriver driver(level.level->route);
    bool won = false;
    int frame = 0;
    for (; frame < 50 * 90 && !won; ++frame) {
        driver.drive(car, gm, 0.02f);
        engine.frame(0.02f);
        won = gm.WinPanel->activeSelf();
    }
    Log::get().setEcho(true);
    ASSERT_TRUE(won) << "the car ended at " << car.transform().position().x << ", " << car.transform().position().z;
    EXPECT_EQ(PlayerHit::instance->HealthCounter, 0);
    EXPECT_EQ(engine.store().getInt(keys::UnlockParking), 1);
    EXPECT_EQ(engine.store().getInt(keys::Coins), 100 + 300 + 200 + 200);
    EXPECT_EQ(gm.TotalScore->text, "800");
    EXPECT_TRUE(RuleFollow::instance->rightIndicator || !RuleFollow::instance->leftIndicator);
    const std::vector<std::string> log = Log::get().take();
    for (const std::string& line : log) EXPECT_EQ(line.find("set-up fault"), std::string::npos) << line;
    // The right turn was signalled and judged a gain; nothing was touched.
    EXPECT_NE(std::find(log.begin(), log.end(), "CoinsAdds"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "coins deducted"), log.end());
    EXPECT_GT(frame, 50 * 20) << "a 150 m drive takes more than 20 s";
}

}  // namespace
}  // namespace blinker
