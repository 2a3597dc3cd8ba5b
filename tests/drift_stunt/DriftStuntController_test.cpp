// Scene 3's level controller: the set-up per mode, level, car and device, the
// opening sequence's timeline, the panels' buttons and their delayed scene
// loads, and stored values out of range.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>

#include "../scenes/FreshScene.h"
#include "../scenes/PaperConfettiCheck.h"
#include "DriftStuntSceneSupport.h"
#include "ads/TopBannerSwap.h"
#include "platform/animation/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/UiWidgets.h"
#include "platform/vehicle/VehicleSettings.h"

namespace blinker {
namespace {

using GamePlay2Test = DriftStuntSceneTest;

// Loads the scene once per row and compares the whole set-up straight after the start, before the
// opening has run. The mode picks the judge, the vehicle preset, the level list and the start
// markers; single levels add exceptions, such as stunt level 4's heavier car or the last level's
// own button.
TEST_F(GamePlay2Test, EachModeAndLevelSetsUpItsJudgesLevelMarkerAndExtras) {
    struct Case {
        int mode, level, car;
        int preset;
        float mass0;       // mass of car 0's body after start
        bool pressed0;     // its down force set to 100
        bool finalButton;  // NextBtnFinal instead of NextBtn
        bool stuntHide;    // StuntHide still shown
    };
    const Case cases[] = {
        {1, 0, 0, 2, 1350, false, false, true}, {1, 9, 0, 2, 1350, false, true, true},
        {2, 0, 0, 4, 1400, false, false, true}, {2, 1, 0, 4, 1400, false, false, false},  // level 1 hides StuntHide
        {2, 4, 0, 4, 2000, true, false, true},  // level 4: heavier and pressed down
        {2, 9, 0, 4, 1400, false, true, true},  {0, 3, 0, 4, 1400, false, false, true},  // any mode but 1 is stunt
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level);
        load(c.mode, c.level, c.car);
        // Mode 1 alone means drift. The row with mode 0 pins down that any other value falls to
        // the stunt side instead of leaving the scene without a judge.
        const bool driftMode = c.mode == 1;
        EXPECT_EQ(engine().service<VehicleSettings>().presetIndex(), c.preset);
        // Checked on every car in the list, not just the one driven: each carries both judges, and
        // exactly one of them may be enabled.
        for (const Ref<GameObject>& car : gp().cars.items()) {
            EXPECT_EQ(car->getComponent<DriftJudge>()->enabled(), driftMode);
            EXPECT_EQ(car->getComponent<StuntJudge>()->enabled(), !driftMode);
        }
        const RefList<GameObject>& levels = driftMode ? gp().driftLevelObjects : gp().stuntLevelObjects;
        // The expected text has a single 1 at the level's index, so level 4 gives 0000100000. The
        // other mode's list must be all zeros, or two levels would stand in the scene at once.
        EXPECT_EQ(shown(levels), std::string(10, '0').replace(c.level, 1, "1"));
        EXPECT_EQ(shown(driftMode ? gp().stuntLevelObjects : gp().driftLevelObjects), std::string(10, '0'));
        const GameObject& marker = *(driftMode ? gp().driftStartMarkers : gp().stuntStartMarkers)[c.level];
        EXPECT_LT(distance(carObject(), marker), 0.5f);
        EXPECT_FLOAT_EQ(gp().cars[0]->getComponent<Rigidbody>()->mass(), c.mass0);
        const float downForce = gp().cars[0]->getComponent<CarController>()->downForce();
        // Where no down force is set, the car's own setting is the reference and not a number, so
        // retuning the car does not break this test.
        if (c.pressed0)
            EXPECT_FLOAT_EQ(downForce, 100.0f);
        else
            EXPECT_FLOAT_EQ(downForce, gp().cars[0]->getComponent<CarController>()->settings().downForce)
                << "the car's own";
        // The two buttons exclude each other: level 9, the last, offers the final one and the
        // other levels in the table the ordinary one.
        EXPECT_EQ(gp().nextButton->activeSelf(), !c.finalButton);
        EXPECT_EQ(gp().finalButton->activeSelf(), c.finalButton);
        EXPECT_EQ(gp().stuntHiddenObject->activeSelf(), c.stuntHide);
        EXPECT_EQ(gp().driftScorePanel->activeSelf(), false);
        EXPECT_EQ(shown(gp().driftRewardTexts), driftMode ? "111" : "000");
        const VehicleSettings& vehicle = engine().service<VehicleSettings>();
        EXPECT_TRUE(vehicle.autoGear && vehicle.autoReverse && vehicle.runEngineAtStart);
    }
}

// Uses stunt level 4, the one that changes car 0 in the table above, but with car 3 driving.
// Neither the 2000 mass nor the down force of 100 may reach car 3, and car 0, which is not driven,
// gets neither the 1400 nor the 2000.
TEST_F(GamePlay2Test, OtherCarsKeepTheirOwnMassAndDownForce) {
    load(Stunt, 4, 3);
    GameObject& other = *gp().cars[3];
    EXPECT_NE(other.getComponent<Rigidbody>()->mass(), 2000.0f);
    EXPECT_FLOAT_EQ(other.getComponent<CarController>()->downForce(),
                    other.getComponent<CarController>()->settings().downForce);
    const float car0 = gp().cars[0]->getComponent<Rigidbody>()->mass();
    EXPECT_TRUE(car0 != 1400.0f && car0 != 2000.0f) << "car 0's mass changes only when car 0 drives";
}

// The limit is inclusive: 4096 MB gets quality 2, fog and a view of 300, while one megabyte less
// drops to quality 0, no fog and 250. Both modes are covered, so the choice depends on memory and
// not on the mode.
TEST_F(GamePlay2Test, QualityFogAndViewDistanceFollowTheDeviceMemory) {
    struct Case {
        int mode, level, memoryMB, quality;
        bool fog;
        float farClip;
    };
    const Case cases[] = {
        {1, 0, 4096, 2, true, 300},
        {1, 0, 4095, 0, false, 250},
        {2, 5, 4096, 2, true, 300},
        {2, 12, 4095, 0, false, 250},  // a level past the list still gets its graphics
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memoryMB);
        // Filled only for the level past the list, whose load is expected to report faults. Being
        // declared out here, it lives from before the load to the end of the pass; a local inside
        // the if would be gone before the load began.
        std::optional<ExpectSetupFaults> pastTheList;
        if (c.level >= 10) pastTheList.emplace();
        load(c.mode, c.level, 0, c.memoryMB);
        EXPECT_EQ(engine().service<GraphicsSettings>().quality(), c.quality);
        EXPECT_EQ(RenderSettings::of(*engine().scene()).fog, c.fog);
        EXPECT_FLOAT_EQ(gp().chaseCamera->getComponent<Camera>()->farClipPlane(), c.farClip);
    }
}

