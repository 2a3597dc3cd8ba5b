// What the house adverts decide to show, as an advert network would: an
// interstitial only at a result, one per three results and never within 90 s
// of the last; none at a transition (a load, a retry, a level's start), which
// also takes away a card that waits or is up; never a card for the mode being
// played or a car the player owns; each full-screen card closed at once by a
// tap, a click, Escape or a pad's B; and banners that give way to a panel's
// buttons and texts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/HouseAdTexts.h"
#include "platform/ads/AdService.h"
#include "platform/ads/HouseAds.h"
#include "platform/ads/HouseAdsLayer.h"
#include "platform/ads/HouseAdsView.h"
#include "platform/ads/InterstitialPacer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiSystem.h"
#include "state/SceneNumbers.h"
#include "state/StoreKeys.h"

using namespace blinker;

namespace {

// Short names for the two placements, so that the tables below read one request to a row.
constexpr AdPlacement T = AdPlacement::Transition;
constexpr AdPlacement R = AdPlacement::Result;

// One pacer lives through the whole session, so a row's answer rests on all the rows before it:
// moving or adding a row can change the ones below.
TEST(InterstitialPacer, OnlyResultsBringOneAtMostOncePerThreeAndNeverWithin90Seconds) {
    struct Request {
        double at;  // s into the session
        AdPlacement placement;
        bool screenFree;
        bool shown;
        const char* why;
    };
    // The count runs on through a refusal. At 200 three results are in but 200 - 120 = 80 s is too
    // soon; the one at 215 makes four, 95 s after the last, and shows. At 400 the time and count
    // are met but the screen is taken, so the next result, at 410, brings the advert.
    const Request session[] = {
        // at    where  free   shown
        {0, T, true, false, "a level load never shows one"},
        {40, R, true, false, "the first result"},
        {45, T, true, false, "a retry"},
        {80, R, true, false, "the second result"},
        {85, T, true, false, "the level's start"},
        {120, R, true, true, "the third result: the first interstitial"},
        {150, R, true, false, "one result since"},
        {170, R, true, false, "two since"},
        {200, R, true, false, "three since, but only 80 s after the last"},
        {215, R, true, true, "four since and 95 s: the second"},
        {230, R, true, false, "one since"},
        {260, R, true, false, "two since"},
        {400, R, false, false, "three since and long after, but another card is up: counted, not shown"},
        {410, R, true, true, "four since: the third"},
        {900, T, true, false, "a transition long after still shows none"},
    };
    InterstitialPacer pacer;
    int shown = 0, results = 0;
    for (const Request& r : session) {
        SCOPED_TRACE(r.why);
        // The request is question and record in one: asking moves the pacer's count and clock, so
        // each row is asked just once.
        EXPECT_EQ(pacer.request(r.placement, r.at, r.screenFree), r.shown);
        shown += r.shown ? 1 : 0;
        results += r.placement == R ? 1 : 0;
    }
    // Eleven results bring three adverts here, and 3 * 3 = 9 stays within 11. The sum holds the
    // ratio even if a row's expectation is edited.
    EXPECT_LE(3 * shown, results);
    // The last row asks at 900, so 410 also shows that a refused transition leaves the clock
    // alone.
    EXPECT_EQ(pacer.lastShownAt(), 410.0);
}

// With one result per advert and no gap, three results in a row all show, the first at time 0
// included. The transitions between them are still refused, so that rule does not hang on the
// pacing numbers. The defaults are pinned at the end.
TEST(InterstitialPacer, ThePacingIsTheBackendsToSet) {
    InterstitialPacer everyResult({.resultsPerAdvert = 1, .minSecondsBetween = 0});
    for (double t : {0.0, 1.0, 2.0}) {
        EXPECT_TRUE(everyResult.request(R, t, true));
        EXPECT_FALSE(everyResult.request(T, t, true));
    }
    InterstitialPacer shipped;
    EXPECT_EQ(shipped.pacing().resultsPerAdvert, 3);
    EXPECT_EQ(shipped.pacing().minSecondsBetween, 90.0);
}

/// A bare scene of `number` on an engine dressed as the game dresses it, with a
/// 1280 x 720 window whose keys, pad, mouse and touches reach the interface.
struct AdScene {
    Engine engine;
    // Bound to the engine's own service, so it has to be declared after the engine: members are
    // initialised in the order they are declared.
    Input& input = engine.service<Input>();
    GameObject* panel = nullptr;

