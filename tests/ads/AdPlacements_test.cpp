// The advert placement hooks and the advertising service: what each hook asks
// for as its panel opens and closes, what the player then sees on screen, and
// what the house adverts show.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "ads/HouseAdTexts.h"
#include "ads/LoadingBannerHide.h"
#include "ads/MenuBannerHook.h"
#include "ads/RectBannerHook.h"
#include "ads/ResultBannerHook.h"
#include "ads/TopBannerSwap.h"
#include "platform/ads/AdService.h"
#include "platform/ads/HouseAds.h"
#include "platform/ads/HouseAdsLayer.h"
#include "platform/ads/HouseAdsView.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/vehicle/controls/DriverControls.h"

using namespace blinker;

namespace {

using Calls = std::vector<std::string>;

/// One scene holding one panel object; `fit` puts the hook on it.
struct PanelScene {
    Engine engine;
    // Points into the scene now loaded and is set again whenever scene 5 is built, so a reference
    // taken before a reload must not be used after it.
    GameObject* panel = nullptr;

    // Builds the scene and runs one frame. An empty `fit` leaves the panel bare, for the tests
    // that talk to the service directly.
    explicit PanelScene(const std::function<void(GameObject&)>& fit) {
        installHouseAdTexts(engine);  // as the game does for each of its engines
        engine.scenes().registerScene(5, [this, fit](Scene& s) {
            panel = &s.create("Panel");
            // Goes before the fitting: a hook put on an active panel could ask for its banners at
            // once, and the tests count on a start with no calls.
            panel->setActive(false);
            if (fit) fit(*panel);
        });
        engine.scenes().loadNow(5);
        engine.frame(0.02f);
    }
    AdService& ads() { return engine.service<AdService>(); }
    // Needs a HouseAds as the backend, since the cast gives null for another kind.
    HouseAds& house() { return *dynamic_cast<HouseAds*>(ads().backend()); }
    void advance(float seconds) {
        // The small slack absorbs rounding in the summed steps: 0.04 s gives two frames, at t = 0
        // and 0.02, and not a third because the sum fell just short.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.02f) engine.frame(0.02f);
    }
    // Null while the scene has no layer or the layer no view. It is looked up at each call because
    // a reload brings a new scene.
    HouseAdsView* view() {
        HouseAdsLayer* layer = engine.scene()->findSystem<HouseAdsLayer>();
        return layer ? layer->view() : nullptr;
    }
    /// What the player sees of the adverts: the banners drawn, place by place,
    /// and "+ interstitial" while the full-screen card is up.
    std::string seen() {
        // Indexed by BannerPlace, so names and enum must keep the same order, and a new place
        // needs a name here.
        static const char* const places[] = {"Top", "TopLeft", "BottomLeft", "Bottom", "TopRight"};
        std::string text;
        HouseAdsView* shown = view();
        // No view and a hidden view both read as the empty string, so an expected "" stands for
        // nothing drawn, for either reason.
        if (!shown || !shown->gameObject().activeInHierarchy()) return text;
        for (int place = 0; place < static_cast<int>(BannerPlace::Count); ++place)
            if (shown->banners[place]->activeSelf()) text += (text.empty() ? "" : " ") + std::string(places[place]);
        // Put after the banners, so a rectangle with the card over it reads "TopLeft +
        // interstitial".
        if (shown->interstitial->activeSelf()) text += (text.empty() ? "" : " ") + std::string("+ interstitial");
        return text;
    }
};

}  // namespace

