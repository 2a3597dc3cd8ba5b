// The opening of scene 3 cut short: a skip (a tap or a key) ends it as its
// last step would, a retry plays it in 0.8 s, and the card at the start names
// the level.
#include <glm/geometric.hpp>
#include <sstream>

#include "DriftStuntSceneSupport.h"
#include "platform/animation/Animator.h"
#include "platform/input/Input.h"
#include "platform/ui/UiWidgets.h"
#include "scenes/TitleCard.h"

namespace blinker {
namespace {

class OpeningTest : public DriftStuntSceneTest {
protected:
    /// Everything the opening's steps set, written out to compare.
    std::string openingState() {
        // Each value carries a label, so a failed comparison shows which one differs. Tests below
        // also search the text for pieces such as "EngineStart 1" and "DrvCamera 1", so changing a
        // label or the order of the fields means changing those searches.
        std::ostringstream out;
        const Transform& lens = gp().chaseCamera->transform();
        const glm::vec3 at = lens.localPosition();
        const glm::vec3 turn = lens.localEulerAngles();
        // The strings are compared exactly, so the lens is rounded to thousandths to hide float
        // noise: 1.23449 becomes 1234 and then 1.234. Going through an integer also turns a tiny
        // negative value into 0 rather than "-0".
        const auto round = [](float v) { return std::lround(v * 1000.0f) / 1000.0; };
        out << "Camera1 " << shown(gp().openingShot1) << " Camera2 " << shown(gp().openingShot2) << " FadeIn "
            << gp().fadeIn->activeSelf() << " FadeOut " << gp().fadeOut->activeSelf() << " DrvCamera "
            << gp().chaseCameraRig->activeSelf() << " lens (" << round(at.x) << " " << round(at.y) << " " << round(at.z)
            << ") turned (" << round(turn.x) << " " << round(turn.y) << " " << round(turn.z) << ") FadeUp "
            << gp().fadeUp->getComponent<Animator>()->enabled() << " FadeDown "
            << gp().fadeDown->getComponent<Animator>()->enabled() << " FadeGameobject "
            << gp().openingFade->activeSelf() << " EngineStart " << gp().engineStartButton->activeSelf() << " throttle "
            << car().driverInput().throttle << " handbrake " << car().driverInput().handbrake << " engine "
            << car().engineRunning() << " skip area " << gp().openingSkip->activeSelf();
        return out.str();
    }
    void retry() {
        gp().retryPressed();
        // The scene change takes 3 s, so this stops about 0.05 s into the new scene's opening. A
        // failed assertion below leaves just this helper, and the calling test goes on.
        advance(3.05f);
        ASSERT_EQ(sceneNumber(), 3);
    }
    void keyFrame(Key key) {
        inputFrame([key](Input& in) { in.keyDown(key); });
        inputFrame([key](Input& in) { in.keyUp(key); });
    }
};

TEST_F(OpeningTest, ASkipAtAnyMomentLeavesWhatTheWholeOpeningLeaves) {
    for (int mode : {Drift, Stunt}) {
        SCOPED_TRACE(mode == Drift ? "drift" : "stunt");
        load(mode, 3, 1);
        // The reference is taken just after the whole opening has ended, from the same mode, level
        // and car as the skipped runs, so the moment of the skip is the one difference between the
        // strings.
        advance(14.1f);
        const std::string whole = openingState();
        EXPECT_NE(whole.find("EngineStart 1"), std::string::npos) << whole;
        // Skipped in every step of the opening: after the first shot, a fade, the camera's jump, its ease back, the
        // bars.
        for (float at : {0.02f, 1.2f, 2.6f, 5.0f, 7.0f, 7.6f, 8.5f, 10.9f, 12.2f, 13.7f}) {
            SCOPED_TRACE(at);
            // Loading again gives each moment an opening that has not been skipped yet.
            load(mode, 3, 1);
            advance(at);
            EXPECT_TRUE(gp().openingPlays());
            EXPECT_TRUE(gp().openingSkip->activeSelf());
            gp().skipOpening();
            EXPECT_EQ(openingState(), whole);
            // Longer than the whole opening, so a step still waiting after the earliest skip, at
            // 0.02 s, would have run by now and changed the state.
            advance(15.0f);
            EXPECT_EQ(openingState(), whole) << "nothing of the opening is left to run";
        }
    }
}

TEST_F(OpeningTest, TheDrivingHandlersRunAfterASkipAsAfterTheOpening) {
    load(Drift, 3);
    advance(1.0f);
    gp().skipOpening();
    frames(1);
    const GameObject* hud = engine().scene()->find("HudCanvas")->findChild("HudGroup");
    EXPECT_TRUE(hud->activeInHierarchy()) << "the HUD comes with the chase camera, the bars gone";
    EXPECT_FALSE(car().engineRunning());
    gp().engineStartPressed();
    EXPECT_TRUE(car().engineRunning());
    gp().seatBeltPressed();
    EXPECT_TRUE(gp().drivingControls->activeSelf());
    EXPECT_TRUE(gp().countdownPanel->activeSelf()) << "drift level 3 is timed";
    gp().skipOpening();  // once it is over a skip does nothing
    EXPECT_TRUE(gp().drivingControls->activeSelf());
    EXPECT_FALSE(gp().engineStartButton->activeSelf());
}

TEST_F(OpeningTest, ATapEnterSpaceEscapeOrAPadButtonSkipsAndOnlySkips) {
    engine().service<Input>().setWindowSize(1280, 720);
    engine().service<Input>().padConnected(0);
    struct Case {
        const char* what;
        std::function<void(Input&)> press;
    };
    // Each case just puts something down. The release is left to the test, which has to look at
    // the state between the two.
    const Case cases[] = {
        {"Enter", [](Input& in) { in.keyDown(Key::Enter); }},
        {"Space", [](Input& in) { in.keyDown(Key::Space); }},
        {"Escape", [](Input& in) { in.keyDown(Key::Escape); }},
        {"pad A", [](Input& in) { in.padButton(0, PadButton::A, true); }},
        {"pad B", [](Input& in) { in.padButton(0, PadButton::B, true); }},
        {"a tap",
         [](Input& in) {
             in.touchDown(7, {400, 300});
         }},
        {"a click",
         [](Input& in) {
             in.mouseDown({900, 500});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(Stunt, 0);
        inputFrame();
        advance(2.0f);
        inputFrame(c.press);
        EXPECT_FALSE(gp().openingPlays());
        EXPECT_TRUE(gp().engineStartButton->activeSelf());
        // Ends the held press and runs another frame, now with the engine-start button showing
        // where the skip was. A press carried over into this frame could start the engine, or
        // pause in the case of Escape.
        inputFrame([](Input& in) { in.cancelAll(); });
        EXPECT_FALSE(car().engineRunning()) << "the press that skips does not also start the engine";
        EXPECT_FALSE(gp().pausePanel->activeSelf()) << "nor pause";
    }
    load(Stunt, 0);
    inputFrame();
    keyFrame(Key::Left);
    keyFrame(Key::Digit1);
    keyFrame(Key::R);
    EXPECT_TRUE(gp().openingPlays()) << "driving keys do not skip";
}

TEST_F(OpeningTest, ARetryPlaysTheOpeningInUnderASecondAndTheNextLevelInFull) {
    load(Drift, 2, 3);
    EXPECT_EQ(gp().openingHolds(), FullOpening);
    retry();
    EXPECT_EQ(gp().openingHolds(), RetryOpening);
    const std::string start = openingState();
    EXPECT_NE(start.find("Camera1 0 Camera2 0"), std::string::npos)
        << "the fly-bys already seen pass at once: " << start;
    EXPECT_NE(start.find("DrvCamera 1"), std::string::npos) << start;
    // With the 0.05 s already played inside retry() this reaches about 0.75 s, short of the 0.8 s
    // end. The next 0.15 s goes to about 0.9 s, past it.
    advance(0.7f);
    EXPECT_FALSE(gp().engineStartButton->activeSelf());
    advance(0.15f);
    EXPECT_TRUE(gp().engineStartButton->activeSelf()) << "0.8 s";
    const std::string shortEnd = openingState();
    // The same level and car are loaded afresh, not retried, to get the full opening's end state
    // for the comparison.
    load(Drift, 2, 3);
    advance(14.1f);
    EXPECT_EQ(shortEnd, openingState()) << "the short opening ends as the whole one";

    retry();  // a retry again: short again
    EXPECT_EQ(gp().openingHolds(), RetryOpening);
    // Far more than the 0.8 s of a retry's opening, so the next level is asked for after it has
    // ended.
    advance(3.1f);
    gp().nextLevelPressed();
    advance(3.05f);
    EXPECT_EQ(store().getInt(keys::DriftLevels), 3);
    EXPECT_EQ(gp().openingHolds(), FullOpening) << "a new level's opening plays in full";
    gp().homePressed();
    advance(3.05f);
    // The last retry must not mark later loads: going home and choosing a level, even the one just
    // left, counts as a fresh start.
    load(Drift, 3);
    EXPECT_EQ(gp().openingHolds(), FullOpening) << "chosen again from the menu: no retry";
}

TEST_F(OpeningTest, FromTheFailPanelsRetryTheCarDrivesAgainInThreeSecondsWithASkipAndUnderFiveWithout) {
    for (bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skipped" : "waited");
        loadDriving(Drift, 9);
        advance(14.0f);  // 10 s on the clock, then the times-up panel's 3.5 s
        ASSERT_TRUE(gp().failPanel->activeSelf());
        gp().retryPressed();
        // Measured on the engine's own clock, so the limits below hold however fast the machine
        // runs the frames.
        const double pressed = engine().time().time();
        // The controller may be missing while scenes change, so the instance is tested before gp()
        // dereferences it. The old scene's opening is already over, which keeps the loop going
        // until the new one plays. The 20 s bound turns a scene that never comes into a failure
        // instead of an endless loop.
        while ((!DriftStuntController::instance || !gp().openingPlays()) && engine().time().time() - pressed < 20.0)
            frames(1);
        if (skip) gp().skipOpening();
        while (!gp().engineStartButton->activeSelf() && engine().time().time() - pressed < 20.0) frames(1);
        gp().engineStartPressed();
        gp().seatBeltPressed();
        EXPECT_TRUE(gp().drivingControls->activeSelf());
        const double took = engine().time().time() - pressed;
        if (skip)
            EXPECT_LT(took, 3.1);
        else
            EXPECT_NEAR(took, 3.8, 0.1) << "the 3 s change, then the 0.8 s opening of a retry";
    }
}

TEST_F(OpeningTest, AKeyDriversFirstEnterOnTheFailPanelRetriesAndAFingersOnlyShowsTheFocus) {
    for (bool finger : {false, true}) {
        SCOPED_TRACE(finger ? "a finger drove last" : "keys drove");
        loadDriving(Drift, 9);
        engine().service<Input>().setWindowSize(1280, 720);  // the panels are laid out for the keys to reach
        // Makes the keys the last thing used. In the finger case the touch that follows takes that
        // over, and this is the only difference between the two runs.
        keyFrame(Key::Up);
        if (finger) {
            inputFrame([](Input& in) { in.touchDown(1, {20.0f, 20.0f}); });
            inputFrame([](Input& in) { in.touchUp(1, {20.0f, 20.0f}); });
        }
        advance(14.0f);
        ASSERT_TRUE(gp().failPanel->activeSelf());
        inputFrame();  // the panel up on screen
        keyFrame(Key::Enter);
        advance(3.05f);
        // The hold times tell whether Enter pressed Retry. If it did, a new scene has loaded and
        // holds RetryOpening; if it only brought up the focus, the first scene is still there with
        // the FullOpening it was loaded with.
        EXPECT_EQ(gp().openingHolds(), finger ? FullOpening : RetryOpening)
            << "after keys the panel's focus shows, so the first Enter presses Retry";
    }
}

TEST_F(OpeningTest, TheCardAtTheStartNamesTheLevelAndItsGoalThenGoes) {
    load(Drift, 4);
    const TitleCard* card = engine().scene()->findComponent<TitleCard>();
    ASSERT_NE(card, nullptr);
    // Levels are stored from 0 and named from 1, so level 4 reads "Drift 5" and stunt level 0
    // below reads "Stunt 1".
    EXPECT_EQ(card->title->text, "Drift 5 \u00B7 Tight clock");
    EXPECT_EQ(card->goal->text, "Reach the finish before the clock runs out \u2014 1:05 on the clock");
    advance(1.0f);
    EXPECT_TRUE(card->gameObject().activeInHierarchy());
    EXPECT_FALSE(card->panel->raycastTarget) << "taps reach the skip under it";
    // Four seconds in, the card is gone while the 14 s opening still has most of its run ahead.
    advance(3.0f);
    EXPECT_FALSE(card->gameObject().activeInHierarchy());
    load(Stunt, 0);
    EXPECT_EQ(engine().scene()->findComponent<TitleCard>()->title->text, "Stunt 1 \u00B7 First jump");
}

}  // namespace
}  // namespace blinker
