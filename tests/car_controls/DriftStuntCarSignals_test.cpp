// Scene 3's car signals: the lamp of each car (no swap of cars 4 and 5 here),
// indicators never both on, brake lamps, and engine start and seat belt.
#include "../drift_stunt/DriftStuntSceneSupport.h"
#include "cars/CatalogueCarLook.h"
#include "platform/animation/Animator.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace blinker {
namespace {

using DriftStuntSignalsTest = DriftStuntSceneTest;

// Walks each car through left on, right on, right off, then left on and off. shown() gives one
// digit per object, 1 for a visible one, so "01" means the first button of the pair has given way
// to the second, and "10" that the pair is back at rest.
TEST_F(DriftStuntSignalsTest, EachCarBlinksItsOwnLampElement) {
    struct Case {
        int car, element;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.car);
        loadDriving(Drift, 0, c.car);
        const IndicatorParameters names = indicatorParametersFor(c.car);
        Animator& left = *gp().leftLamps[c.element]->getComponent<Animator>();
        Animator& right = *gp().rightLamps[c.element]->getComponent<Animator>();
        gp().leftIndicatorOn();
        EXPECT_TRUE(left.getBool(names.left));
        EXPECT_FALSE(right.getBool(names.right));
        EXPECT_TRUE(gp().leftPopup->activeSelf());
        EXPECT_FALSE(gp().rightPopup->activeSelf());
        EXPECT_EQ(shown(gp().leftIndicatorButtons), "01");
        // Pressed while the left side is still on, without switching that off first: this is the
        // step that proves the two sides exclude each other.
        gp().rightIndicatorOn();
        EXPECT_FALSE(left.getBool(names.left)) << "one side on switches the other off";
        EXPECT_TRUE(right.getBool(names.right));
        EXPECT_EQ(shown(gp().leftIndicatorButtons), "10");
        EXPECT_EQ(shown(gp().rightIndicatorButtons), "01");
        gp().rightIndicatorOff();
        EXPECT_FALSE(right.getBool(names.right));
        EXPECT_FALSE(gp().leftPopup->activeSelf() || gp().rightPopup->activeSelf());
        EXPECT_EQ(shown(gp().rightIndicatorButtons), "10");
        // Until now the left side was only ever switched off by the right one. This pair of calls
        // covers its own off switch.
        gp().leftIndicatorOn();
        gp().leftIndicatorOff();
        EXPECT_FALSE(left.getBool(names.left));
        EXPECT_EQ(shown(gp().leftIndicatorButtons), "10");
    }
}

// Car 8 lies past the six cars of the table above. The guard is declared before the load so that
// it spans both the load and the indicator call, and the popup and the buttons must still react
// although no lamp belongs to this car.
TEST_F(DriftStuntSignalsTest, ACarOutsideTheListChangesNoLampButTheButtonsStillSwitch) {
    const ExpectSetupFaults carOutsideTheList;
    loadDriving(Stunt, 0, 8);
    gp().leftIndicatorOn();
    EXPECT_TRUE(gp().leftPopup->activeSelf());
    EXPECT_EQ(shown(gp().leftIndicatorButtons), "01");
}

TEST_F(DriftStuntSignalsTest, BrakeLampsFollowTheBrake) {
    loadDriving(Drift, 0);
    // With no lamps at all, both expected strings would be empty and the test would pass without
    // having checked anything.
    ASSERT_FALSE(gp().brakeLights.empty());
    gp().brakeLightsOn();
    EXPECT_EQ(shown(gp().brakeLights), std::string(gp().brakeLights.size(), '1'));
    gp().brakeLightsOff();
    EXPECT_EQ(shown(gp().brakeLights), std::string(gp().brakeLights.size(), '0'));
}

// Uses load() rather than loadDriving(), as the start sequence itself is under test: the opening
// is played out by hand, 14.05 s being just past its 14 s. Each button must then give way to the
// next, engine start to seat belt and seat belt to the driving controls.
TEST_F(DriftStuntSignalsTest, EngineStartThenSeatBeltStartTheEngineAndShowTheControls) {
    load(Stunt, 0);
    advance(14.05f);
    EXPECT_FALSE(car().engineRunning());
    gp().engineStartPressed();
    gp().playEngineStartSound();
    EXPECT_FALSE(gp().engineStartButton->activeSelf());
    EXPECT_TRUE(gp().seatBeltButton->activeSelf());
    EXPECT_TRUE(car().engineRunning());
    EXPECT_TRUE(gp().engineStartSound->isPlaying());
    gp().seatBeltPressed();
    EXPECT_FALSE(gp().seatBeltButton->activeSelf());
    EXPECT_TRUE(gp().drivingControls->activeSelf());
    EXPECT_FALSE(gp().countdownPanel->activeSelf()) << "stunt levels have no countdown";
}

}  // namespace
}  // namespace blinker

