// What both driving scenes give a player at the keyboard: the key hint of a
// mode's first drive (once per mode, remembered in the store), a key cap on
// every driving button, the camera view key, and indicator buttons that look
// like the dashboard's indicator lamps rather than like steering arrows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../drift_stunt/DriftStuntSceneSupport.h"
#include "../parking/ParkingSceneSupport.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiWidgets.h"
#include "platform/vehicle/FollowCamera.h"
#include "scenes/FirstDriveHint.h"
#include "scenes/RouteGuide.h"

namespace blinker {
namespace {

/// Both scenes in one fixture: the store carries over from one load to the next, as on a device.
class DrivingHelpTest : public DriftStuntSceneTest {
protected:
    // Gives parking the mode number 0, next to the fixture's Drift and Stunt, so that one int
    // picks the mode in drive() and in the store's record of hints.
    enum Scene2 { Parking = 0 };

    // Brings any mode to the point where the player drives. For parking the level and car go into
    // the store before the scene is loaded, as the scene takes them from there; then engine start
    // and seat belt are pressed directly, in that order, and one frame lets the result show.
    void drive(int mode, int level) {
        if (mode == Parking) {
            store().setInt(keys::ParkingRuleLevels, level);
            store().setInt(keys::Cars, 0);
            loadScene(ParkingSceneNumber, 8192);
            ParkingController::instance->engineStartPressed();
            ParkingController::instance->seatBeltPressed();
            engine().frame(Frame);
        } else {
            loadDriving(mode, level);
        }
    }
    // Each scene has its own controller, so the loaded scene's number decides whose controls are
    // meant. The reference is good only until the next load.
    GameObject& drvCanvas() {
        return *(sceneNumber() == ParkingSceneNumber ? ParkingController::instance->drivingControls
                                                     : gp().drivingControls);
    }
    // If the holder is missing the expectation fails and the sink object is returned, so the test
    // can report and go on instead of following a null pointer.
    GameObject& hintCard() {
        GameObject* holder = drvCanvas().findChild("FirstDriveHint");
        EXPECT_NE(holder, nullptr);
        return holder ? *holder->findChild("Card") : GameObject::sink();
    }
    // Asks for the whole chain of parents: the card counts as hidden whenever the driving controls
    // above it are, even if its own switch is on.
    bool hintShows() { return hintCard().activeInHierarchy(); }
    // Searches by name without asking whether an object is active, so buttons on hidden panels are
    // found too. The first match wins, and null means there is none.
    GameObject* anywhere(const std::string& name) {
        for (const auto& o : engine().scene()->objects())
            if (o->name() == name) return o.get();
        return nullptr;
    }
    FollowCamera& follow() {
        GameObject& rig =
            *(sceneNumber() == ParkingSceneNumber ? ParkingController::instance->chaseCameraRig : gp().chaseCameraRig);
        return *rig.getComponent<FollowCamera>();
    }
};

// The store is shared by all seven steps, which is the point: step two repeats parking and must
// stay silent, while drift shows its hint on level 3 and then not on level 0. The memory belongs
// to the mode, not to the level.
TEST_F(DrivingHelpTest, TheKeyHintShowsAtTheFirstDriveOfEachModeAndNeverAgain) {
    struct Step {
        int mode;
        int level;
        bool shows;
    };
    // mode, level, whether the hint shows: each mode's first drive only, whichever level it is.
    const std::vector<Step> steps = {
        {Parking, 0, true}, {Parking, 0, false}, {Drift, 3, true},  {Parking, 4, false},
        {Stunt, 0, true},   {Drift, 0, false},   {Stunt, 5, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("mode " + std::to_string(s.mode) + " level " + std::to_string(s.level));
        // Only drift and stunt are loaded with their opening still to play, so the check that the
        // controls stay hidden at 3 s is made for them alone.
        if (s.mode != Parking) {
            load(s.mode, s.level);
            // Not during the opening: only once the driving controls show.
            advance(3.0f);
            EXPECT_FALSE(drvCanvas().activeInHierarchy());
            playOpening();
        } else {
            drive(s.mode, s.level);
        }
        ASSERT_TRUE(drvCanvas().activeInHierarchy());
        EXPECT_EQ(hintShows(), s.shows);
        // Read before any time passes, while the card may still be up, so a player who leaves in
        // the middle of the hint has used it up too.
        EXPECT_TRUE(FirstDriveHint::shownBefore(store(), s.mode)) << "remembered at once";
        if (!s.shows) continue;
        const Text& keysLine = *hintCard().findChild("Keys")->getComponent<Text>();
        EXPECT_EQ(keysLine.text, "Arrows / WASD to drive, Space handbrake");
        // The card must still be there after 5 s and be gone after 7.5 s, which leaves its exact
        // duration free between the two.
        advance(5.0f);
        EXPECT_TRUE(hintShows()) << "long enough to read";
        advance(2.5f);
        EXPECT_FALSE(hintShows()) << "then out of the way";
        // A panel over the controls and back (pause, resume) brings no second showing.
        drvCanvas().setActive(false);
        frames(2);
        drvCanvas().setActive(true);
        frames(2);
        EXPECT_FALSE(hintShows());
    }
    // One bit for each mode: three first drives give 0b111, and the four repeated ones have added
    // nothing.
    EXPECT_EQ(store().getInt(keys::DrivingHintsShown), 0b111);
}

// The scenes are loaded but not started, as a cap must be on its button whether or not that button
// shows yet. Partners that replace each other share a key: both left indicator buttons carry 1,
// and ReverseButton and DriveButton both carry R.
TEST_F(DrivingHelpTest, EveryDrivingButtonCarriesItsKeyInEveryMode) {
    struct Case {
        int mode;
        std::vector<std::pair<const char*, const char*>> caps;  // object, the key its cap names
    };
    const std::vector<std::pair<const char*, const char*>> driving = {
        {"DrvLeft", "\u2190 A"},        {"DrvRight", "\u2192 D"},    {"DrvWheel", "\u2190 \u2192 A D"},
        {"DrvThrottle", "\u2191 W"},    {"DrvBrake", "\u2193 S"},    {"DrvHandBrake", "Space"},
        {"LeftIndicatorOn", "1"},       {"LeftIndicatorOff", "1"},   {"RightIndicatorOn", "2"},
        {"RightIndicatorOff", "2"},     {"CameraViewButton", "C"},   {"PauseButton", "Esc"},
        {"EngineStartButton", "Enter"}, {"SeatBeltButton", "Enter"},
    };
    // The order counts: index 0 must stay parking and index 2 stunt, because the extra buttons of
    // those modes are added by index just below.
    std::vector<Case> cases = {{Parking, driving}, {Drift, driving}, {Stunt, driving}};
    cases[0].caps.push_back({"ReverseButton", "R"});
    cases[0].caps.push_back({"DriveButton", "R"});
    cases[2].caps.push_back({"ReagainButton", "R"});
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        if (c.mode == Parking) {
            store().setInt(keys::ParkingRuleLevels, 0);
            loadScene(ParkingSceneNumber, 8192);
        } else {
            load(c.mode, 0);
        }
        for (const auto& [name, key] : c.caps) {
            GameObject* button = anywhere(name);
            // An ASSERT, like the one on the cap, since the lines after it use the pointer.
            ASSERT_NE(button, nullptr) << name;
            GameObject* cap = button->findChild("Key");
            ASSERT_NE(cap, nullptr) << name << " has no key cap";
            EXPECT_EQ(cap->findChild("Text")->getComponent<Text>()->text, key) << name;
        }
    }
}

// Compares rectangles in window pixels: the hint card against every visible control, then against
// the spot where the guidance arrow is drawn. Both the UI boxes and the projection depend on the
// window's size, so everything is worked out again for each width.
TEST_F(DrivingHelpTest, TheFirstDriveHintCoversNoButtonMapSpeedometerOrGuidanceArrowAtDesktopAndPhoneWidths) {
    for (const int mode : {int(Parking), int(Drift), int(Stunt)}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        drive(mode, 0);
        ASSERT_TRUE(hintShows());
        GameObject* guide = anywhere("Guide");
        ASSERT_NE(guide, nullptr) << "every mode is guided";
        const RouteGuide& arrow = *guide->getComponent<RouteGuide>();
        ASSERT_TRUE(arrow.arrowShown);
        const Camera& eye = *arrow.camera->getComponent<Camera>();
        UiSystem& ui = engine().scene()->system<UiSystem>();
        for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1600, 720}}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
            // Lays the UI out for the given size directly, without a real window. The boxes read
            // after it belong to this size, so it must come before any windowBoxOf call.
            ui.layout(width, height);
            const UiBox card = *ui.windowBoxOf(hintCard());
            // Strict comparisons, so boxes that merely touch do not overlap: a card ending at x =
            // 500 and a button starting at 500 give 500 < 500, which is false.
            auto overlaps = [&](const UiBox& b) {
                return card.min.x < b.max.x && b.min.x < card.max.x && card.min.y < b.max.y && b.min.y < card.max.y;
            };
            for (const auto& o : engine().scene()->objects()) {
                if (!o->activeInHierarchy()) continue;
                const bool covered = o->getComponent<Button>() || o->getComponent<DragArea>() ||
                                     o->name() == "MinimapPanel" || o->name() == "Speedometer";
                if (!covered) continue;
                // An object without a box on the window has nothing to be covered and is passed
                // over.
                if (std::optional<UiBox> b = ui.windowBoxOf(*o)) {
                    EXPECT_FALSE(overlaps(*b)) << o->name();
                }
            }
            // The arrow where the camera shows it, with a margin for its size on screen.
            const float aspect = float(width) / float(height);
            const glm::vec4 clip =
                eye.projectionMatrix(aspect) * eye.viewMatrix() * glm::vec4(arrow.arrow->transform().position(), 1.0f);
            // Must hold before the division below: a point behind the camera has a negative w, and
            // dividing by it would mirror the point onto the screen as if it were visible.
            ASSERT_GT(clip.w, 0.0f);
            // From the -1 to 1 range after the division to pixels. y is turned over because it
            // grows upwards in clip space and downwards in the window: at 1280x720 the point (0,
            // 0.5) lands at x = 640, y = 180.
            const glm::vec2 at{(clip.x / clip.w + 1.0f) * 0.5f * width, (1.0f - clip.y / clip.w) * 0.5f * height};
            EXPECT_TRUE(at.x >= 0 && at.x <= width && at.y >= 0 && at.y <= height) << "the arrow shows";
            // The margin makes a square of 120 pixels round the point; an arrow at (640, 180)
            // takes up 580 to 700 across and 120 to 240 down.
            EXPECT_FALSE(overlaps({at - glm::vec2(60.0f), at + glm::vec2(60.0f)}))
                << "the card covers the guidance arrow at (" << at.x << ", " << at.y << ")";
        }
    }
}