TEST_F(GamePlay2Test, TheOpeningRunsItsStepsOnTimeAndEndsWithTheEngineStartButton) {
    load(Drift, 0, 2);
    // Each row: the moment after the scene's first frame, and what shows then.
    struct Row {
        // Measured from the start of the opening and not from the row before, so the rows must
        // stay in rising order.
        float at;
        const char* camera1;  // "1" shown, "0" hidden
        const char* camera2;
        bool fadeIn, fadeOut, drvCamera, engineStart;
        bool hud;  // the driving HUD (drift points, hint, pause): not under the wide-screen bars
    };
    const Row rows[] = {
        {0.1f, "1", "0", false, false, false, false, false},
        {1.6f, "1", "0", true, false, false, false, false},   // step 1 at 1.5 s
        {2.6f, "0", "1", false, true, false, false, false},   // step 2 at 2.5 s
        {4.6f, "0", "1", false, false, false, false, false},  // step 3 at 4.5 s
        {6.6f, "0", "1", true, false, false, false, false},   // step 4 at 6.5 s
        {7.6f, "0", "0", true, false, true, false, false},    // step 5 at 7.5 s
        {8.1f, "0", "0", false, true, true, false, false},    // step 6 at 8 s
        {13.4f, "0", "0", false, true, true, false, false},   // the bars still leaving
        {13.6f, "0", "0", false, true, true, false, true},    // step 9 at 13.5 s: the overlays are gone
        {14.1f, "0", "0", false, true, true, true, true},     // step 10 at 14 s
    };
    // The HUD is looked up once, before any time passes, and the pointers are used for all rows;
    // this works because the opening stays within the same loaded scene.
    const GameObject* hudCanvas = engine().scene()->find("HudCanvas");
    ASSERT_NE(hudCanvas, nullptr);
    const GameObject* hud = hudCanvas->findChild("HudGroup");
    ASSERT_NE(hud, nullptr);
    // Read before the clock moves, since the throttle belongs to the first shot and is back at
    // zero by 1.6 s.
    EXPECT_NEAR(car().driverInput().throttle, 0.17f, 1e-6) << "car 2's throttle of the first shot";
    float now = 0.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.at);
        // The helper takes a duration while the rows hold absolute times, so only the difference
        // is run: from the row at 0.1 to the one at 1.6 that is 1.5 s.
        advance(row.at - now);
        now = row.at;
        EXPECT_EQ(shown(gp().openingShot1), row.camera1);
        EXPECT_EQ(shown(gp().openingShot2), row.camera2);
        EXPECT_EQ(gp().fadeIn->activeSelf(), row.fadeIn);
        EXPECT_EQ(gp().fadeOut->activeSelf(), row.fadeOut);
        EXPECT_EQ(gp().chaseCameraRig->activeSelf(), row.drvCamera);
        EXPECT_EQ(gp().engineStartButton->activeSelf(), row.engineStart);
        // Asks for visibility through the parents too, so the group counts as hidden also when an
        // object above it is switched off.
        EXPECT_EQ(hud->activeInHierarchy(), row.hud);
        // Between the first shot and the switch to the driving camera the throttle must be
        // released; from 7.5 s on the handbrake holds the car. The row at 0.1 s comes before both
        // and checks neither.
        if (row.at > 1.5f && row.at < 7.5f) {
            EXPECT_FLOAT_EQ(car().driverInput().throttle, 0.0f);
        }
        if (row.at > 7.5f) {
            EXPECT_FLOAT_EQ(car().driverInput().handbrake, 1.0f);
        }
    }
}

