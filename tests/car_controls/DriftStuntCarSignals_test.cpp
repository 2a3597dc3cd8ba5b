// Scene 3's car signals: the lamp of each car (no swap of cars 4 and 5 here),
// indicators never both on, brake lamps, and engine start and seat belt.
#include "../drift_stunt/DriftStuntSceneSupport.h"
#include "platform/animation/Animator.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/CarLook.h"

namespace blinker {
namespace {

using DriftStuntSignalsTest = DriftStuntSceneTest;

TEST_F(DriftStuntSignalsTest, EachCarBlinksItsOwnLampElement) {
    struct Case {
        int car, element;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.car);
        loadDriving(Drift, 0, c.car);
        const IndicatorParameters names = indicatorParametersFor(c.car);
        Animator& left = *gp().IndicatorLeft[c.element]->getComponent<Animator>();
        Animator& right = *gp().IndicatorRight[c.element]->getComponent<Animator>();
        gp().IndicatorsLeft();
        EXPECT_TRUE(left.getBool(names.left));
        EXPECT_FALSE(right.getBool(names.right));
        EXPECT_TRUE(gp().leftPopup->activeSelf());
        EXPECT_FALSE(gp().RightPopup->activeSelf());
        EXPECT_EQ(shown(gp().LeftIndiButons), "01");
        gp().IndicatorsRight();
        EXPECT_FALSE(left.getBool(names.left)) << "one side on switches the other off";
        EXPECT_TRUE(right.getBool(names.right));
        EXPECT_EQ(shown(gp().LeftIndiButons), "10");
        EXPECT_EQ(shown(gp().RightIndiButons), "01");
        gp().IndicatorsRightFalse();
        EXPECT_FALSE(right.getBool(names.right));
        EXPECT_FALSE(gp().leftPopup->activeSelf() || gp().RightPopup->activeSelf());
        EXPECT_EQ(shown(gp().RightIndiButons), "10");
        gp().IndicatorsLeft();
        gp().IndicatorsLeftFalse();
        EXPECT_FALSE(left.getBool(names.left));
        EXPECT_EQ(shown(gp().LeftIndiButons), "10");
    }
}

TEST_F(DriftStuntSignalsTest, ACarOutsideTheListChangesNoLampButTheButtonsStillSwitch) {
    loadDriving(Stunt, 0, 8);
    gp().IndicatorsLeft();
    EXPECT_TRUE(gp().leftPopup->activeSelf());
    EXPECT_EQ(shown(gp().LeftIndiButons), "01");
}

TEST_F(DriftStuntSignalsTest, BrakeLampsFollowTheBrake) {
    loadDriving(Drift, 0);
    ASSERT_FALSE(gp().BrakeLights.empty());
    gp().BrakeLightssOn();
    EXPECT_EQ(shown(gp().BrakeLights), std::string(gp().BrakeLights.size(), '1'));
    gp().BrakeLightssOff();
    EXPECT_EQ(shown(gp().BrakeLights), std::string(gp().BrakeLights.size(), '0'));
}

TEST_F(DriftStuntSignalsTest, EngineStartThenSeatBeltStartTheEngineAndShowTheControls) {
    load(Stunt, 0);
    advance(14.05f);
    EXPECT_FALSE(car().engineRunning());
    gp().Enginestart();
    gp().EngineStarts();
    EXPECT_FALSE(gp().EngineStart->activeSelf());
    EXPECT_TRUE(gp().SeatBelt->activeSelf());
    EXPECT_TRUE(car().engineRunning());
    EXPECT_TRUE(gp().EngineStartSound->isPlaying());
    gp().Seatbelt();
    EXPECT_FALSE(gp().SeatBelt->activeSelf());
    EXPECT_TRUE(gp().DrvCanvas->activeSelf());
    EXPECT_FALSE(gp().TimerCanvas->activeSelf()) << "stunt levels have no countdown";
}

}  // namespace
}  // namespace blinker