// Looks at the calls the service records, in order, and not at the screen; the next test does that
// with the same hooks.
TEST(AdPlacements, EachHookAsksForItsCallsInOrderAsItsPanelOpensAndCloses) {
    const Calls swapIn = {"hideTopBanner", "showInterstitial", "showTopLeftRectBanner"};
    const Calls swapOut = {"hideTopLeftBanner", "showTopAdaptiveBanner"};
    struct Case {
        const char* hook;
        std::function<void(GameObject&)> fit;
        Calls onEnable, onDisable;
    };
    // The first three hooks share one pair of lists. SNG_EXT differs from them by the missing
    // interstitial on opening and closes the same way. An empty list means that the hook must ask
    // for nothing at that moment.
    const Case cases[] = {
        {"GP_ADS", [](GameObject& o) { o.addComponent<GameplayBannerSwap>(); }, swapIn, swapOut},
        {"GP_LOADING", [](GameObject& o) { o.addComponent<LoadingBannerSwap>(); }, swapIn, swapOut},
        {"loadingadshow", [](GameObject& o) { o.addComponent<LoadingAdBannerSwap>(); }, swapIn, swapOut},
        {"SNG_EXT",
         [](GameObject& o) { o.addComponent<QuietBannerSwap>(); },
         {"hideTopBanner", "showTopLeftRectBanner"},
         swapOut},
        {"MM_ADS", [](GameObject& o) { o.addComponent<MenuBannerHook>(); }, {"showTopAdaptiveBanner"}, {}},
        {"CustomHide",
         [](GameObject& o) { o.addComponent<RectBannerHook>(); },
         {"hideTopRightBanner", "showBottomLeftRectBanner"},
         {"hideBottomLeftBanner", "hideTopRightBanner"}},
        {"PanelWinFail",
         [](GameObject& o) { o.addComponent<ResultBannerHook>(); },
         {"hideBottomBanner", "showBottomLeftRectBanner"},
         {}},
        {"LoadingHIde", [](GameObject& o) { o.addComponent<LoadingBannerHide>(); }, {}, {"hideBottomLeftBanner"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hook);
        PanelScene s(c.fit);
        // The hook already sits on the hidden panel here, so loading a scene must not ask for
        // anything by itself.
        EXPECT_EQ(s.ads().takeCalls(), Calls{});
        for (int round = 0; round < 2; ++round) {  // every opening asks again
            s.panel->setActive(true);
            // No frame runs in between, so the hook has to ask within setActive itself. Taking the
            // calls also clears them, so the closing below is compared with its own calls alone.
            EXPECT_EQ(s.ads().takeCalls(), c.onEnable);
            s.panel->setActive(false);
            EXPECT_EQ(s.ads().takeCalls(), c.onDisable);
        }
    }
}

TEST(AdPlacements, EachHookLeavesTheScreenAsItsPanelPromisesWhenItOpensAndCloses) {
    // Two screens to open each panel over: a bare one, and one with a banner at
    // every place. What a hook takes away shows on the full one, what it puts up
    // on the bare one.
    const std::initializer_list<BannerPlace> everyPlace = {
        BannerPlace::Top, BannerPlace::TopLeft, BannerPlace::BottomLeft, BannerPlace::Bottom, BannerPlace::TopRight};
    // Written in the order in which seen() lists the places. The table keeps pointers into this
    // string, so it must stay unchanged and outlive the table.
    const std::string full = "Top TopLeft BottomLeft Bottom TopRight";
    struct Case {
        const char* hook;
        std::function<void(GameObject&)> fit;
        // These four hold what seen() returns with the panel open and then closed, over the bare
        // screen and over the full one.
        const char* openOnBare;
        const char* closedOnBare;
        const char* openOnFull;
        const char* closedOnFull;
    };
    // Gameplay and loading panels swap the top banner for a top-left rectangle (their
    // interstitial request is a transition: the house adverts show none there); the
    // menu puts the top banner up and leaves it; win and fail panels swap the bottom
    // banner for a bottom-left rectangle and leave it.
    const Case cases[] = {
        {"GP_ADS", [](GameObject& o) { o.addComponent<GameplayBannerSwap>(); }, "TopLeft", "Top",
         "TopLeft BottomLeft Bottom TopRight", "Top BottomLeft Bottom TopRight"},
        {"GP_LOADING", [](GameObject& o) { o.addComponent<LoadingBannerSwap>(); }, "TopLeft", "Top",
         "TopLeft BottomLeft Bottom TopRight", "Top BottomLeft Bottom TopRight"},
        {"loadingadshow", [](GameObject& o) { o.addComponent<LoadingAdBannerSwap>(); }, "TopLeft", "Top",
         "TopLeft BottomLeft Bottom TopRight", "Top BottomLeft Bottom TopRight"},
        {"SNG_EXT", [](GameObject& o) { o.addComponent<QuietBannerSwap>(); }, "TopLeft", "Top",
         "TopLeft BottomLeft Bottom TopRight", "Top BottomLeft Bottom TopRight"},
        {"MM_ADS", [](GameObject& o) { o.addComponent<MenuBannerHook>(); }, "Top", "Top", full.c_str(), full.c_str()},
        {"CustomHide", [](GameObject& o) { o.addComponent<RectBannerHook>(); }, "BottomLeft", "",
         "Top TopLeft BottomLeft Bottom", "Top TopLeft Bottom"},
        {"PanelWinFail", [](GameObject& o) { o.addComponent<ResultBannerHook>(); }, "BottomLeft", "BottomLeft",
         "Top TopLeft BottomLeft TopRight", "Top TopLeft BottomLeft TopRight"},
        {"LoadingHIde", [](GameObject& o) { o.addComponent<LoadingBannerHide>(); }, "", "", full.c_str(),
         "Top TopLeft Bottom TopRight"},
    };
    for (const Case& c : cases) {
        for (const bool onFull : {false, true}) {
            SCOPED_TRACE(std::string(c.hook) + (onFull ? " over every banner" : " over a bare screen"));
            // A new engine for each hook and screen, so no banner is left from the run before.
            PanelScene s(c.fit);
            // The hook answers to its own name, in scenarios as in the scene.
            ASSERT_EQ(s.panel->getComponents<Component>().size(), 1u);
            EXPECT_EQ(s.panel->getComponents<Component>().front()->classInfo().name, c.hook);
            // Compares addresses, so the lookup by name must give the very record the component
            // carries and not another with an equal name.
            EXPECT_EQ(findClassInfo(c.hook), &s.panel->getComponents<Component>().front()->classInfo());
            if (onFull)
                for (BannerPlace place : everyPlace) s.house().showBanner(place);
            s.advance(0.04f);
            // Makes sure of the starting screen, without which the expectations below would mean
            // little.
            ASSERT_EQ(s.seen(), onFull ? full : "");
            for (int round = 0; round < 2; ++round) {  // every opening shows the same again
                SCOPED_TRACE(round == 0 ? "first opening" : "second opening");
                s.panel->setActive(true);
                // Waits past the delay on purpose: an interstitial wrongly let through would still
                // be pending before it, and seen() would miss it.
                s.advance(HouseAds::InterstitialDelay + 0.1f);
                EXPECT_EQ(s.seen(), onFull ? c.openOnFull : c.openOnBare);
                // Takes down a card that did come up, so the closing check below reports on the
                // banners alone.
                if (s.view() && s.view()->interstitial->activeSelf()) s.view()->Close();
                s.panel->setActive(false);
                s.advance(0.04f);
                EXPECT_EQ(s.seen(), onFull ? c.closedOnFull : c.closedOnBare);
                // Puts the starting screen back for the second opening. PanelWinFail, for one,
                // leaves BottomLeft up on the bare screen, and the next round would begin with it.
                if (onFull)
                    for (BannerPlace place : everyPlace) s.house().showBanner(place);
                else
                    for (BannerPlace place : everyPlace) s.house().hideBanner(place);
                s.advance(0.04f);
            }
        }
    }
}

/// Pacing that shows an interstitial at every result: for the cards' own workings.
constexpr InterstitialPacing EveryResult{.resultsPerAdvert = 1, .minSecondsBetween = 0.0};

TEST(HouseAds, TheInterstitialComesUpAfterASecondAndItsCloseButtonTakesItAway) {
    PanelScene s([](GameObject& o) { o.addComponent<GameplayBannerSwap>(); });
    s.house().setPacing(EveryResult);
    // The hook's own interstitial request is a transition and brings no card, even at this pacing,
    // so the pending card checked below comes from the result request.
    s.panel->setActive(true);  // the top-left rectangle
    s.ads().showInterstitial(AdPlacement::Result);
    EXPECT_EQ(s.house().card(), HouseAds::Card::InterstitialPending);
    EXPECT_TRUE(s.house().bannerShown(BannerPlace::TopLeft));
    // 48 frames make 0.96 s, still inside the delay; the three frames after them reach 1.02 s and
    // bring the card up.
    s.advance(0.96f);
    EXPECT_EQ(s.house().card(), HouseAds::Card::InterstitialPending);
    s.advance(0.06f);
    EXPECT_EQ(s.house().card(), HouseAds::Card::Interstitial);
    ASSERT_NE(s.view(), nullptr);
    EXPECT_TRUE(s.view()->interstitial->activeSelf());
    // The interstitial leaves the banners alone: the rectangle is still drawn along with it.
    EXPECT_TRUE(s.view()->banners[static_cast<int>(BannerPlace::TopLeft)]->activeSelf());
    // Asked again while one is up: still the one card.
    s.ads().showInterstitial(AdPlacement::Result);
    // The pacing would allow another, having no gap and needing one result, so it is the card
    // already up that stops it.
    EXPECT_EQ(s.house().card(), HouseAds::Card::Interstitial);
    s.view()->Close();
    // Read with no frame in between: Close must settle both the backend's state and the drawn card
    // at once.
    EXPECT_EQ(s.house().card(), HouseAds::Card::None);
    EXPECT_FALSE(s.view()->interstitial->activeSelf());
}

TEST(HouseAds, TheRewardedCardCountsDownFiveSeconds) {
    PanelScene s({});
    s.ads().showRewardedVideo();
    // The two frames give the layer time to build its view. They also set the readings off the
    // whole seconds: at 2.04 s there are 2.96 s left, which the count rounds up to 3.
    s.advance(0.04f);
    ASSERT_NE(s.view(), nullptr);
    EXPECT_TRUE(s.view()->rewarded->activeSelf());
    EXPECT_EQ(s.view()->rewardedCount->text, "5");
    s.advance(2.0f);
    EXPECT_EQ(s.view()->rewardedCount->text, "3");
    s.advance(3.0f);
    EXPECT_EQ(s.view()->rewardedCount->text, "OK");
    // Running out does not close the card; it stays until Close is called.
    EXPECT_TRUE(s.view()->rewarded->activeSelf());
    s.view()->Close();
    EXPECT_FALSE(s.view()->rewarded->activeSelf());
}

TEST(HouseAds, SwitchedOffTheCallsAreStillRecordedButNothingShows) {
    PanelScene s({});
    // Set before the requests: the service still writes them down but does not pass them on, so
    // the backend knows of no banner and no card.
    s.ads().setEnabled(false);
    s.ads().showTopAdaptiveBanner();
    s.ads().showInterstitial();
    // Twice the interstitial's delay, so a card that was merely waiting would have come up.
    s.advance(2.0f);
    EXPECT_EQ(s.ads().takeCalls(), (Calls{"showTopAdaptiveBanner", "showInterstitial"}));
    EXPECT_EQ(s.house().card(), HouseAds::Card::None);
    EXPECT_FALSE(s.house().bannerShown(BannerPlace::Top));
    // Not even an empty adverts object is made in the scene while the service is off.
    EXPECT_EQ(s.engine.scene()->find("HouseAds"), nullptr);
}

TEST(HouseAds, NothingCoversTheDrivingControlsAndAWaitingCardComesUpOnlyOnceTheyHide) {
    // The controls go on the panel, so opening and closing it shows and hides them.
    PanelScene s([](GameObject& o) { o.addComponent<DriverControls>(); });
    Log::get().setEcho(false);
    s.house().setPacing(EveryResult);
    // Opened before the adverts are asked for, so the controls are up from the first frame that
    // could draw one.
    s.panel->setActive(true);  // the driving controls are up
    s.ads().showTopAdaptiveBanner();
    s.ads().showInterstitial(AdPlacement::Result);
    // Well past the one-second delay, yet the card must still be pending and not dropped.
    s.advance(2.0f);
    ASSERT_NE(s.view(), nullptr);
    // Asked for and still wanted, but not drawn while the controls are up.
    EXPECT_FALSE(s.view()->banners[static_cast<int>(BannerPlace::Top)]->activeSelf());
    EXPECT_EQ(s.house().card(), HouseAds::Card::InterstitialPending);
    s.panel->setActive(false);
    // Covers a whole delay, so the check holds whether the card's second starts again once the
    // controls hide or has already run.
    s.advance(1.1f);
    EXPECT_TRUE(s.view()->banners[static_cast<int>(BannerPlace::Top)]->activeSelf());
    EXPECT_TRUE(s.view()->interstitial->activeSelf());
    Log::get().setEcho(true);
}

TEST(HouseAds, BannersCarryOverIntoTheNextScene) {
    PanelScene s({});
    s.ads().showTopAdaptiveBanner();
    // Reloads the scene with no frame since the request, so the first scene never drew the banner.
    // The request is kept outside the scene, and the new one must draw it without being asked
    // again.
    s.engine.scenes().loadNow(5);
    s.engine.frame(0.02f);
    ASSERT_NE(s.view(), nullptr);
    EXPECT_TRUE(s.view()->banners[static_cast<int>(BannerPlace::Top)]->activeSelf());
}

TEST(HouseAds, BannersTurnThroughTheModesThenTheGaragesCars) {
    PanelScene s({});
    s.ads().showTopAdaptiveBanner();
    s.advance(0.04f);
    ASSERT_NE(s.view(), nullptr);
    // Fetched once and read after several turns, which relies on the banner changing its text in
    // place instead of building a new title.
    Text& title = *s.view()->banners[static_cast<int>(BannerPlace::Top)]->findChild("Title")->getComponent<Text>();
    EXPECT_EQ(title.text, "DRIFT MODE");
    // Four turns pass the three modes and the garage and reach the fifth message, the first car.
    // The 0.04 s already run keeps the reading just past the change and not on its edge.
    s.advance(4 * HouseAds::BannerTurn);
    ASSERT_GT(s.house().messages().size(), 4u) << "the garage's cars follow the modes and the garage";
    EXPECT_EQ(title.text, "THE CITY HATCH");
    s.advance(HouseAds::BannerTurn);
    EXPECT_EQ(title.text, "THE SALOON");
}

TEST(HouseAds, TheFullScreenCardsSpeakInTheGamesWords) {
    // The words come from the game at start-up; the engine's cards hold none of their own.
    PanelScene s({});
    s.ads().showRewardedVideo();
    s.advance(0.04f);
    ASSERT_NE(s.view(), nullptr);
    GameObject& reward = *s.view()->rewarded->findChild("Card");
    EXPECT_EQ(reward.findChild("Title")->getComponent<Text>()->text, "DOUBLE REWARD");
    // The thanks come once the countdown has run.
    EXPECT_EQ(reward.findChild("Line")->getComponent<Text>()->text, "Your coins are doubled when the count ends.");
    // The whole countdown on top of the 0.04 s already run, so the count has surely ended when the
    // line is read.
    s.advance(HouseAds::RewardedLength);
    EXPECT_EQ(reward.findChild("Line")->getComponent<Text>()->text, "Thanks for watching: your coins are doubled.");
    // The interstitial was never asked for here. Its card is there with the rest of the view, so
    // its words can be checked without pacing or delay.
    GameObject& play = *s.view()->interstitial->findChild("Card")->findChild("PlayNow");
    EXPECT_EQ(play.findChild("Label")->getComponent<Text>()->text, "PLAY NOW");
}

// Builds its own engine because PanelScene installs the game's texts, and this test needs one
// without them.
TEST(HouseAds, AnEngineTheGameNeverDressedShowsCardsWithoutWords) {
    Engine bare;
    bare.scenes().registerScene(5, [](Scene& scene) { scene.create("Panel"); });
    bare.scenes().loadNow(5);
    bare.service<AdService>().showRewardedVideo();
    // Two frames, as elsewhere, for the layer and its view to come about.
    bare.frame(0.02f);
    bare.frame(0.02f);
    HouseAdsLayer* layer = bare.scene()->findSystem<HouseAdsLayer>();
    ASSERT_TRUE(layer && layer->view());
    // The title object must still exist, just with empty text: missing words leave the card's
    // structure whole.
    EXPECT_EQ(layer->view()->rewarded->findChild("Card")->findChild("Title")->getComponent<Text>()->text, "");
}
