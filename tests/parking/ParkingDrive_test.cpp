// A real drive: the autopilot follows level 0's own route on real physics,
// presses engine start and seat belt, signals right before the turn, stands in
// the final spot and wins the level.
#include <gtest/gtest.h>

#include <algorithm>

#include "autopilot/Autopilot.h"
#include "levels/ParkingLevelSet.h"
#include "parking/ParkingController.h"
#include "parking/ParkingJudge.h"
#include "parking/TrafficRuleJudge.h"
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

    ParkingController& gm = *ParkingController::instance;
    CarController& car = *gm.chosenController();
    Autopilot& autopilot = engine.service<Autopilot>();
    autopilot.timeLimit = 90.0;
    std::vector<std::string> pressed;
    autopilot.onPress = [&pressed](const std::string& button) { pressed.push_back(button); };
    autopilot.drive();
    while (autopilot.active()) engine.frame(0.02f);
    const bool won = autopilot.result() && autopilot.result()->outcome == AutopilotOutcome::Won;
    Log::get().setEcho(true);
    // The buttons a player presses: engine start (which also starts the car), seat belt, the indicator.
    const std::vector<std::string> firstPresses(pressed.begin(),
                                                pressed.begin() + std::min<std::size_t>(3, pressed.size()));
    EXPECT_EQ(firstPresses, (std::vector<std::string>{"EngineStartButton", "SeatBeltButton", "RightIndicatorOn"}));
    ASSERT_TRUE(won) << "the car ended at " << car.transform().position().x << ", " << car.transform().position().z;
    EXPECT_EQ(ParkingJudge::instance->barrierTouches, 0);
    EXPECT_EQ(engine.store().getInt(keys::UnlockParking), 1);
    EXPECT_EQ(engine.store().getInt(keys::Coins), 100 + 300 + 200 + 200);
    EXPECT_EQ(gm.balanceText->text, "800");
    EXPECT_TRUE(TrafficRuleJudge::instance->rightIndicator || !TrafficRuleJudge::instance->leftIndicator);
    const std::vector<std::string> log = Log::get().take();
    for (const std::string& line : log) EXPECT_EQ(line.find("set-up fault"), std::string::npos) << line;
    // The right turn was signalled and judged a gain; nothing was touched.
    EXPECT_NE(std::find(log.begin(), log.end(), "CoinsAdds"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "coins deducted"), log.end());
    EXPECT_GT(autopilot.result()->gameTime, 20.0) << "a 150 m drive takes more than 20 s";
    EXPECT_EQ(autopilot.result()->coins, 300 + 200 + 200);
    EXPECT_EQ(autopilot.result()->ruleGains, 1);
}

}  // namespace
}  // namespace blinker
