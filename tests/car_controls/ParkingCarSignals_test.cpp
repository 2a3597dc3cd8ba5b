// Scene 2's car signals: engine start and seat belt, the indicators (flags at
// once, visuals 0.1 s later), the lamp table, brake lamps and the D/R pair.
#include <random>

#include "../parking/ParkingSceneSupport.h"
#include "car_controls/IndicatorLamp.h"
#include "platform/ads/HouseAds.h"
#include "platform/animation/Animator.h"

namespace blinker {
namespace {

using CarSignalsTest = ParkingSceneTest;

// Each stage checks that the button just used is gone as well as that the next control has come
// up, so a step that left two stages on screen together would fail.
TEST_F(CarSignalsTest, EngineStartThenSeatBeltBringUpTheControls) {
    load(0);
    EXPECT_TRUE(gm().engineStartButton->activeSelf());
    EXPECT_FALSE(gm().seatBeltButton->activeSelf());
    EXPECT_FALSE(gm().drivingControls->activeSelf());
    gm().engineStartButton->getComponent<Button>()->onClick.invoke();  // as the button does: also starts the engine
    EXPECT_TRUE(car().engineRunning());
    EXPECT_FALSE(gm().engineStartButton->activeSelf());
    EXPECT_TRUE(gm().seatBeltButton->activeSelf());
    gm().seatBeltPressed();
    EXPECT_FALSE(gm().seatBeltButton->activeSelf());
    EXPECT_TRUE(gm().drivingControls->activeSelf());
}

// Each row gives a car, the lamp element expected for it in this scene and the Animator bools that
// blink it. Car 4 must yield element 5 here but element 4 in DriftStunt, where the mapping is the
// identity. The row is then proved on a loaded scene by signalling left and then right.
TEST_F(CarSignalsTest, TheLampTableSwapsCarsFourAndFiveInThisScene) {
    struct Case {
        int car, element;
        // Names of the Animator bools on the left and the right lamp. Car 0 is the one row where
        // they differ, and its right lamp is driven through a bool called IndicatorLeft, so that
        // entry must not be swapped.
        const char *left, *right;
    };
    const Case cases[] = {{0, 0, "LeftIndicator2", "IndicatorLeft"}, {1, 1, "AudiIndi", "AudiIndi"},
                          {2, 2, "LamboIndi", "LamboIndi"},          {3, 3, "4SportCar", "4SportCar"},
                          {4, 5, "PradoIndi", "PradoIndi"},          {5, 4, "JeepIndi", "JeepIndi"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.car);
        EXPECT_EQ(indicatorLampElement(c.car, DrivingScene::Parking), c.element);
        EXPECT_EQ(indicatorLampElement(c.car, DrivingScene::DriftStunt), c.car);
        load(0, c.car);
        // One press of an indicator button is two calls: the first sets the flag, the second
        // starts the delayed visuals. The test makes them in that order each time.
        gm().setLeftIndicatorFlag();
        gm().leftIndicatorOn();
        // A little more than the 0.1 s delay, so the lamp, the arrow and the buttons have changed
        // when they are read.
        advance(0.12f);
        // Held across both presses: the same bool must be set after the left press and cleared
        // after the right one.
        Animator& left = *gm().leftLamps[c.element]->getComponent<Animator>();
        EXPECT_TRUE(left.getBool(c.left));
        EXPECT_TRUE(gm().leftIndicatorHighlight->activeSelf());
        // Goes straight from left to right with no off press between, so the right press itself
        // has to put the left lamp and arrow out.
        gm().setRightIndicatorFlag();
        gm().rightIndicatorOn();
        advance(0.12f);
        EXPECT_FALSE(left.getBool(c.left));
        EXPECT_TRUE(gm().rightLamps[c.element]->getComponent<Animator>()->getBool(c.right));
        EXPECT_FALSE(gm().leftIndicatorHighlight->activeSelf());
        EXPECT_TRUE(gm().rightIndicatorHighlight->activeSelf());
        // One character for each object in the list, 1 for active. The first button turns the
        // indicator on and the second turns it off, so "10" means off and "01" means on.
        EXPECT_EQ(shown(gm().leftIndicatorButtons), "10");
        EXPECT_EQ(shown(gm().rightIndicatorButtons), "01");
    }
    // Six cars are numbered 0 to 5. The indices just outside on either side must give no element
    // instead of being clamped to a neighbour.
    EXPECT_EQ(indicatorLampElement(6, DrivingScene::Parking), std::nullopt);
    EXPECT_EQ(indicatorLampElement(-1, DrivingScene::Parking), std::nullopt);
}

TEST_F(CarSignalsTest, FlagsChangeAtThePressAndVisualsFollowATenthLater) {
    load(0);
    gm().setRightIndicatorFlag();
    gm().rightIndicatorOn();
    EXPECT_TRUE(rules().rightIndicator);
    EXPECT_EQ(shown(gm().rightIndicatorButtons), "10") << "not yet";
    // Compared with the whole list, so the press has to log exactly one line, and at once, without
    // waiting for the visuals.
    EXPECT_EQ(log(), std::vector<std::string>{"Right on"});
    advance(0.1f);
    EXPECT_EQ(shown(gm().rightIndicatorButtons), "01");
    // Off, then on again within 0.1 s: the off half finds a flag set and does nothing.
    gm().rightIndicatorOff();
    // Read without advancing: an off press clears its flag at the press too, while its visual half
    // is still pending.
    EXPECT_FALSE(rules().rightIndicator);
    gm().setLeftIndicatorFlag();
    gm().leftIndicatorOn();
    // Both delayed halves fall due in this stretch, the one from the right off press and the one
    // from the left on press. The left button must end as "01" and the right as "10" although the
    // two overlapped.
    advance(0.12f);
    EXPECT_TRUE(rules().leftIndicator);
    EXPECT_EQ(shown(gm().leftIndicatorButtons), "01");
    EXPECT_EQ(shown(gm().rightIndicatorButtons), "10");
    EXPECT_TRUE(gm().leftIndicatorHighlight->activeSelf());
    // This time no on press follows, so the delayed half finds no flag set and does put the
    // visuals out.
    gm().leftIndicatorOff();
    advance(0.12f);
    EXPECT_EQ(shown(gm().leftIndicatorButtons), "10");
    EXPECT_FALSE(gm().leftIndicatorHighlight->activeSelf());
    EXPECT_FALSE(gm().rightIndicatorHighlight->activeSelf());
}

TEST_F(CarSignalsTest, NoSequenceOfPressesLeavesBothIndicatorFlagsOn) {
    load(0);
    // The flag setters and the on calls are listed separately, so the walk also covers halves of a
    // press on their own and in the wrong order.
    void (ParkingController::*presses[])() = {
        &ParkingController::setLeftIndicatorFlag, &ParkingController::setRightIndicatorFlag,
        &ParkingController::leftIndicatorOn,      &ParkingController::rightIndicatorOn,
        &ParkingController::leftIndicatorOff,     &ParkingController::rightIndicatorOff};
    // The fixed seed gives the same sequence on each run, so a failing press number can be
    // reproduced.
    std::mt19937 random(9);
    for (int i = 0; i < 400; ++i) {
        (gm().*presses[random() % 6])();
        // Shorter than the 0.1 s delay and taken on about one press in three, so later presses
        // often arrive while earlier visual halves are still waiting.
        if (random() % 3 == 0) advance(0.06f);
        // Both flags off is allowed; both on is not. ASSERT stops at the first breach, so the
        // press number in the message is the one that caused it.
        ASSERT_FALSE(rules().leftIndicator && rules().rightIndicator) << "after press " << i;
    }
}

TEST_F(CarSignalsTest, BrakeLampsAndTheDrHighlight) {
    load(0);
    gm().brakeLightsOn();
    // The expected string is built from the list's own size, so the check holds for any number of
    // lamps and fails if a single one differs.
    EXPECT_EQ(shown(gm().brakeLights), std::string(gm().brakeLights.size(), '1'));
    gm().brakeLightsOff();
    EXPECT_EQ(shown(gm().brakeLights), std::string(gm().brakeLights.size(), '0'));
    // Reverse first and then drive, so each highlight is seen both on and off and a pair that
    // stayed in one state would fail.
    gm().highlightReverse();
    EXPECT_TRUE(gm().reverseHighlight->activeSelf());
    EXPECT_FALSE(gm().driveHighlight->activeSelf());
    gm().highlightDrive();
    EXPECT_TRUE(gm().driveHighlight->activeSelf());
    EXPECT_FALSE(gm().reverseHighlight->activeSelf());
}

}  // namespace
}  // namespace blinker

