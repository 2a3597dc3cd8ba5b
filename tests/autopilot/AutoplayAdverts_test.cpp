// The adverts a whole session meets: the autopilot plays all thirty levels from
// the menu, headless and in game time as `blinker --autoplay all` does, and the
// house adverts show at most one interstitial per three results, 90 s apart at
// least, none of them over a level's start.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <vector>

#include "app/App.h"
#include "app/Cli.h"
#include "app/GameView.h"
#include "autopilot/Autopilot.h"
#include "platform/ads/AdService.h"
#include "platform/ads/HouseAds.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/controls/DriverControls.h"
#include "state/SceneNumbers.h"

namespace blinker {
namespace {

TEST(AutoplayAdverts, AllThirtyLevelsMeetAtMostOneInterstitialPerThreeResults) {
    Log::get().setEcho(false);
    Engine engine;
    std::ostringstream err;
    ASSERT_TRUE(startGameEngine(engine, SettingsStore::inMemory(), CliOptions{}, err)) << err.str();
    std::string viewError;
    openGameView(engine, true, std::nullopt, viewError);
    ASSERT_TRUE(engine.scenes().loadNow(MenuSceneNumber));
    auto& ads = *dynamic_cast<HouseAds*>(engine.service<AdService>().backend());
    Autopilot& autopilot = engine.service<Autopilot>();

    int results = 0;
    std::vector<double> shownAt;
    int overMenu = 0;  // the autopilot leaves a win panel at once: its card comes up over the menu
    for (int mode = 0; mode < 3; ++mode) {
        for (int level = 0; level < 10; ++level) {
            autopilot.play({static_cast<PlayMode>(mode), level});
            for (int frame = 0; frame < 200000 && autopilot.active(); ++frame) {
                engine.frame(0.1);  // the headless autoplay's frame
                if (ads.interstitialsShown() > shownAt.size()) {
                    shownAt.push_back(engine.time().unscaledTime());
                    overMenu += engine.scene()->number() == MenuSceneNumber ? 1 : 0;
                }
                if (ads.card() == HouseAds::Card::Interstitial) {
                    const DriverControls* controls = engine.scene()->findComponent<DriverControls>();
                    EXPECT_FALSE(controls && controls->isActiveAndEnabled()) << "never over a level being driven";
                }
            }
            ASSERT_TRUE(autopilot.result());
            EXPECT_EQ(autopilot.result()->outcome, AutopilotOutcome::Won) << mode << ":" << level;
            ++results;
        }
    }
    const double session = engine.time().unscaledTime();
    int inFirstHalfHour = 0;
    for (double t : shownAt) inFirstHalfHour += t <= 1800.0 ? 1 : 0;
    std::printf(
        "adverts over %d results in %.0f s of game time: %zu interstitials came up (%d in the first 30 min, "
        "%d over the menu)\n",
        results, session, shownAt.size(), inFirstHalfHour, overMenu);
    EXPECT_EQ(results, 30);
    EXPECT_LE(3 * static_cast<int>(shownAt.size()), results);
    for (std::size_t i = 1; i < shownAt.size(); ++i) EXPECT_GE(shownAt[i] - shownAt[i - 1], 90.0 - 1e-6) << i;
    Log::get().take();
    Log::get().setEcho(true);
}

}  // namespace
}  // namespace blinker