// Goes with the timeline test above but looks at values that a shown or hidden flag cannot tell:
// where the camera stands, whether the engine runs and whether the overlays' animators are on. The
// stops add up to 8.05, 11, 12.05 and 13.55 s, three of them just after a step and one in the
// middle of the ease.
TEST_F(GamePlay2Test, TheOpeningsCameraJumpsEasesBackStopsTheEngineAndClearsTheOverlays) {
    load(Drift, 0, 5);
    EXPECT_NEAR(car().driverInput().throttle, 0.2f, 1e-6) << "car 5's throttle";
    EXPECT_TRUE(car().engineRunning()) << "the engine runs from the creation";
    advance(8.05f);
    Transform& lens = gp().chaseCamera->transform();
    // To the place drift level 0's look gives its swing in (each level flies its own).
    const glm::vec3 jump{9, 3, 6};
    EXPECT_EQ(gp().chaseShotPlace, jump);
    EXPECT_LT(glm::length(lens.localPosition() - jump), 1e-3f) << "step 6 jumps";
    advance(2.95f);  // 11: halfway through step 7's 2 s ease back
    // The jump is about 11.2 units long, so halfway the lens must be more than 0.5 from its rest
    // place and less than about 10.7. The wide margins only ask that it is under way and leave the
    // shape of the easing open.
    EXPECT_GT(glm::length(lens.localPosition()), 0.5f);
    EXPECT_LT(glm::length(lens.localPosition()), glm::length(jump) - 0.5f);
    advance(1.05f);  // 12.05: step 8
    // Local zero is the lens's rest place relative to its parent; from here on the rig alone
    // decides where the camera is.
    EXPECT_LT(glm::length(lens.localPosition()), 1e-3f);
    EXPECT_TRUE(gp().fadeUp->getComponent<Animator>()->enabled());
    EXPECT_TRUE(gp().fadeDown->getComponent<Animator>()->enabled());
    EXPECT_FALSE(car().engineRunning()) << "step 8 stops the engine";
    EXPECT_TRUE(gp().openingFade->activeSelf());
    advance(1.5f);  // 13.55: step 9
    EXPECT_FALSE(gp().openingFade->activeSelf());
    // The handler is called directly at 13.55 s, before its button comes up at 14 s. It has to
    // restart the engine that step 8 stopped.
    gp().engineStartPressed();
    EXPECT_TRUE(car().engineRunning());
}