#include "../scenes/FreshScene.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace blinker {
namespace {

/// Scene 2 with fingers: the UI reads touches as in the game.
class ParkingTouchTest : public ParkingSceneTest {
protected:
    // Runs one frame with the given events. They are fed after beginFrame and before the engine
    // frame, so they belong to the frame that reads them.
    void touchFrame(const std::function<void(Input&)>& feed) {
        Input& input = engine().service<Input>();
        input.beginFrame();
        feed(input);
        engine().frame(Frame);
    }
    glm::vec2 centreOf(GameObject& object) {
        auto box = engine().scene()->system<UiSystem>().windowBoxOf(object);
        EXPECT_TRUE(box.has_value()) << object.name();
        // Without a box the expectation above has already failed; the point (-1, -1) lets the test
        // go on without reading an empty optional.
        return box ? box->center() : glm::vec2(-1.0f);
    }
    void tap(GameObject& object) {
        touchFrame([](Input&) {});  // lays out what just appeared
        const glm::vec2 p = centreOf(object);
        // Down and up come in separate frames at the same point, so the UI sees a press and then a
        // release on the same object.
        touchFrame([&](Input& in) { in.touchDown(1, p); });
        touchFrame([&](Input& in) { in.touchUp(1, p); });
    }
};

TEST_F(ParkingTouchTest, FingersStartTheCarSignalAndNeverDragTheParkingBar) {
    load(0);
    // Runs the UI's input step inside each engine frame; the taps below reach the buttons through
    // it.
    engine().onInput = [this] { runUiInput(engine()); };
    engine().service<Input>().setWindowSize(1600, 720);
    tap(*gm().engineStartButton);
    EXPECT_TRUE(car().engineRunning());
    tap(*gm().seatBeltButton);
    EXPECT_TRUE(gm().drivingControls->activeSelf());
    // Element 0 is the on button. The flag is already set when the tap ends, while the off button,
    // element 1, takes its place only after the delay.
    tap(*gm().rightIndicatorButtons[0]);
    EXPECT_TRUE(rules().rightIndicator);
    advance(0.12f);
    EXPECT_TRUE(gm().rightIndicatorButtons[1]->activeSelf());

    stay("FinalPoint", 0.5f);  // the bar shows at a quarter
    exit("FinalPoint");
    Slider& bar = *hit().finishBar;
    touchFrame([](Input&) {});
    // The drag starts 200 to the left of the bar's centre and moves in five steps of 80, ending
    // 200 to the right of it. A slider that followed the finger would be carried up along the way.
    const glm::vec2 left = centreOf(bar.gameObject()) - glm::vec2(200, 0);
    touchFrame([&](Input& in) { in.touchDown(2, left); });
    for (int i = 1; i <= 5; ++i) touchFrame([&](Input& in) { in.touchMove(2, left + glm::vec2(80.0f * i, 0)); });
    touchFrame([&](Input& in) { in.touchUp(2, left + glm::vec2(400, 0)); });
    EXPECT_LT(bar.value, 0.25f) << "only the car fills it; out of the spot it drains";
}

}  // namespace
}  // namespace blinker