namespace blinker {
namespace {

// One run through a whole stunt level start by keys alone, so the order matters: Enter first means
// the engine and then the belt, and R does nothing until a checkpoint has been passed. A drag of
// 50 on the car's body is the sign that a return has begun.
TEST_F(DriftStuntSignalsTest, DesktopKeysPressTheButtonsTheyName) {
    load(Stunt, 4);
    advance(14.05f);
    tapKey(Key::Enter);
    EXPECT_TRUE(car().engineRunning()) << "Enter: the engine-start button";
    tapKey(Key::Enter);
    EXPECT_TRUE(gp().drivingControls->activeSelf()) << "then the seat belt";
    tapKey(Key::Digit1);
    EXPECT_TRUE(gp().leftPopup->activeSelf());
    tapKey(Key::R);
    EXPECT_NE(body().drag(), 50.0f) << "no return before the first checkpoint: its button is hidden";
    EXPECT_TRUE(gp().drivingControls->activeSelf());
    // Drives the car into the trigger of this name, spelled just as here; the frame after it comes
    // before R is tried again.
    enter("CHeckpointsPass");
    frames(1);
    tapKey(Key::R);
    EXPECT_FALSE(gp().drivingControls->activeSelf()) << "R: the checkpoint return";
    EXPECT_FLOAT_EQ(body().drag(), 50.0f);
    advance(1.1f);
    tapKey(Key::R);
    EXPECT_FALSE(gp().drivingControls->activeSelf()) << "and again";
    tapKey(Key::Escape);
    EXPECT_TRUE(gp().pausePanel->activeSelf());
}

// The pause, win and fail panels work with keys and a pad as the menus do:
// arrows move the focus, Enter / A presses, Escape / B goes back.
class DriftStuntPanelKeysTest : public DriftStuntSceneTest {
protected:
    // The base fixture goes first, because engine() is needed right after it. The pad has to be
    // connected before padB() presses anything on it.
    void SetUp() override {
        DriftStuntSceneTest::SetUp();
        engine().service<Input>().setWindowSize(1280, 720);  // the panels are laid out, as on a screen
        engine().service<Input>().padConnected(0);
    }
    // Down in one frame and up in the next, so that the press is seen as a press and the button is
    // free again for a later one.
    void padB() {
        inputFrame([](Input& in) { in.padButton(0, PadButton::B, true); });
        inputFrame([](Input& in) { in.padButton(0, PadButton::B, false); });
    }
    // With nothing focused it returns "(none)", so a failed comparison prints something readable
    // instead of following a null pointer.
    std::string focusedName() {
        const Component* focused = engine().scene()->system<UiSystem>().focused();
        return focused ? focused->gameObject().name() : std::string("(none)");
    }
};

TEST_F(DriftStuntPanelKeysTest, ThePanelsTakeArrowsEnterAndEscape) {
    // padB comes last and defaults to false, so most rows name just a key and a button. When it is
    // true the key in the row is ignored.
    struct Step {
        Key key;
        const char* focused;  // the focused button after it, or null: not checked
        bool padB = false;    // the pad's B instead of the key
    };
    // The panel is a pointer to a member because the table is built before the scenes are loaded:
    // each case loads its own and looks the panel up in the controller of that moment. closes is
    // tested only when true, so false makes no claim about the panel, whereas loading is compared
    // both ways.
    struct Case {
        const char* name;
        Ref<GameObject> DriftStuntController::*panel;
        std::vector<Step> steps;
        bool closes;   // the last key hid the panel
        bool loading;  // a scene change began
    };
    // The first Down or Tab only brings the focus in, on the first button. In the pause row Down
    // thus gives Resume, then Retry, then Home, and Up goes back to Retry. After closing and
    // reopening the focus is on Resume again, not on the Retry it was left at.
    const Case cases[] = {
        // Escape resumes; Escape opens it again, and Enter presses the focused resume.
        {"pause, back and Enter resume",
         &DriftStuntController::pausePanel,
         {{Key::Down, "Resume"},
          {Key::Down, "Retry"},
          {Key::Down, "Home"},
          {Key::Up, "Retry"},
          {Key::Escape, nullptr},
          {Key::Escape, "Resume"},
          {Key::Enter, nullptr}},
         true,
         false},
        {"pause, Enter on retry",
         &DriftStuntController::pausePanel,
         {{Key::Tab, "Resume"}, {Key::Tab, "Retry"}, {Key::Enter, nullptr}},
         true,
         true},
        {"win, Enter on next",
         &DriftStuntController::winPanel,
         {{Key::Down, "Next"}, {Key::Down, "DoubleReward"}, {Key::Up, "Next"}, {Key::Enter, nullptr}},
         true,
         true},
        {"win, pad B goes home", &DriftStuntController::winPanel, {{Key::Escape, nullptr, true}}, false, true},
        {"fail, Escape goes home",
         &DriftStuntController::failPanel,
         {{Key::Down, "Retry"}, {Key::Down, "Home"}, {Key::Escape, nullptr}},
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh load for every case, since several of them end with a scene change under way.
        loadDriving(Drift, 2);
        GameObject* panel = (gp().*c.panel).get();
        // Pause is opened by its key, as a player would. The win and fail panels are simply
        // switched on, which spares the test from winning or losing a level.
        if (c.panel == &DriftStuntController::pausePanel)
            tapKey(Key::Escape);  // opens it; the same press does not close it
        else
            panel->setActive(true);
        for (int i = 0; i < 25; ++i) inputFrame();  // the panel settles on the screen
        ASSERT_TRUE(panel->activeSelf());
        for (const Step& step : c.steps) {
            step.padB ? padB() : tapKey(step.key);
            if (step.focused) {
                EXPECT_EQ(focusedName(), step.focused);
            }
        }
        if (c.closes) {
            EXPECT_FALSE(panel->activeSelf());
        }
        // Also checked when false: resuming from pause must not start a scene change.
        EXPECT_EQ(gp().loadingPanel->activeSelf(), c.loading);
    }
}

}  // namespace
}  // namespace blinker