// Dusk and hills come from the level and vary independently: drift 8 has both, stunt 1 has hills
// by day, drift 0 and 7 have neither. The checks use ranges instead of exact colours, so a level's
// look can be adjusted without touching the test.
TEST_F(GamePlay2Test, ALevelIsLitByItsFilesLightAndItsHillsAreSolid) {
    struct Case {
        int mode, level;
        bool dusk;
        bool hills;  // the level's file has hills at its edge
    };
    const Case cases[] = {
        {Drift, 8, true, true}, {Drift, 0, false, false}, {Drift, 7, false, false}, {Stunt, 1, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.mode == Drift ? "drift " : "stunt ") + std::to_string(c.level));
        load(c.mode, c.level);
        Scene& scene = *engine().scene();
        const Light& sun = *scene.find("Sun")->getComponent<Light>();
        const RenderSettings& look = RenderSettings::of(scene);
        if (c.dusk) {
            // The light points downwards, so y is negative, and the nearer it is to zero the lower
            // the sun stands. For a unit direction -0.25 is roughly 14 degrees above the horizon,
            // and the day's -0.7 roughly 44.
            EXPECT_LT(sun.direction().y, 0.0f);
            EXPECT_GT(sun.direction().y, -0.25f) << "a low sun";
            EXPECT_GT(sun.colour.r, 1.5f * sun.colour.b) << "an orange one";
            EXPECT_LT(look.skyColour.b, 0.5f) << "a darker sky";
            EXPECT_LT(look.fogColour.g, 0.5f);
        } else {
            EXPECT_LT(sun.direction().y, -0.7f) << "the day's high sun";
            // The horizon is the level's own pale haze; the sky dome carries the blue overhead.
            EXPECT_GT(look.skyColour.b, 0.7f);
            EXPECT_EQ(look.skyColour, look.fogColour);
        }
        // A street light's lamp glows twice as strongly at dusk.
        for (GameObject* light : scene.findAllWithTag("Lights")) {
            // Lamps belonging to levels that are not in play are passed over. The first active one
            // stands for the rest, and the break ends the search there.
            if (!light->activeInHierarchy()) continue;
            const MeshRenderer* lamp = light->findChild("Lamp")->getComponent<MeshRenderer>();
            EXPECT_NEAR(lamp->material().emission.r, c.dusk ? 2.4f : 1.2f, 1e-4f);
            break;
        }
        // A hill stands solid to 60 % of its height over its core.
        int hills = 0;
        PhysicsWorld& physics = PhysicsWorld::of(scene);
        // Both modes' roots for this level number are visited, but only the active one counts, so
        // hills of the other mode's level cannot affect the result.
        for (GameObject* root : {gp().driftLevelObjects[c.level].get(), gp().stuntLevelObjects[c.level].get()}) {
            if (!root->activeInHierarchy()) continue;
            for (GameObject* child : root->children()) {
                if (child->name() != "Hill") continue;
                ++hills;
                const glm::vec3 at = child->transform().position();
                // The ray starts 100 above the hill's origin and reaches 100 below it, so it meets
                // the topmost solid surface there. Without a collider on the hill it would hit the
                // ground or nothing, and the checks on name and height would fail.
                const auto top = physics.raycast(at + glm::vec3(0, 100, 0), {0, -1, 0}, 200.0f);
                ASSERT_TRUE(top.has_value());
                EXPECT_EQ(top->object->name(), "Hill") << "hills overlap: this one or its neighbour";
                EXPECT_GT(top->point.y, 4.0f);
            }
        }
        // Checked in both directions: a level without hills must have none, and a level that
        // should have them cannot pass by skipping the loop above.
        EXPECT_EQ(hills > 0, c.hills);
    }
}

// The confetti check is shared with other scenes, so it gets the particle list and a way to let
// half a second pass instead of reaching into this fixture. No finish is driven; each mode simply
// hands over its own list.
TEST_F(GamePlay2Test, TheWinsOfBothModesThrowTurningPaperConfetti) {
    for (const auto& [mode, level] : {std::pair{Drift, 2}, std::pair{Stunt, 6}}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        load(mode, level);
        expectPaperConfetti(mode == Drift ? gp().winParticles : gp().stuntWinParticles, [this] { advance(0.5f); });
    }
}