namespace blinker {
namespace {

TEST_F(ParkingTouchTest, DesktopKeysPressTheButtonsTheyName) {
    load(0);
    // The release gets a frame of its own, so pressing the same key again counts as a new press.
    auto press = [this](Key key) {
        touchFrame([key](Input& in) { in.keyDown(key); });
        touchFrame([key](Input& in) { in.keyUp(key); });
    };
    press(Key::Enter);
    EXPECT_TRUE(car().engineRunning()) << "Enter: the engine-start button, engine and all";
    // The same key now acts on the seat belt button, because the engine start button has gone.
    press(Key::Enter);
    EXPECT_TRUE(gm().drivingControls->activeSelf());
    press(Key::Digit2);
    EXPECT_TRUE(rules().rightIndicator);
    // Lets the on button give way to the off button, so that the next Digit2 meets the off button.
    advance(0.12f);
    press(Key::Digit2);
    EXPECT_FALSE(rules().rightIndicator) << "the second press is the off-button";
    press(Key::Digit1);
    EXPECT_TRUE(rules().leftIndicator);
    press(Key::R);
    EXPECT_EQ(car().gear(), Gear::Reverse);
    EXPECT_TRUE(gm().reverseHighlight->activeSelf());
    press(Key::R);
    EXPECT_EQ(car().gear(), Gear::Drive);
    press(Key::Escape);
    EXPECT_TRUE(gm().pausePanel->activeSelf());
    press(Key::Escape);
    EXPECT_FALSE(gm().pausePanel->activeSelf());
}

// The pause, win and fail panels as the menus: arrows move the focus, Enter presses, Escape goes back.
TEST_F(ParkingTouchTest, ThePanelsTakeArrowsEnterAndEscape) {
    struct Case {
        const char* name;
        // A member pointer and not an object, because each case loads the scene again and the
        // panel has to be looked up on the controller of that load.
        Ref<GameObject> ParkingController::*panel;
        std::vector<Key> keys;
        const char* focused;  // before the last key
        enum { Resumed, Retried, Home } after;
    };
    // The first Down lands on a panel's first choice: one Down gives Next on the win panel and
    // Retry on the fail panel. On the pause panel two give Retry and three give Home.
    const Case cases[] = {
        {"pause, back resumes",
         &ParkingController::pausePanel,
         {Key::Down, Key::Down, Key::Escape},
         "Retry",
         Case::Resumed},
        {"pause, Enter on home",
         &ParkingController::pausePanel,
         {Key::Down, Key::Down, Key::Down, Key::Enter},
         "Home",
         Case::Home},
        {"win, back goes home", &ParkingController::winPanel, {Key::Down, Key::Escape}, "Next", Case::Home},
        {"fail, Enter on retry", &ParkingController::failPanel, {Key::Down, Key::Enter}, "Retry", Case::Retried},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(0);
        // The interstitial the last case's pause panel asked for came up after it: closed, as a player closes it.
        if (auto* house = dynamic_cast<HouseAds*>(AdService::instance().backend())) house->closeCard();
        engine().service<Input>().setWindowSize(1280, 720);
        GameObject& panel = *(gm().*c.panel);
        // Pause is opened by its key, as in play; the win and fail panels are simply switched on,
        // which spares the test from playing a level to its end.
        if (c.panel == &ParkingController::pausePanel)
            tapKey(Key::Escape);
        else
            panel.setActive(true);
        for (int i = 0; i < 25; ++i) inputFrame();  // the panel settles on the screen
        ASSERT_TRUE(panel.activeSelf());
        // Sends every key but the last, so the focus can be checked before the key that acts.
        // Writing k + 1 avoids subtracting from an unsigned size.
        for (std::size_t k = 0; k + 1 < c.keys.size(); ++k) tapKey(c.keys[k]);
        const Component* focused = engine().scene()->system<UiSystem>().focused();
        EXPECT_EQ(focused ? focused->gameObject().name() : "(none)", c.focused);
        // Taken before the last key: a resumed level must still have this controller, and the
        // other outcomes hand it to expectFreshScene for comparison.
        const Ref<ParkingController> asked = ParkingController::instance;
        tapKey(c.keys.back());
        // Only resuming closes the panel. Retry and home leave it up while the change is pending,
        // and only retry shows the loading panel.
        EXPECT_EQ(panel.activeSelf(), c.after != Case::Resumed);
        EXPECT_EQ(gm().loadingPanel->activeSelf(), c.after == Case::Retried);
        advance(3.1f);
        EXPECT_EQ(engine().scene()->number(), c.after == Case::Home ? 1 : 2);
        if (c.after == Case::Resumed) {
            EXPECT_EQ(ParkingController::instance.get(), asked.get()) << "resumed: the level goes on";
        } else {
            expectFreshScene(engine(), asked, c.after == Case::Home ? 1 : 2);
        }
    }
}

// Arrows on the pause panel move its focus; they do not drive the car under it.
TEST_F(ParkingTouchTest, ArrowsOnThePausePanelLeaveTheCarAlone) {
    load(0);
    engine().service<Input>().setWindowSize(1280, 720);
    gm().engineStartPressed();
    gm().seatBeltPressed();
    inputFrame([](Input& in) { in.keyDown(Key::Up); });
    // Shows that the key reaches the car before the pause, so the zeros measured later mean it was
    // held back and not that it never worked.
    EXPECT_EQ(car().driverInput().throttle, 1.0f) << "while driving, Up is the throttle";
    inputFrame([](Input& in) { in.keyUp(Key::Up); });
    tapKey(Key::Escape);
    for (int i = 0; i < 25; ++i) inputFrame();  // the panel settles on the screen
    ASSERT_TRUE(gm().pausePanel->activeSelf());
    for (Key key : {Key::Up, Key::Down, Key::Right, Key::Space}) {
        inputFrame([key](Input& in) { in.keyDown(key); });
        // Holds the key for 30 frames, so an input that built up gradually would show as well.
        for (int i = 0; i < 30; ++i) inputFrame();
        const DriverInput in = car().driverInput();
        // steer is signed, so its magnitude is added; a negative value could otherwise cancel one
        // of the others.
        EXPECT_EQ(in.throttle + in.brake + in.handbrake + std::fabs(in.steer), 0.0f) << "key " << static_cast<int>(key);
        inputFrame([key](Input& in) { in.keyUp(key); });
    }
}

}  // namespace
}  // namespace blinker