    // Texts, window size and input route are set before the scene loads and the first frame runs.
    // The callbacks hold `this`, so the object must stay where it was built.
    explicit AdScene(int number = 5, const std::function<void(Scene&)>& build = {}) {
        Log::get().setEcho(false);
        installHouseAdTexts(engine);
        input.setWindowSize(1280, 720);
        engine.onInput = [this] { runUiInput(engine); };
        engine.scenes().registerScene(number, [this, build](Scene& s) {
            panel = &s.create("Panel");
            // Calling an empty std::function throws, and most tests pass no builder.
            if (build) build(s);
        });
        engine.scenes().loadNow(number);
        frames(1);
    }
    // The log is reached through Log::get() and not through the engine, so its echo has to be put
    // back for the tests that follow.
    ~AdScene() { Log::get().setEcho(true); }
    AdService& ads() { return engine.service<AdService>(); }
    // Needs a HouseAds as the service's backend; with another kind the cast gives null, and there
    // is nothing to refer to.
    HouseAds& house() { return *dynamic_cast<HouseAds*>(ads().backend()); }
    // Runs n frames of 0.02 s. The feed goes in after beginFrame and before the engine's frame,
    // and in the first frame alone, so a press is one event however many frames follow.
    void frames(int n, const std::function<void(Input&)>& feed = {}) {
        for (int i = 0; i < n; ++i) {
            input.beginFrame();
            if (feed && i == 0) feed(input);
            engine.frame(0.02f);
        }
    }
    // The added half rounds to the nearest frame: 1.1 s is 55 frames even if the division comes
    // out a hair under 55, where plain truncation would give 54.
    void advance(double seconds) { frames(static_cast<int>(seconds / 0.02 + 0.5)); }
    HouseAdsLayer* layer() { return engine.scene()->findSystem<HouseAdsLayer>(); }
    // Null until the scene has a layer and the layer a view, so tests assert on it before they
    // reach into a card. It is looked up afresh at each call.
    HouseAdsView* view() { return layer() ? layer()->view() : nullptr; }
    bool interstitialUp() { return view() && view()->interstitial->activeSelf(); }
};

// The same pacing as above, but through the service, the backend and real frames, so the second's
// delay and the cards on screen take part.
TEST(HouseAdsPacing, TheCardsFollowTheRequestsAsTheyCome) {
    struct Step {
        // Comes on top of the 1.1 s that the step before ran after its own request. The eighth
        // request thus falls about 65 s after the one that brought the card, and the ninth about
        // 96 s after it.
        double wait;  // s before the request
        AdPlacement placement;
        const char* then;  // the card 1.1 s after the request
        const char* why;
    };
    const Step steps[] = {
        {0, T, "none", "a level load"},
        {30, R, "none", "a first result"},
        {30, R, "none", "a second"},
        {30, R, "interstitial", "a third: it comes up over the panel"},
        {0, T, "none", "the retry takes it away"},
        {30, R, "none", ""},
        {30, R, "none", ""},
        {0.5, R, "none", "three results, but not 90 s since the last"},
        {30, R, "waiting", "and now; asked for again at once ..."},
    };
    AdScene s;
    // Indexed by the value of HouseAds::Card, so the names must keep that enum's order, and a new
    // card kind needs its name here.
    const char* names[] = {"none", "waiting", "interstitial", "rewarded"};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.why);
        s.advance(step.wait);
        s.ads().showInterstitial(step.placement);
        // 1.1 s outlasts the one-second delay before an interstitial comes up. The waiting step is
        // read at once, since after that time its card would already be up.
        if (std::string(step.then) != "waiting") s.advance(1.1);
        EXPECT_EQ(names[static_cast<int>(s.house().card())], std::string(step.then));
    }
    // ... a transition before it comes up (Next pressed within the second): it never shows.
    s.ads().showInterstitial(T);
    // Runs past the delay again: a card that was still waiting would come up by now, so None means
    // it was dropped.
    s.advance(1.1);
    EXPECT_EQ(s.house().card(), HouseAds::Card::None);
    // The one shown is the fourth step's; the card dropped while it waited does not count.
    EXPECT_EQ(s.house().interstitialsShown(), 1u);
}