// Pausing does not stop time: the time scale stays 1 and one second takes one second off the
// countdown. Only the listener goes to 0, and resuming brings back the 0.6 from the store, which
// is why a value other than full volume is stored first.
TEST_F(GamePlay2Test, PauseSilencesOnlyTheListenerWhileTimeAndTheCountdownGoOn) {
    store().setFloat(keys::SoundVolume, 0.6f);
    loadDriving(Drift, 4);
    gp().pausePressed();
    EXPECT_TRUE(gp().pausePanel->activeSelf());
    EXPECT_FLOAT_EQ(engine().service<AudioSystem>().listenerVolume(), 0.0f);
    EXPECT_FLOAT_EQ(engine().time().timeScale(), 1.0f);
    const float before = timer().timeValue;
    advance(1.0f);
    EXPECT_NEAR(timer().timeValue, before - 1.0f, 0.03f) << "the countdown runs behind the panel";
    gp().resumePressed();
    EXPECT_FALSE(gp().pausePanel->activeSelf());
    EXPECT_FLOAT_EQ(engine().service<AudioSystem>().listenerVolume(), 0.6f);
}

// Each handler shows the loading panel at once and changes scene 3 s later. A level key is already
// written when the button is pressed, so the scene that loads afterwards reads the new number.
TEST_F(GamePlay2Test, SceneChangesWaitThreeSecondsBehindTheLoadingPanel) {
    struct Case {
        const char* handler;
        int mode, level;
        int scene;            // loaded 3 s later
        const char* key;      // a level key that changes, or null
        std::int64_t stored;  // its value then
    };
    const Case cases[] = {
        {"RetryLevel", Drift, 2, 3, nullptr, 0},      {"NextLevel", Drift, 3, 3, "DriftLevels", 4},
        {"NextLevel", Stunt, 5, 3, "StuntLevels", 6}, {"NextFinalbtn", Drift, 9, 1, nullptr, 0},
        {"HomeFn", Stunt, 0, 1, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        load(c.mode, c.level);
        engine().time().setTimeScale(0.5f);  // home sets it back to 1
        engine().time().setTimeScale(1.0f);
        DriftStuntController& controller = gp();
        // Names the controller that was asked. Retry and next level lead to scene 3 again, so the
        // number alone cannot tell a reload from no load at all; the fresh-scene check is given
        // the old controller for that.
        const Ref<DriftStuntController> asked = &controller;
        // Called through the class's method table, so the test also fails if a name in the rows is
        // no longer registered there.
        controller.classInfo().findMethod(c.handler)->call(controller, 0, 0);
        EXPECT_TRUE(controller.loadingPanel->activeSelf());
        if (c.key) {
            EXPECT_EQ(store().getInt(c.key), c.stored);
        }
        // The checks at 2.9 s and 3.1 s bracket the load. Everything read through the old
        // controller has to come before the second advance, because the scene it belongs to is
        // then replaced.
        advance(2.9f);
        // The loading panel every scene shares: its bar fills and its adverts swap.
        const GameObject* bar = controller.loadingPanel->findChild("Bar");
        ASSERT_NE(bar, nullptr);
        EXPECT_GT(bar->getComponent<Slider>()->value, 0.9f);
        EXPECT_NE(controller.loadingPanel->getComponent<LoadingBannerSwap>(), nullptr);
        EXPECT_EQ(sceneNumber(), 3) << "nothing loads before 3 s";
        advance(0.2f);
        EXPECT_EQ(sceneNumber(), c.scene);
        expectFreshScene(engine(), asked, c.scene);
        EXPECT_FLOAT_EQ(engine().time().timeScale(), 1.0f);
    }
    // The loop only sees the number written to the store; this follows it through to the reloaded
    // scene, where level 3 plus one must show as the single 1 at index 4.
    load(Drift, 3);
    gp().nextLevelPressed();
    advance(3.1f);
    frames(1);
    EXPECT_EQ(shown(gp().driftLevelObjects), "0000100000") << "the reloaded scene starts drift level 4";
}

// The whole balance is doubled, not just the win's pay: 1000 becomes 2000. The handler itself
// would pay again, as the second call shows; what limits it to one use is that the button
// disappears.
TEST_F(GamePlay2Test, TheDoubledRewardDoublesTheWholeBalanceOnceAndNeverWraps) {
    load(Drift, 0);
    store().setInt(keys::Coins, 1000);
    AdService::instance().takeCalls();
    gp().doubleRewardPressed();
    EXPECT_EQ(store().getInt(keys::Coins), 2000);
    EXPECT_EQ(gp().balanceText->text, "2000");
    EXPECT_FALSE(gp().doubleRewardButton->activeSelf());
    EXPECT_EQ(AdService::instance().takeCalls(), std::vector<std::string>{"showRewardedVideo"});
    // Twice this value does not fit into 64 bits, and signed overflow is undefined in C++, so the
    // result has to stop at the largest value.
    store().setInt(keys::Coins, std::numeric_limits<std::int64_t>::max() - 5);
    gp().doubleRewardPressed();
    EXPECT_EQ(store().getInt(keys::Coins), std::numeric_limits<std::int64_t>::max());
}

// The button on show is the one for the scheme not in use: with buttons stored as 1 the wheel
// button is up, with the wheel stored as 0 the arrow button. Two frames are run because the choice
// is applied frame by frame.
TEST_F(GamePlay2Test, TheControlSchemeFollowsTheStoredChoiceEveryFrame) {
    struct Case {
        std::int64_t stored;
        ControlScheme scheme;
        bool arrowButton, wheelButton;
    };
    const Case cases[] = {
        {1, ControlScheme::Buttons, false, true},
        {0, ControlScheme::Wheel, true, false},
        {2, ControlScheme::Buttons, true,
         false},  // unknown: the creation's buttons scheme, buttons as the scene set them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store().setInt(keys::ArrowControl, c.stored);
        load(Drift, 0);
        frames(2);
        EXPECT_EQ(engine().service<VehicleSettings>().scheme, c.scheme);
        EXPECT_EQ(gp().arrowSchemeButton->activeSelf(), c.arrowButton);
        EXPECT_EQ(gp().wheelSchemeButton->activeSelf(), c.wheelButton);
    }
    // Works on the scene left by the last row, where 2 is stored, so both writes are real changes:
    // choosing the wheel stores 0 and choosing the arrows stores 1.
    gp().chooseWheelControls();
    EXPECT_EQ(store().getInt(keys::ArrowControl), 0);
    gp().chooseArrowControls();
    EXPECT_EQ(store().getInt(keys::ArrowControl), 1);
    EXPECT_EQ(engine().service<VehicleSettings>().scheme, ControlScheme::Buttons);
}

// A bad level and a bad car end differently. Without a valid level the opening does not run and
// the engine button stays hidden; with a valid level and a car out of range the opening still
// plays to its end. In both cases the scene stays loaded.
TEST_F(GamePlay2Test, StoredValuesOutOfRangeAreSetUpFaultsNeverACrash) {
    struct Case {
        int mode;
        std::int64_t level, car;
        bool opening;  // the car placed and the opening run
    };
    const Case cases[] = {
        {Drift, 12, 0, false},
        {Stunt, -1, 0, false},
        {Drift, 0, 7, true},
        {Stunt, 2, -3, true},
        {Drift, std::numeric_limits<std::int64_t>::max(), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " car " << c.car);
        // Declared before the load so that it is already in place when the faults are reported;
        // its lines are read at the end of the pass.
        const ExpectSetupFaults outOfRange;
        load(c.mode, c.level, c.car);
        // Just past 14 s, when the opening's last step brings up the engine button, so a button
        // still hidden now means that the opening never ran.
        advance(14.2f);
        EXPECT_EQ(gp().engineStartButton->activeSelf(), c.opening);
        EXPECT_EQ(sceneNumber(), 3);
        gp().nextLevelPressed();  // at the integer's end the level stays put
        // Only a lower bound is asked, which suits both outcomes: an ordinary number may go up by
        // one, while the largest 64-bit value must stay as it is instead of wrapping to a negative
        // one.
        EXPECT_GE(store().getInt(c.mode == Drift ? keys::DriftLevels : keys::StuntLevels), c.level);
        EXPECT_FALSE(outOfRange.lines().empty()) << "reported as a set-up fault";
    }
}

}  // namespace
}  // namespace blinker

