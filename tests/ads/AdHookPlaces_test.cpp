// Where the advert hooks sit in the game's scenes: the pause panel of both
// driving scenes carries GP_ADS, their win and fail panels PanelWinFail, the
// menu's settings SNG_EXT and its exit question CustomHide; and what each does
// to the banners as its panel opens and closes.
#include <algorithm>
#include <string>
#include <vector>

#include "../drift_stunt/DriftStuntSceneSupport.h"
#include "../frontend/FrontendTestSupport.h"
#include "../parking/ParkingSceneSupport.h"
#include "platform/ads/HouseAds.h"

namespace blinker {
namespace {

using Calls = std::vector<std::string>;

const Calls GameplaySwapIn = {"hideTopBanner", "showInterstitial", "showTopLeftRectBanner"};
const Calls GameplaySwapOut = {"hideTopLeftBanner", "showTopAdaptiveBanner"};
const Calls ResultIn = {"hideBottomBanner", "showBottomLeftRectBanner"};

/// The registered names of the object's components, in order.
std::vector<std::string> componentNames(const GameObject& object) {
    std::vector<std::string> names;
    for (const Component* c : object.getComponents<Component>()) names.push_back(c->classInfo().name);
    return names;
}

bool carries(const GameObject& object, const std::string& hook) {
    const std::vector<std::string> names = componentNames(object);
    return std::find(names.begin(), names.end(), hook) != names.end();
}

HouseAds& house() { return *dynamic_cast<HouseAds*>(AdService::instance().backend()); }

/// Opens and closes `panel`, checking its hook's calls each way.
void expectHookCalls(GameObject& panel, const Calls& opening, const Calls& closing) {
    AdService::instance().takeCalls();
    panel.setActive(true);
    EXPECT_EQ(AdService::instance().takeCalls(), opening);
    panel.setActive(false);
    EXPECT_EQ(AdService::instance().takeCalls(), closing);
}

using ParkingAdHooksTest = ParkingSceneTest;

TEST_F(ParkingAdHooksTest, ThePausePanelSwapsTheTopBannerAndTheResultPanelsTheBottomOne) {
    load(0);
    EXPECT_TRUE(carries(*gm().pausePanel, "GP_ADS"));
    EXPECT_TRUE(carries(*gm().winPanel, "PanelWinFail"));
    EXPECT_TRUE(carries(*gm().failPanel, "PanelWinFail"));
    expectHookCalls(*gm().pausePanel, GameplaySwapIn, GameplaySwapOut);
    expectHookCalls(*gm().winPanel, ResultIn, {});
    expectHookCalls(*gm().failPanel, ResultIn, {});
    EXPECT_FALSE(carries(*gm().winNotice, "PanelWinFail")) << "the notice before the win panel changes no banner";
}

// The rectangle the win panel puts up stays while the panel shows and after it,
// and goes with the loading panel of the next level.
TEST_F(ParkingAdHooksTest, TheWinPanelsRectangleStaysUntilTheNextLevelsLoadingPanelGoes) {
    load(0);
    house().showBanner(BannerPlace::Bottom);
    stay("FinalPoint", 2.0f);
    advance(4.1f);
    ASSERT_TRUE(gm().winPanel->activeSelf());
    EXPECT_FALSE(house().bannerShown(BannerPlace::Bottom));
    EXPECT_TRUE(house().bannerShown(BannerPlace::BottomLeft));
    gm().nextLevelPressed();
    EXPECT_FALSE(gm().winPanel->activeSelf());
    EXPECT_TRUE(house().bannerShown(BannerPlace::BottomLeft)) << "closing the win panel leaves it";
    advance(3.1f);
    frames(1);
    EXPECT_EQ(store().getInt(keys::ParkingRuleLevels), 1);
    EXPECT_FALSE(house().bannerShown(BannerPlace::BottomLeft)) << "the loading panel took it with it";
}

using DriftStuntAdHooksTest = DriftStuntSceneTest;

TEST_F(DriftStuntAdHooksTest, ThePausePanelSwapsTheTopBannerAndTheResultPanelsTheBottomOne) {
    for (const int mode : {Drift, Stunt}) {
        SCOPED_TRACE(mode == Drift ? "drift" : "stunt");
        load(mode, 0);
        EXPECT_TRUE(carries(*gp().pausePanel, "GP_ADS"));
        EXPECT_TRUE(carries(*gp().winPanel, "PanelWinFail"));
        EXPECT_TRUE(carries(*gp().failPanel, "PanelWinFail"));
        expectHookCalls(*gp().pausePanel, GameplaySwapIn, GameplaySwapOut);
        expectHookCalls(*gp().winPanel, ResultIn, {});
        expectHookCalls(*gp().failPanel, ResultIn, {});
    }
}

// The menu's two questions: the settings swap the top banner for a top-left
// rectangle with no interstitial, the exit question shows a bottom-left one and
// takes it away again.
TEST(MenuAdHooks, TheSettingsAndTheExitQuestionEachCarryTheirHook) {
    frontendtest::Game game;
    MenuManager& menu = game.menu();
    EXPECT_TRUE(carries(*menu.SettingMenu, "SNG_EXT"));
    EXPECT_TRUE(carries(*menu.ExitMenu, "CustomHide"));
    HouseAds& ads = *dynamic_cast<HouseAds*>(game.ads().backend());
    ASSERT_TRUE(ads.bannerShown(BannerPlace::Top)) << "the main menu's banner";
    game.ads().takeCalls();

    menu.SettingBtn();
    game.frames(1);
    EXPECT_EQ(game.ads().takeCalls(), (Calls{"hideTopBanner", "showTopLeftRectBanner"}));
    EXPECT_FALSE(ads.bannerShown(BannerPlace::Top));
    EXPECT_TRUE(ads.bannerShown(BannerPlace::TopLeft));
    EXPECT_EQ(ads.card(), HouseAds::Card::None) << "no interstitial over the settings";
    menu.SaveSettingBtn();
    game.frames(1);
    EXPECT_TRUE(ads.bannerShown(BannerPlace::Top));
    EXPECT_FALSE(ads.bannerShown(BannerPlace::TopLeft));

    ads.showBanner(BannerPlace::BottomLeft);  // as a win panel leaves it
    game.ads().takeCalls();
    menu.ExitBtn();
    game.frames(1);
    EXPECT_EQ(game.ads().takeCalls(), (Calls{"hideTopRightBanner", "showBottomLeftRectBanner"}));
    EXPECT_TRUE(ads.bannerShown(BannerPlace::BottomLeft));
    menu.ExitNo();
    game.frames(1);
    EXPECT_FALSE(ads.bannerShown(BannerPlace::BottomLeft));
    EXPECT_TRUE(ads.bannerShown(BannerPlace::Top)) << "the main menu's banner stays";
}

}  // namespace
}  // namespace blinker