// Asks the rule directly first, with a store and a scene number and no engine, then goes through
// the turns of a running HouseAds.
TEST(HouseAdsPacing, NoCardTellsOfTheModeBeingPlayedOrACarThePlayerOwns) {
    struct Case {
        const char* topic;
        int scene;
        // Drift and stunt share a scene, so the stored mode tells them apart: with 1 the drift
        // advert is refused and the stunt one kept, with 2 the other way round.
        std::int64_t mode;  // stored "Modes"
        bool ownsCar2;      // stored "Cars2" = 1
        bool worth;
    };
    const Case cases[] = {
        {"mode:parking", ParkingSceneNumber, 0, false, false},
        {"mode:drift", ParkingSceneNumber, 0, false, true},
        {"mode:drift", DriftStuntSceneNumber, 1, false, false},
        {"mode:stunt", DriftStuntSceneNumber, 1, false, true},
        {"mode:stunt", DriftStuntSceneNumber, 2, false, false},
        {"mode:drift", DriftStuntSceneNumber, 2, false, true},
        {"mode:parking", MenuSceneNumber, 1, false, true},  // in the menu no mode is played
        {"garage", ParkingSceneNumber, 0, false, true},
        {"car:2", MenuSceneNumber, 0, false, true},
        {"car:2", MenuSceneNumber, 0, true, false},
        {"car:2", DriftStuntSceneNumber, 1, true, false},
        {"car:3", DriftStuntSceneNumber, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.topic) + " in scene " + std::to_string(c.scene));
        // A fresh store for each case, so a car owned in one row is not still owned in the next.
        std::unique_ptr<SettingsStore> store = SettingsStore::inMemory();
        store->setInt(keys::Modes, c.mode);
        // Written just for the owned case; otherwise the key stays absent, which has to read as
        // not owned.
        if (c.ownsCar2) store->setInt(keys::carOwned(2), 1);
        HouseAds::Message m;
        m.topic = c.topic;
        EXPECT_EQ(houseAdWorthShowing(m, c.scene, *store), c.worth);
    }
    // Played through: in a parking scene with cars 0 and 1 owned, no turn of the
    // cards ever dresses one in the parking mode or those cars.
    AdScene s(ParkingSceneNumber);
    // Stored after the scene has loaded, so the choice of message has to follow the store as it
    // stands when asked.
    s.engine.store().setInt(keys::carOwned(0), 1);
    s.engine.store().setInt(keys::carOwned(1), 1);
    // Three modes and the garage make four messages, and cars 0 and 1 make six. More than six
    // means another car is left to advertise, and that the loop below has something to go through.
    ASSERT_GT(s.house().messages().size(), 6u);
    // Twice the list's length, so turns past its end are tried too: they must still give a message
    // and must skip the same ones.
    for (std::size_t turn = 0; turn < 2 * s.house().messages().size(); ++turn) {
        const HouseAds::Message* m = s.house().messageFor(turn);
        ASSERT_NE(m, nullptr);
        EXPECT_NE(m->title, "PARKING MODE");
        EXPECT_NE(m->topic, "car:0");
        EXPECT_NE(m->topic, "car:1");
    }
}

TEST(HouseAdsPacing, AFullScreenCardClosesAtOnceByTapClickEscapeOrPadB) {
    struct Way {
        const char* name;
        // Takes the close button's centre in window coordinates; the key and pad ways have no use
        // for it.
        std::function<void(AdScene&, glm::vec2 close)> act;
    };
    const Way ways[] = {
        {"a tap on its close button",
         [](AdScene& s, glm::vec2 at) {
             // Press and release go into separate frames, as they would from a real finger; each
             // call runs one frame.
             s.frames(1, [at](Input& in) { in.touchDown(1, at); });
             s.frames(1, [at](Input& in) { in.touchUp(1, at); });
         }},
        {"a click on it",
         [](AdScene& s, glm::vec2 at) {
             s.frames(1, [at](Input& in) {
                 // The pointer is put over the button before it is pressed.
                 in.mouseMove(at);
                 in.mouseDown(at);
             });
             s.frames(1, [at](Input& in) { in.mouseUp(at); });
         }},
        {"Escape",
         [](AdScene& s, glm::vec2) {
             s.frames(1, [](Input& in) { in.keyDown(Key::Escape); });
             s.frames(1, [](Input& in) { in.keyUp(Key::Escape); });
         }},
        {"a pad's B",
         [](AdScene& s, glm::vec2) {
             // The pad is announced a frame before its button goes down.
             s.frames(1, [](Input& in) { in.padConnected(0); });
             s.frames(1, [](Input& in) { in.padButton(0, PadButton::B, true); });
             s.frames(1, [](Input& in) { in.padButton(0, PadButton::B, false); });
         }},
    };
    // Two cards by four ways make eight runs, each on a new scene so that no card or held key
    // carries over.
    for (const bool rewarded : {false, true}) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(rewarded ? "rewarded: " : "interstitial: ") + way.name);
            AdScene s;
            // Lets the very first result bring an interstitial, where the default pacing would
            // want three.
            s.house().setPacing({.resultsPerAdvert = 1, .minSecondsBetween = 0});
            if (rewarded)
                s.ads().showRewardedVideo();
            else
                s.ads().showInterstitial(R);
            s.advance(1.1);  // the interstitial's second; the rewarded card still counts down
            ASSERT_NE(s.view(), nullptr);
            GameObject& card = rewarded ? *s.view()->rewarded : *s.view()->interstitial;
            ASSERT_TRUE(card.activeSelf());
            UiSystem& ui = s.engine.scene()->system<UiSystem>();
            // The box comes from the interface's layout, which the frames already run have
            // settled, so the tap lands on the button wherever the card puts it.
            const std::optional<UiBox> close = ui.windowBoxOf(*card.findChild("Card")->findChild("Close"));
            ASSERT_TRUE(close.has_value());
            way.act(s, close->center());
            // No time is added after the act, so the card must close within its few frames. The
            // rewarded one has nearly four of its five seconds left, which shows that closing does
            // not wait for the count.
            EXPECT_FALSE(card.activeSelf());
            EXPECT_EQ(s.house().card(), HouseAds::Card::None);
        }
    }
}