// The caps and the highlight are looked up once and used through all the steps, which works
// because the scene is not loaded again in between. Each step builds on the gear the one before it
// left.
TEST_F(DrivingHelpTest, TheRKeyCapSitsOnTheGearButtonRClicksNow) {
    drive(Parking, 0);
    engine().service<Input>().setWindowSize(1280, 720);
    inputFrame();
    GameObject& driveCap = *anywhere("DriveButton")->findChild("Key");
    GameObject& reverseCap = *anywhere("ReverseButton")->findChild("Key");
    GameObject& inReverse = *ParkingController::instance->reverseHighlight;
    struct Step {
        const char* what;
        std::function<void()> act;
        bool reversing;
    };
    // The click in the fourth step is what tells gear from key count. R has been pressed twice by
    // then, so a cap that merely flipped with each press would now be wrong; the third R must lead
    // to drive because the car is in reverse.
    const Step steps[] = {
        {"in drive at the start", [] {}, false},
        {"R: reverse", [&] { tapKey(Key::R); }, true},
        {"R again: drive", [&] { tapKey(Key::R); }, false},
        {"the R button clicked", [&] { anywhere("ReverseButton")->getComponent<Button>()->onClick.invoke(); }, true},
        {"then R: drive, not a second reverse", [&] { tapKey(Key::R); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // The click is invoked directly and brings no frame with it, so this one gives the caps
        // time to follow the gear before they are read.
        inputFrame();
        EXPECT_EQ(inReverse.activeSelf(), step.reversing);
        EXPECT_EQ(reverseCap.activeSelf(), !step.reversing) << "R on the R button while R reverses";
        EXPECT_EQ(driveCap.activeSelf(), step.reversing) << "R on the D button while R drives";
    }
}

// The views go round in a fixed order, chase, near, top-down and back to chase. The pad's Y takes
// the middle step, which shows that key and pad move the same view rather than each keeping its
// own.
TEST_F(DrivingHelpTest, CAndPadYCycleTheCameraViewWhileDrivingInEveryMode) {
    for (const int mode : {int(Parking), int(Drift), int(Stunt)}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        drive(mode, 0);
        engine().service<Input>().setWindowSize(1280, 720);  // laid out, so a panel can take the keys
        inputFrame();
        EXPECT_EQ(follow().view(), CameraView::Chase);
        tapKey(Key::C);
        EXPECT_EQ(follow().view(), CameraView::Near);
        inputFrame([](Input& in) {
            in.padConnected(0);
            in.padButton(0, PadButton::Y, true);
        });
        inputFrame([](Input& in) { in.padButton(0, PadButton::Y, false); });
        EXPECT_EQ(follow().view(), CameraView::TopDown);
        tapKey(Key::C);
        EXPECT_EQ(follow().view(), CameraView::Chase) << "and round again";
        // Under the pause panel the keys are the panel's.
        tapKey(Key::Escape);
        tapKey(Key::C);
        EXPECT_EQ(follow().view(), CameraView::Chase);
        // Closes the pause panel again, so the mode ends as it was before the pause.
        tapKey(Key::Escape);
    }
}

TEST_F(DrivingHelpTest, IndicatorButtonsLookLikeIndicatorLampsNotLikeSteering) {
    for (const int mode : {int(Parking), int(Drift), int(Stunt)}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        drive(mode, 0);
        // The left steering button is the yardstick: the indicator icons must differ from it in
        // shape, and their buttons in colour.
        const UiImage& steer = *anywhere("DrvLeft")->findChild("Icon")->getComponent<UiImage>();
        for (const char* name : {"LeftIndicatorOn", "LeftIndicatorOff", "RightIndicatorOn", "RightIndicatorOff"}) {
            const GameObject& button = *anywhere(name);
            const UiImage& lamp = *button.findChild("Icon")->getComponent<UiImage>();
            EXPECT_EQ(lamp.shape, ImageShape::TurnSignal) << name;
            EXPECT_NE(lamp.shape, steer.shape) << name;
            EXPECT_FALSE(button.getComponent<Button>()->normalColor ==
                         anywhere("DrvLeft")->getComponent<Button>()->normalColor)
                << name << " is not dressed as the steering arrows";
            // rfind with position 0 matches only at the start of the name. Both sides use the same
            // lamp shape, turned by 180 degrees for the left: "LeftIndicatorOff" expects 180 and
            // "RightIndicatorOn" 0.
            EXPECT_FLOAT_EQ(lamp.rotation, std::string(name).rfind("Left", 0) == 0 ? 180.0f : 0.0f) << name;
        }
        // Switched on, the lamp on the button blinks with the car's.
        if (mode == Parking) {
            // In parking the flag is set before the indicator is switched on; drift and stunt need
            // the single call.
            ParkingController::instance->setLeftIndicatorFlag();
            ParkingController::instance->leftIndicatorOn();
        } else {
            gp().leftIndicatorOn();
        }
        advance(0.12f);
        // Once the indicator is on, the Off button has taken the place of the On button, so the
        // blinking lamp is the one on this button.
        GameObject& lit = *anywhere("LeftIndicatorOff");
        ASSERT_TRUE(lit.activeInHierarchy());
        const UiImage& lamp = *lit.findChild("Icon")->getComponent<UiImage>();
        // Each starts at the far end of the alpha range, so the first sample already replaces them
        // and the later ones can only widen the span.
        float brightest = 0.0f, darkest = 1.0f;
        for (int i = 0; i < 50; ++i) {
            frames(1);
            brightest = std::max(brightest, lamp.color.a);
            darkest = std::min(darkest, lamp.color.a);
        }
        // A lamp that does not blink gives the same value for both and fails one of the two
        // checks: steady at 1.0 it is never dark, and steady at 0.4 it never reaches full
        // strength.
        EXPECT_EQ(brightest, 1.0f);
        EXPECT_LT(darkest, 0.5f);
    }
}

}  // namespace
}  // namespace blinker
