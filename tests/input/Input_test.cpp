/*
 * Feeds raw mouse, touch, key and pad events to an Input and checks what it reports, with no
 * window or scene involved. Each test follows the same cycle: beginFrame opens a frame, events are
 * fed in, and the state is read before the next beginFrame. Press and release edges, movement and
 * the event list belong to the current frame, while held buttons, keys and fingers carry over.
 * Mouse and fingers share one touch list and one primary pointer, and keys and pads both feed the
 * named axes.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Log.h"

using namespace blinker;

namespace {

// Reduces the frame's events to their kinds, so one comparison checks both their number and their
// order; ids and positions are left out.
std::vector<PointerEvent::Kind> kinds(const Input& in) {
    std::vector<PointerEvent::Kind> out;
    for (const PointerEvent& e : in.pointerEvents()) out.push_back(e.kind);
    return out;
}

using K = PointerEvent::Kind;

}  // namespace

TEST(InputPointer, MouseIsOneTouchOnlyWhileItsButtonIsHeld) {
    Input in;
    in.beginFrame();
    in.mouseMove({100, 50});
    EXPECT_EQ(in.touchCount(), 0) << "hovering makes no touch";
    EXPECT_FALSE(in.held());
    EXPECT_EQ(in.pointerPosition(), glm::vec2(100, 50));

    in.beginFrame();
    in.mouseDown({100, 50});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].id, Input::kMouseId);
    EXPECT_TRUE(in.touches()[0].isMouse());
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    EXPECT_TRUE(in.held() && in.pressedThisFrame());

    in.beginFrame();
    // No event was fed: beginFrame alone turns Began into Stationary and ends the press edge.
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
    EXPECT_FALSE(in.pressedThisFrame());
    in.mouseMove({130, 40});
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    // From (100, 50) to (130, 40) gives (30, -10); y grows downwards in pointer positions, so
    // moving up is negative here.
    EXPECT_EQ(in.touches()[0].delta, glm::vec2(30, -10));
    EXPECT_EQ(in.pointerPosition(), glm::vec2(130, 40));

    in.beginFrame();
    in.mouseUp({140, 40});
    ASSERT_EQ(in.touchCount(), 1) << "an ended touch stays for its frame";
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(in.releasedThisFrame());
    EXPECT_FALSE(in.held());
    // The button came up 10 units from the last position, yet the frame lists one Up and no Move;
    // code that follows movement has to read the position of the Up as well.
    EXPECT_EQ(kinds(in), (std::vector<K>{K::Up}));

    in.beginFrame();
    // An ended touch lasts until the next beginFrame, so a reader has exactly that one frame to
    // see it.
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(in.releasedThisFrame());
}

TEST(InputPointer, PrimaryPointerEdgesFollowTheFirstDownAndTheLastUp) {
    Input in;
    in.beginFrame();
    in.touchDown(1, {10, 10});
    EXPECT_TRUE(in.pressedThisFrame());

    in.beginFrame();
    in.touchDown(2, {500, 300});
    EXPECT_FALSE(in.pressedThisFrame()) << "a second finger is no new press";
    EXPECT_EQ(in.pointerPosition(), glm::vec2(10, 10)) << "the oldest finger is the pointer";

    in.beginFrame();
    in.touchUp(1, {10, 10});
    EXPECT_FALSE(in.releasedThisFrame()) << "another finger is still down";
    EXPECT_TRUE(in.held());
    EXPECT_EQ(in.pointerPosition(), glm::vec2(500, 300)) << "the pointer passes to the finger left";

    in.beginFrame();
    in.touchUp(2, {520, 300});
    EXPECT_TRUE(in.releasedThisFrame());
    EXPECT_FALSE(in.held());
    // With no finger left, the pointer stays where the last one was lifted, at 520 and not at its
    // earlier 500.
    EXPECT_EQ(in.pointerPosition(), glm::vec2(520, 300));
}

TEST(InputPointer, ATapInsideOneFrameKeepsItsWholeStory) {
    Input in;
    in.beginFrame();
    // Down, move and up all arrive without a beginFrame between them, as a quick tap does when
    // frames are slow.
    in.touchDown(3, {200, 200});
    in.touchMove(3, {210, 200});
    in.touchUp(3, {212, 200});
    EXPECT_TRUE(in.pressedThisFrame());
    EXPECT_TRUE(in.releasedThisFrame());
    EXPECT_FALSE(in.held());
    ASSERT_NE(in.findTouch(3), nullptr);
    EXPECT_EQ(in.findTouch(3)->phase, TouchPhase::Ended);
    // The delta covers the whole frame, 212 - 200 = 12, and not just the last step of 2. The phase
    // can show only the final state, so the order of what happened is kept in the event list.
    EXPECT_EQ(in.findTouch(3)->delta, glm::vec2(12, 0));
    EXPECT_EQ(kinds(in), (std::vector<K>{K::Down, K::Move, K::Up}));
}

TEST(InputPointer, MouseXReadsThisFramesPointerMovementLikeAMouseAxis) {
    Input in;
    in.beginFrame();
    in.mouseMove({100, 100});
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0.0f) << "the first sighting of the mouse is no movement";

    in.beginFrame();
    in.mouseMove({130, 100});
    // Movements within a frame add up: 100 to 130 to 150 gives 50. In y the mouse goes from 100 to
    // 90, and the axis turns the sign, so it reads +10 before scaling.
    in.mouseMove({150, 90});
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 50 * Input::kPointerAxisScale);
    EXPECT_FLOAT_EQ(in.axis("Mouse Y"), 10 * Input::kPointerAxisScale) << "up is positive";

    in.beginFrame();
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0.0f) << "no movement this frame";

    // A held mouse counts once, not as both a mouse and a touch.
    in.mouseDown({150, 90});
    // The held mouse is also in the touch list; adding both sources would give 40 here and not 20.
    in.mouseMove({170, 90});
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 20 * Input::kPointerAxisScale);
    in.mouseUp({170, 90});

    // Fingers: the primary one moves the axis, a second one does not.
    in.beginFrame();
    in.touchDown(1, {300, 300});
    in.touchDown(2, {900, 300});
    // A new frame puts the two finger downs behind, so the axis reads nothing but the moves that
    // follow.
    in.beginFrame();
    in.touchMove(2, {1000, 300});
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0.0f);
    // The first finger moves from 300 to 270, which is -30. The second finger's 100 in the same
    // frame would turn that into 70 if it counted.
    in.touchMove(1, {270, 300});
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), -30 * Input::kPointerAxisScale);
}

TEST(InputPointer, StrayAndBrokenEventsAreHarmless) {
    Log::get().setEcho(false);
    Input in;
    in.beginFrame();
    in.touchMove(42, {1, 1});
    in.touchUp(42, {1, 1});
    in.touchCancel(42);
    EXPECT_EQ(in.touchCount(), 0) << "an id that never came down does nothing";
    EXPECT_TRUE(in.pointerEvents().empty());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    in.touchDown(1, {50, 60});
    // Neither coordinate is usable. The touch has to survive with finite numbers, because a NaN
    // let in here would spread to the deltas and the axes computed from the position.
    in.touchMove(1, {nan, inf});
    ASSERT_NE(in.findTouch(1), nullptr);
    EXPECT_TRUE(std::isfinite(in.findTouch(1)->position.x));
    EXPECT_TRUE(std::isfinite(in.findTouch(1)->position.y));
    EXPECT_TRUE(std::isfinite(in.axis("Mouse X")));

    // Down again on a held id: the old touch is cancelled before the new one starts.
    in.beginFrame();
    // Finger 1 is still down from the frame before. The Cancel gives the first touch an end, so
    // whoever follows the events does not meet two Downs in a row for one id.
    in.touchDown(1, {400, 400});
    EXPECT_EQ(kinds(in), (std::vector<K>{K::Cancel, K::Down}));
    EXPECT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.findTouch(1)->phase, TouchPhase::Began);

    {
        // Collects the fault lines reported during this block. The unknown name must be reported
        // exactly once as well as read as 0.
        const ExpectSetupFaults unknownAxis;
        EXPECT_FLOAT_EQ(in.axis("Mouse Z"), 0.0f) << "an unknown axis reads 0";
        EXPECT_EQ(unknownAxis.lines().size(), 1u);
    }
    Log::get().take();
}

TEST(InputPointer, CancelAllEndsTouchesAndReleasesKeys) {
    Input in;
    in.beginFrame();
    in.touchDown(1, {10, 10});
    // A finger and the mouse are both down, which makes two touches and so two Cancel events
    // below.
    in.mouseDown({20, 20});
    in.keyDown(Key::W);
    in.beginFrame();
    in.cancelAll();
    EXPECT_EQ(kinds(in), (std::vector<K>{K::Cancel, K::Cancel}));
    // Cancelled touches stay listed for this frame with their flag set, so a reader can tell them
    // from fingers that were lifted normally.
    for (const Touch& t : in.touches()) EXPECT_TRUE(t.cancelled);
    EXPECT_FALSE(in.held());
    // The key gets its release edge as well, so code waiting for the key to come up is not left
    // waiting.
    EXPECT_TRUE(in.keyReleased(Key::W));
    EXPECT_FALSE(in.keyHeld(Key::W));
}

TEST(InputKeys, PressedAndReleasedAreEdgesOfOneFrame) {
    struct Step {
        const char* what;
        bool down, up;                 // events fed this frame, down first
        bool held, pressed, released;  // what reads back
    };
    // Each row is one frame, in order, for the key W.
    const Step steps[] = {
        {"goes down", true, false, true, true, false},
        {"stays down", false, false, true, false, false},
        {"a repeat of a held key is no new press", true, false, true, false, false},
        {"comes up", false, true, false, false, true},
        {"stays up", false, false, false, false, false},
        {"down and up inside one frame", true, true, false, true, true},
        {"an up of a key that is up is nothing", false, true, false, false, false},
    };
    Input in;
    // One Input runs through all the rows, so each starts in the state the row before left behind,
    // and reordering them changes the expected results. In the sixth row W starts up, goes down
    // and comes up in one frame: both edges read true while held is already false.
    for (const Step& s : steps) {
        in.beginFrame();
        if (s.down) in.keyDown(Key::W);
        if (s.up) in.keyUp(Key::W);
        EXPECT_EQ(in.keyHeld(Key::W), s.held) << s.what;
        EXPECT_EQ(in.keyPressed(Key::W), s.pressed) << s.what;
        EXPECT_EQ(in.keyReleased(Key::W), s.released) << s.what;
        EXPECT_FALSE(in.keyHeld(Key::S) || in.keyPressed(Key::S)) << "other keys are untouched: " << s.what;
    }
}

TEST(InputKeys, ArrowsAndWasdMakeTheHorizontalAndVerticalAxes) {
    Input in;
    in.beginFrame();
    in.keyDown(Key::D);
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 1.0f);
    // D gives +1 and Left gives -1, so the sum is 0. The keys come from different sets, which
    // shows that arrows and letters feed the same axis.
    in.keyDown(Key::Left);
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0.0f) << "both ways at once cancel";
    in.keyDown(Key::Up);
    EXPECT_FLOAT_EQ(in.axis("Vertical"), 1.0f);
    // Letting go of D leaves Left alone, and the axis reads -1 within the same frame, as it
    // follows the keys held at that moment.
    in.keyUp(Key::D);
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), -1.0f);
}

TEST(InputGamepad, StickDeadZoneTriggersAndHotPlug) {
    Input in;
    in.beginFrame();
    in.padAxis(7, PadAxis::LeftX, 1.0f);
    in.padButton(7, PadButton::A, true);
    EXPECT_FALSE(in.gamepadConnected());
    EXPECT_EQ(in.leftStick(), glm::vec2(0.0f)) << "a pad that never connected is not read";
    EXPECT_FALSE(in.padHeld(PadButton::A));

    in.padConnected(7);
    EXPECT_TRUE(in.gamepadConnected());
    // Both axes are at 0.1, which makes a push of about 0.14, still under the 0.15 edge.
    in.padAxis(7, PadAxis::LeftX, 0.1f);
    in.padAxis(7, PadAxis::LeftY, 0.1f);
    EXPECT_EQ(in.leftStick(), glm::vec2(0.0f)) << "inside the dead zone";
    in.padAxis(7, PadAxis::LeftX, 0.6f);
    in.padAxis(7, PadAxis::LeftY, 0.0f);
    // 0.45 / 0.85 is about 0.53. Counting from the edge lets the stick start from 0 there without
    // a jump and still reach 1 at full push.
    EXPECT_NEAR(in.leftStick().x, (0.6f - 0.15f) / 0.85f, 1e-5f) << "rescaled from the dead zone's edge";
    in.padAxis(7, PadAxis::LeftX, 1.0f);
    EXPECT_NEAR(in.leftStick().x, 1.0f, 1e-5f);
    EXPECT_NEAR(in.axis("Horizontal"), 1.0f, 1e-5f);
    in.padAxis(7, PadAxis::RightTrigger, 0.03f);
    EXPECT_EQ(in.rightTrigger(), 0.0f);
    // A NaN reads as a released trigger, and the full press after it shows that the bad value
    // leaves no trace.
    in.padAxis(7, PadAxis::RightTrigger, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(in.rightTrigger(), 0.0f);
    in.padAxis(7, PadAxis::RightTrigger, 1.0f);
    EXPECT_NEAR(in.rightTrigger(), 1.0f, 1e-5f);

    in.padButton(7, PadButton::A, true);
    EXPECT_TRUE(in.padHeld(PadButton::A) && in.padPressed(PadButton::A));
    in.beginFrame();
    EXPECT_TRUE(in.padHeld(PadButton::A));
    EXPECT_FALSE(in.padPressed(PadButton::A));

    // Unplugged while A is held: it lets go, with the edge.
    in.padDisconnected(7);
    EXPECT_FALSE(in.gamepadConnected());
    EXPECT_FALSE(in.padHeld(PadButton::A));
    // Losing the pad counts as letting go, so an action that runs until the button's release still
    // ends.
    EXPECT_TRUE(in.padReleased(PadButton::A));
    EXPECT_EQ(in.leftStick(), glm::vec2(0.0f));
    EXPECT_EQ(in.rightTrigger(), 0.0f);
}

TEST(InputGamepad, TwoPadsReadAsOne) {
    Input in;
    in.beginFrame();
    in.padConnected(1);
    in.padConnected(2);
    in.padAxis(1, PadAxis::LeftX, 0.5f);
    in.padAxis(2, PadAxis::LeftX, -0.9f);
    // The choice goes by size, not by sign: -0.9 beats 0.5 and reads as about -0.88 after the dead
    // zone. Adding the two would give about -0.4 and fail this check.
    EXPECT_LT(in.leftStick().x, -0.8f) << "the pad pushed furthest wins";
    in.padButton(1, PadButton::Start, true);
    in.padButton(2, PadButton::Start, true);
    // The new frame clears the press edges, so the release on pad 1 is the one change in it.
    in.beginFrame();
    in.padButton(1, PadButton::Start, false);
    // The pads act as one button: it is held while either pad holds it, and its release edge has
    // to wait until the last pad lets go.
    EXPECT_TRUE(in.padHeld(PadButton::Start)) << "still held on the other pad";
    EXPECT_FALSE(in.padReleased(PadButton::Start));
}