TEST(HouseAdsPacing, TheRewardedCardThanksOnlyOnceItHasCountedDown) {
    AdScene s;
    s.ads().showRewardedVideo();
    s.frames(2);
    ASSERT_NE(s.view(), nullptr);
    Text& line = *s.view()->rewardedLine;
    // The two frames above put each reading 0.04 s past a whole second, and the count rounds the
    // time left up: at 1.04 s there are 3.96 s left and it reads 4.
    for (int second = 0; second < 5; ++second) {
        SCOPED_TRACE(second);
        EXPECT_EQ(s.view()->rewardedCount->text, std::to_string(5 - second));
        EXPECT_EQ(line.text.find("Thanks"), std::string::npos);
        s.advance(1.0);
    }
    // At 5.04 s the count has run out, and number and line change together.
    EXPECT_EQ(s.view()->rewardedCount->text, "OK");
    EXPECT_EQ(line.text, "Thanks for watching: your coins are doubled.");
}

TEST(HouseAdsPacing, ABannerGivesWayToAPanelsButtonsAndTextsWhileThePanelShows) {
    struct Case {
        const char* what;
        // Offsets run from the anchor with y downwards, so a child at the bottom right needs
        // negative ones to lie inside the screen.
        glm::vec2 anchor, at, size;  // a panel's child under the top banner, or clear of it
        bool text;                   // a text (else a button)
        bool inTheWay;
    };
    const Case cases[] = {
        {"a button under the top banner", anchors::top, {0, 40}, {300, 100}, false, true},
        {"a text under its edge", anchors::top, {380, 120}, {200, 60}, true, true},
        {"a text clear below it", anchors::top, {0, 200}, {600, 60}, true, false},
        {"a button in a corner", anchors::bottomRight, {-40, -40}, {200, 100}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the scene, whose builder fills it in by reference while the scene is
        // being constructed.
        GameObject* screen = nullptr;
        AdScene s(5, [&](Scene& scene) {
            GameObject& canvas = makeCanvas(scene, "Game", 10);
            screen = &makeUiObject(canvas, "Screen", UiLayout::fill());
            screen->addComponent<FocusScope>();
            if (c.text)
                makeText(*screen, "Words", UiLayout::at(c.anchor, c.at, c.size), "Level complete!");
            else
                makeButton(*screen, "Next", UiLayout::at(c.anchor, c.at, c.size), "NEXT");
            // Starts hidden, so the banner is first seen with no panel up and its later absence
            // can be laid to the panel.
            screen->setActive(false);
        });
        s.ads().showTopAdaptiveBanner();
        s.frames(2);
        ASSERT_NE(s.view(), nullptr);
        GameObject& top = *s.view()->banners[static_cast<int>(BannerPlace::Top)];
        EXPECT_TRUE(top.activeSelf()) << "no panel up";
        screen->setActive(true);
        // One frame is all the layer gets to notice the panel, here and when it goes again.
        s.frames(1);
        // The layer's decision and what is drawn are checked apart, so a failure tells which of
        // the two went wrong.
        EXPECT_EQ(s.layer()->givesWay(BannerPlace::Top), c.inTheWay);
        EXPECT_EQ(top.activeSelf(), !c.inTheWay);
        screen->setActive(false);
        s.frames(1);
        EXPECT_TRUE(top.activeSelf()) << "back once the panel has gone";
        // Giving way hides the drawn banner but leaves the request in HouseAds, which is why it
        // returns without being asked for again.
        EXPECT_TRUE(s.house().bannerShown(BannerPlace::Top)) << "the request stands throughout";
    }
}

}  // namespace