namespace blinker {
namespace {

TEST_F(DriftStuntSignalsTest, DesktopKeysPressTheButtonsTheyName) {
    load(Stunt, 4);
    advance(14.05f);
    tapKey(Key::Enter);
    EXPECT_TRUE(car().engineRunning()) << "Enter: the engine-start button";
    tapKey(Key::Enter);
    EXPECT_TRUE(gp().DrvCanvas->activeSelf()) << "then the seat belt";
    tapKey(Key::Digit1);
    EXPECT_TRUE(gp().leftPopup->activeSelf());
    tapKey(Key::R);
    EXPECT_NE(body().drag(), 50.0f) << "no return before the first checkpoint: its button is hidden";
    EXPECT_TRUE(gp().DrvCanvas->activeSelf());
    enter("CHeckpointsPass");
    frames(1);
    tapKey(Key::R);
    EXPECT_FALSE(gp().DrvCanvas->activeSelf()) << "R: the checkpoint return";
    EXPECT_FLOAT_EQ(body().drag(), 50.0f);
    advance(1.1f);
    tapKey(Key::R);
    EXPECT_FALSE(gp().DrvCanvas->activeSelf()) << "and again";
    tapKey(Key::Escape);
    EXPECT_TRUE(gp().PasuedPanel->activeSelf());
}

// The pause, win and fail panels work with keys and a pad as the menus do:
// arrows move the focus, Enter / A presses, Escape / B goes back.
class DriftStuntPanelKeysTest : public DriftStuntSceneTest {
protected:
    void SetUp() override {
        DriftStuntSceneTest::SetUp();
        engine().service<Input>().setWindowSize(1280, 720);  // the panels are laid out, as on a screen
        engine().service<Input>().padConnected(0);
    }
    void padB() {
        inputFrame([](Input& in) { in.padButton(0, PadButton::B, true); });
        inputFrame([](Input& in) { in.padButton(0, PadButton::B, false); });
    }
    std::string focusedName() {
        const Component* focused = engine().scene()->system<UiSystem>().focused();
        return focused ? focused->gameObject().name() : std::string("(none)");
    }
};

TEST_F(DriftStuntPanelKeysTest, ThePanelsTakeArrowsEnterAndEscape) {
    struct Step {
        Key key;
        const char* focused;  // the focused button after it, or null: not checked
        bool padB = false;    // the pad's B instead of the key
    };
    struct Case {
        const char* name;
        Ref<GameObject> GamePlay2::*panel;
        std::vector<Step> steps;
        bool closes;   // the last key hid the panel
        bool loading;  // a scene change began
    };
    const Case cases[] = {
        // Escape resumes; Escape opens it again, and Enter presses the focused resume.
        {"pause, back and Enter resume", &GamePlay2::PasuedPanel,
         {{Key::Down, "Resume"}, {Key::Down, "Retry"}, {Key::Down, "Home"}, {Key::Up, "Retry"}, {Key::Escape, nullptr},
          {Key::Escape, "Resume"}, {Key::Enter, nullptr}},
         true, false},
        {"pause, Enter on retry", &GamePlay2::PasuedPanel,
         {{Key::Tab, "Resume"}, {Key::Tab, "Retry"}, {Key::Enter, nullptr}}, true, true},
        {"win, Enter on next", &GamePlay2::WinPanel,
         {{Key::Down, "Next"}, {Key::Down, "DoubleReward"}, {Key::Up, "Next"}, {Key::Enter, nullptr}}, true, true},
        {"win, pad B goes home", &GamePlay2::WinPanel, {{Key::Escape, nullptr, true}}, false, true},
        {"fail, Escape goes home", &GamePlay2::FailPanel,
         {{Key::Down, "Retry"}, {Key::Down, "Home"}, {Key::Escape, nullptr}}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadDriving(Drift, 2);
        GameObject* panel = (gp().*c.panel).get();
        if (c.panel == &GamePlay2::PasuedPanel) tapKey(Key::Escape);  // opens it; the same press does not close it
        else panel->setActive(true);
        for (int i = 0; i < 25; ++i) inputFrame();  // the panel settles on the screen
        ASSERT_TRUE(panel->activeSelf());
        for (const Step& step : c.steps) {
            step.padB ? padB() : tapKey(step.key);
            if (step.focused) { EXPECT_EQ(focusedName(), step.focused); }
        }
        if (c.closes) { EXPECT_FALSE(panel->activeSelf()); }
        EXPECT_EQ(gp().LoadingPanel->activeSelf(), c.loading);
    }
}

}  // namespace
}  // namespace blinker