namespace blinker {
namespace {

/// One level of one mode: (mode 1 drift / 2 stunt, level).
class EachLevel : public DriftStuntSceneTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

/// Every level of both modes plays from the opening to its win panel with every
/// reference the scene fills in in place: no set-up fault is logged.
TEST_P(EachLevel, PlaysThroughWithoutASetUpFault) {
    const auto [mode, level] = GetParam();
    // The remainder spreads the six cars over the ten levels: level 5 gets car 5, level 6 starts
    // again with car 0, so each mode is played with every car.
    loadDriving(mode, level, level % 6);
    car().holdDriftingReading(true);
    car().holdSpeedReading(160.0f);
    // On drift levels 110 steps pass the 100 mark, so the bonus panel takes part, and the held 160
    // is above the speed effect's limit of 150. Both readings are let go again before the triggers
    // are entered.
    frames(110);
    car().holdDriftingReading(false);
    car().holdSpeedReading(std::nullopt);
    frames(1);
    const char* tags[] = {"CheckPoint",   "Lights",      "PlaneOnAir1", "CHeckpointsPass",
                          "CameraMoving", "PlayerBoost", "ReturnToPos"};
    // Not every level has each kind of trigger, so a tag without an object is skipped and the same
    // list serves both modes.
    for (const char* tag : tags)
        if (!engine().scene()->findAllWithTag(tag).empty()) enter(tag);
    // Long enough for the delayed actions to run out before the finish, such as the bonus panel
    // hiding after 2 s and a street light turning solid after 1 s.
    advance(2.1f);
    if (mode == 2) gp().returnToCheckpoint();  // its button shows only on stunt levels
    gp().leftIndicatorOn();
    gp().brakeLightsOn();
    // Drift levels go through the parking volume first. Stunt levels enter the finish twice
    // instead, so the repeated trigger must not cause a fault either.
    enter(mode == 1 ? "CarPark" : "FinalPoint");
    enter("FinalPoint");
    advance(6.1f);
    EXPECT_TRUE(gp().winPanel->activeSelf());
    for (const std::string& line : log()) EXPECT_EQ(line.find("set-up fault"), std::string::npos) << line;
}

// Gives 20 pairs, the ten drift levels followed by the ten stunt levels; each becomes a test of
// its own, so one failing level does not hide the others.
std::vector<std::pair<int, int>> bothModes() {
    std::vector<std::pair<int, int>> all;
    for (int mode : {1, 2})
        for (int level = 0; level < 10; ++level) all.emplace_back(mode, level);
    return all;
}

INSTANTIATE_TEST_SUITE_P(DriftStuntController, EachLevel, ::testing::ValuesIn(bothModes()),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             // Names the cases Drift0 to Stunt9. GoogleTest wants these names
                             // unique and made of letters, digits and underscores only, so the
                             // pair cannot simply be printed.
                             return (info.param.first == 1 ? "Drift" : "Stunt") + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace blinker

namespace blinker {
namespace {

// One unreadable level file must stop the whole scene: no controller comes up, a text names the
// file, and after 6 s the menu loads. The test works on a copy of the stunt folder, so the real
// level files are not touched.
TEST_F(GamePlay2Test, AFaultyLevelFileShowsTheFaultAndReturnsToTheMenuWritingNothing) {
    namespace fs = std::filesystem;
    // The process number keeps test processes running side by side from sharing a folder; anything
    // left under the same name is removed before the copy.
    const fs::path dir = fs::temp_directory_path() / ("blinker-faulty-stunt-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(engine().service<DriftStuntLevelFolders>().stunt, dir);
    { std::ofstream(dir / "07.json") << "{ \"format\": 1, "; }
    // Has to be set before the load. Only the stunt folder is redirected, to the copy in which
    // 07.json now breaks off in the middle of an object.
    engine().service<DriftStuntLevelFolders>().stunt = dir;
    store().setInt(keys::Coins, 50);
    store().setInt(keys::Modes, 1);  // a drift level: the stunt files are checked too
    // Taken after the two writes above, so any difference at the end comes from the faulty load
    // itself.
    const auto before = store().ints();
    ASSERT_TRUE(engine().scenes().loadNow(DriftStuntSceneNumber));
    frames(1);
    // With no controller there is nothing for gp() to return, so the rest of the test goes through
    // the scene and the store.
    EXPECT_EQ(DriftStuntController::instance.get(), nullptr);
    GameObject* text = engine().scene()->find("Fault");
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->getComponent<Text>()->text.find("07.json: not valid JSON"), std::string::npos);
    advance(6.1f);
    EXPECT_EQ(sceneNumber(), 1);
    EXPECT_EQ(store().ints(), before);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace blinker