#include "scenes/BlinkingMark.h"

namespace blinker {
namespace {

TEST_F(CarSignalsTest, TheIndicatorMarkBlinksWhileItShows) {
    load(0);
    gm().seatBeltPressed();  // the marks show with the driving controls
    gm().setLeftIndicatorFlag();
    gm().leftIndicatorOn();
    advance(0.12f);
    // The mark comes up about 0.1 s after the press, so the three checks fall roughly 0.02, 0.42
    // and 0.82 s into its blinking: lit, dark, lit.
    BlinkingMark& mark = *gm().leftIndicatorHighlight->getComponent<BlinkingMark>();
    EXPECT_TRUE(mark.lit());
    advance(0.4f);
    EXPECT_FALSE(mark.lit());
    // The dark half lowers the image's alpha and leaves the object active, so activeSelf cannot
    // tell the two halves apart.
    EXPECT_LT(gm().leftIndicatorHighlight->getComponent<UiImage>()->color.a, 0.5f);
    advance(0.4f);
    EXPECT_TRUE(mark.lit());
}

}  // namespace
}  // namespace blinker

#include <functional>

#include "car_controls/IndicatorTick.h"
#include "platform/audio/AudioSource.h"
#include "scenes/ParkingPanels.h"

namespace blinker {
namespace {

TEST_F(CarSignalsTest, TheTickAndTheHudArrowFollowTheLampNotTheFlag) {
    // A well signalled turn puts the lamp out and leaves the flag set: the tick and
    // the arrow over the road go out with the lamp, not at the next press.
    load(0);
    gm().seatBeltPressed();
    AudioSource& sound = *gm().indicatorSound;
    ASSERT_NE(gm().indicatorSoundObject->getComponent<IndicatorTick>(), nullptr);
    BlinkingMark& mark = *gm().rightIndicatorHighlight->getComponent<BlinkingMark>();
    // Advances one frame at a time and compares clips after each one. Over a longer step two swaps
    // would bring the same clip back and go uncounted.
    auto ticksOver = [&](float seconds) {
        int ticks = 0;
        std::string last = sound.clip();
        for (float t = 0; t < seconds; t += Frame) {
            advance(Frame);
            if (sound.clip() != last) ++ticks;  // each tick swaps "tick" and "tock"
            last = sound.clip();
        }
        return ticks;
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        bool flag, lamp;
        // 2 s at one tick every 0.4 s makes 5. The check allows one either way, because the window
        // may open at any point of the blink.
        int ticksIn2s;  // the tick sounds every 0.4 s while the lamp blinks
        bool arrowDrawn;
    };
    // The steps run in order, each from the state the last one left. After the judged turn the
    // flag is still set, so the third step calls only rightIndicatorOn and needs no new flag.
    const Step steps[] = {
        {"right indicator on",
         [&] {
             gm().setRightIndicatorFlag();
             gm().rightIndicatorOn();
         },
         true, true, 5, true},
        {"the turn is judged", [&] { exit("RightIndicator"); }, true, false, 0, false},
        {"on again by its button", [&] { gm().rightIndicatorOn(); }, true, true, 5, true},
        {"off by its button", [&] { gm().rightIndicatorOff(); }, false, false, 0, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        advance(0.12f);
        EXPECT_EQ(rules().rightIndicator, s.flag);
        EXPECT_EQ(chosenCarLampBlinking(Side::Right), s.lamp);
        EXPECT_NEAR(ticksOver(2.0f), s.ticksIn2s, 1);
        // After the judged turn the arrow's object may still be active, so being drawn is read
        // from the mark and the alpha. With the object inactive it is enough that the step expects
        // no arrow.
        if (gm().rightIndicatorHighlight->activeSelf()) {
            EXPECT_EQ(mark.visible(), s.arrowDrawn);
            EXPECT_EQ(gm().rightIndicatorHighlight->getComponent<UiImage>()->color.a > 0.0f, s.arrowDrawn);
        } else {
            EXPECT_FALSE(s.arrowDrawn);
        }
    }
}

}  // namespace
}  // namespace blinker
