// Scene 3's car signals: the lamp of each car (no swap of cars 4 and 5 here),
// indicators never both on, brake lamps, and engine start and seat belt.
#include "DriftStuntSceneSupport.h"
#include "platform/animation/Animator.h"
#include "platform/input/Input.h"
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
        // The animator flag that a lamp blinks by is named per car, so the names come from the
        // same car number as the element. With a wrong pair the handler could run and the test
        // would read a flag nobody set.
        const IndicatorParameters names = indicatorParametersFor(c.car);
        Animator& left = *gp().IndicatorLeft[c.element]->getComponent<Animator>();
        Animator& right = *gp().IndicatorRight[c.element]->getComponent<Animator>();
        gp().IndicatorsLeft();
        EXPECT_TRUE(left.getBool(names.left));
        EXPECT_FALSE(right.getBool(names.right));
        EXPECT_TRUE(gp().leftPopup->activeSelf());
        EXPECT_FALSE(gp().RightPopup->activeSelf());
        // One digit per object in list order, 1 for active: "01" is the pair's second picture
        // showing, the lit state, and "10" is the first, the unlit one.
        EXPECT_EQ(shown(gp().LeftIndiButons), "01");
        // The left side is still on here, with no call to switch it off, so the right handler
        // itself has to clear the left flag and turn the left button back to "10".
        gp().IndicatorsRight();
        EXPECT_FALSE(left.getBool(names.left)) << "one side on switches the other off";
        EXPECT_TRUE(right.getBool(names.right));
        EXPECT_EQ(shown(gp().LeftIndiButons), "10");
        EXPECT_EQ(shown(gp().RightIndiButons), "01");
        gp().IndicatorsRightFalse();
        EXPECT_FALSE(right.getBool(names.right));
        EXPECT_FALSE(gp().leftPopup->activeSelf() || gp().RightPopup->activeSelf());
        EXPECT_EQ(shown(gp().RightIndiButons), "10");
        // So far the left side went off through the right handler. Switching it on again tests its
        // own off handler too.
        gp().IndicatorsLeft();
        gp().IndicatorsLeftFalse();
        EXPECT_FALSE(left.getBool(names.left));
        EXPECT_EQ(shown(gp().LeftIndiButons), "10");
    }
}

TEST_F(DriftStuntSignalsTest, ACarOutsideTheListChangesNoLampButTheButtonsStillSwitch) {
    // Car 8 lies past the 0 to 5 of the lamp test above. The popup and the button pair must still
    // switch, so neither may depend on a lamp being found.
    loadDriving(Stunt, 0, 8);
    gp().IndicatorsLeft();
    EXPECT_TRUE(gp().leftPopup->activeSelf());
    EXPECT_EQ(shown(gp().LeftIndiButons), "01");
}

TEST_F(DriftStuntSignalsTest, BrakeLampsFollowTheBrake) {
    loadDriving(Drift, 0);
    // With an empty list both comparisons below would match "" with "" and pass without a lamp
    // being looked at.
    ASSERT_FALSE(gp().BrakeLights.empty());
    gp().BrakeLightssOn();
    EXPECT_EQ(shown(gp().BrakeLights), std::string(gp().BrakeLights.size(), '1'));
    gp().BrakeLightssOff();
    EXPECT_EQ(shown(gp().BrakeLights), std::string(gp().BrakeLights.size(), '0'));
}

TEST_F(DriftStuntSignalsTest, EngineStartThenSeatBeltStartTheEngineAndShowTheControls) {
    load(Stunt, 0);
    // Waits the opening out by time instead of using loadDriving, which would press engine start
    // and seat belt itself and leave nothing to observe.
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
    // A press takes two frames, the key going down in the first and up in the second, so the two
    // Enter presses below count as separate ones.
    auto press = [this](Key key) {
        for (bool down : {true, false}) {
            Input& input = engine().service<Input>();
            input.beginFrame();
            down ? input.keyDown(key) : input.keyUp(key);
            engine().frame(Frame);
        }
    };
    press(Key::Enter);
    EXPECT_TRUE(car().engineRunning()) << "Enter: the engine-start button";
    press(Key::Enter);
    EXPECT_TRUE(gp().DrvCanvas->activeSelf()) << "then the seat belt";
    press(Key::Digit1);
    EXPECT_TRUE(gp().leftPopup->activeSelf());
    press(Key::R);
    // A drag of 50 is the mark of a return in progress: it must be absent here and present after
    // the same key once the checkpoint has been entered.
    EXPECT_NE(body().drag(), 50.0f) << "no return before the first checkpoint: its button is hidden";
    EXPECT_TRUE(gp().DrvCanvas->activeSelf());
    enter("CHeckpointsPass");
    // The checkpoint's trigger gets a frame to take effect before R is pressed, because the key
    // works through a button that must be showing.
    frames(1);
    press(Key::R);
    EXPECT_FALSE(gp().DrvCanvas->activeSelf()) << "R: the checkpoint return";
    EXPECT_FLOAT_EQ(body().drag(), 50.0f);
    advance(1.1f);
    press(Key::R);
    EXPECT_FALSE(gp().DrvCanvas->activeSelf()) << "and again";
    press(Key::Escape);
    EXPECT_TRUE(gp().PasuedPanel->activeSelf());
}

}  // namespace
}  // namespace blinker
