// The stunt judge: checkpoints and the return button, boosts, camera cuts per
// level, the finish's glide, pay and unlock; and the checkpoint return table
// for both twins, every row.
#include <glm/geometric.hpp>

#include "DriftStuntSceneSupport.h"
#include "drift_stunt/CheckpointReturn.h"
#include "platform/vehicle/FollowCamera.h"

namespace blinker {
namespace {

// The interstitial a judge asks for, then the advert hook of the panel it shows (PanelWinFail).
const std::vector<std::string> InterstitialThenPanelHook = {"showInterstitial", "hideBottomBanner",
                                                            "showBottomLeftRectBanner"};

using PlayerStuntTest = DriftStuntSceneTest;

// The second enter needs another volume with the same tag, because the first one is gone after a
// frame, so the level used here has to hold at least two checkpoints.
TEST_F(PlayerStuntTest, EachCheckpointCountsOnceAndTheReturnButtonShowsAfterTheFirst) {
    loadDriving(Stunt, 4);
    // Counted before the first pass, so the check further down is relative and holds however many
    // volumes the level has.
    const std::size_t volumes = engine().scene()->findAllWithTag("CHeckpointsPass").size();
    EXPECT_FALSE(gp().checkpointReturnButton->activeSelf());
    enter("CHeckpointsPass");
    EXPECT_EQ(stunt().checkpoints, 1);
    EXPECT_FALSE(gp().checkpointReturnButton->activeSelf()) << "it shows in the next frame";
    // The count rises as the volume is entered, but the button follows in the next frame, so the
    // checks before and after this frame must differ.
    frames(1);
    EXPECT_TRUE(gp().checkpointReturnButton->activeSelf());
    EXPECT_EQ(engine().scene()->findAllWithTag("CHeckpointsPass").size(), volumes - 1) << "the volume is gone";
    enter("CHeckpointsPass");
    frames(1);
    EXPECT_EQ(stunt().checkpoints, 2);
    EXPECT_TRUE(gp().checkpointReturnButton->activeSelf()) << "it stays for the rest of the level";
}

TEST_F(PlayerStuntTest, ABoostSetsSpeedTorqueAndMassAndGravityGoesFourSecondsLater) {
    loadDriving(Stunt, 0);
    enter("PlayerBoost");
    EXPECT_EQ(log(), std::vector<std::string>{"BoostSpeedPlayer"});
    EXPECT_FLOAT_EQ(body().mass(), 5000.0f);
    EXPECT_FLOAT_EQ(car().downForce(), 100.0f);
    EXPECT_FLOAT_EQ(car().driverInput().throttle, 1.0f) << "throttle 100 is full";
    EXPECT_NEAR(car().speed(), car().settings().maxSpeedKmh, 1.0f) << "1000 asked, held at the car's top speed";
    EXPECT_GT(car().engineTorque(), car().settings().engine.maxTorque) << "the boost's torque is above the car's own";
    // The two waits bracket the delay: at 3.9 s gravity still acts, at 4.1 s it is gone.
    advance(3.9f);
    EXPECT_TRUE(body().useGravity());
    advance(0.2f);
    EXPECT_FALSE(body().useGravity());
    // A return lets go of the car a second after it starts, so waiting 1.1 s goes past the
    // release, the moment at which a restored gravity or mass would show.
    stunt().returnToCheckpoint();
    advance(1.1f);
    EXPECT_FALSE(body().useGravity()) << "a return gives no gravity back";
    EXPECT_FLOAT_EQ(body().mass(), 5000.0f);
}

TEST_F(PlayerStuntTest, CameraVolumesCutToEachLevelsShotAndBringTheControlsBack) {
    struct Case {
        int level;
        const char* tag;
        // False where the volume leaves the lens at its resting place, local position zero, even
        // if it hides the controls, as CameraMoving2 does on level 2.
        bool moves;
        // Measured in the lens's local space, so it is an offset from the resting place and not a
        // point in the level.
        glm::vec3 position;
        float back;  // seconds until the controls return; 0: never hidden
    };
    const Case cases[] = {
        {0, "CameraMoving", true, {20.87128f, 23.493f, -23.94587f}, 2.0f},
        {1, "CameraMoving", true, {-0.733242f, 34.62392f, -10.65334f}, 2.0f},
        {2, "CameraMoving", true, {0.1862544f, 2.151859f, -23.12386f}, 1.0f},
        {3, "CameraMoving", false, {}, 0.0f},
        {2, "CameraMoving2", false, {}, 4.0f},
        {1, "CameraMoving2", false, {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.tag);
        loadDriving(Stunt, c.level);
        // Fetched again for each case, after its level has been loaded, so that it belongs to the
        // current scene.
        Transform& lens = gp().chaseCamera->transform();
        enter(c.tag);
        if (c.moves)
            EXPECT_LT(glm::length(lens.localPosition() - c.position), 1e-3f) << "an immediate jump";
        else
            EXPECT_LT(glm::length(lens.localPosition()), 1e-3f);
        // One comparison covers both kinds of case: with back at 0 the controls must still be
        // active, with any other value they must be hidden at once.
        EXPECT_EQ(gp().drivingControls->activeSelf(), c.back == 0.0f);
        if (c.back == 0.0f) continue;
        // Looks 0.05 s before and 0.05 s after the expected moment; for 2 s that is at 1.95 s and
        // 2.05 s.
        advance(c.back - 0.05f);
        EXPECT_FALSE(gp().drivingControls->activeSelf());
        advance(0.1f);
        EXPECT_TRUE(gp().drivingControls->activeSelf());
        // The controls come back before the camera does: 0.05 s after their return the lens is
        // still over half a unit away, and a second later it must be at rest.
        if (c.moves) {
            EXPECT_GT(glm::length(lens.localPosition()), 0.5f) << "the camera is still easing back";
        }
        advance(1.0f);
        EXPECT_LT(glm::length(lens.localPosition()), 1e-3f);
    }
}

TEST_F(PlayerStuntTest, TheFinishGlidesTheCarOntoItsMarkPaysAndUnlocks) {
    struct Case {
        int level, car;
        // The stored unlock value before and after the finish. It rises when the newest level is
        // finished (2 to 3, 9 to 10) and stays when an older one is played again: level 0 with 2
        // stored leaves 2.
        std::int64_t unlocked, unlockedAfter;
    };
    const Case cases[] = {{2, 3, 2, 3}, {0, 0, 2, 2}, {9, 5, 9, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        store().setInt(keys::UnlockStunt, c.unlocked);
        loadDriving(Stunt, c.level, c.car);
        // Set anew for each case so the pay of the one before does not add up: 100 and the reward
        // of 500 give the 600 expected below.
        store().setInt(keys::Coins, 100);
        // Drops the advert calls made up to here, so the list compared at the end holds just those
        // of the finish.
        AdService::instance().takeCalls();
        enter("FinalPoint");
        EXPECT_FALSE(gp().drivingControls->activeSelf());
        EXPECT_TRUE(gp().music->mute());
        EXPECT_TRUE(body().isKinematic());
        EXPECT_FLOAT_EQ(body().drag(), 5.0f);
        // A second entry must not pay or start the sequence again; a double reward would leave
        // 1100 coins instead of 600.
        enter("FinalPoint");
        advance(1.05f);
        EXPECT_FALSE(gp().chaseCameraRig->getComponent<FollowCamera>()->enabled());
        EXPECT_FALSE(car().engineRunning());
        // The car index counts from 0 and the tags from 1, so car 3 must have picked TargetCar4.
        EXPECT_EQ(stunt().finishMarks.get(), &tagged("TargetCar" + std::to_string(c.car + 1)));
        advance(1.0f);
        EXPECT_LT(distance(carObject(), *stunt().finishMarks), 0.05f) << "the glide takes 1.5 s";
        EXPECT_EQ(shown(gp().stuntWinParticles), "1111");
        // The waits add up to 1.05 + 1.0 + 3.9 = 5.95 s, just short of the panel's opening; the
        // next 0.1 s crosses the six-second mark.
        advance(3.9f);
        EXPECT_FALSE(gp().winPanel->activeSelf());
        advance(0.1f);
        EXPECT_TRUE(gp().winPanel->activeSelf());
        EXPECT_EQ(store().getInt(keys::Coins), 600);
        EXPECT_EQ(gp().balanceText->text, "600");
        EXPECT_EQ(gp().levelRewardText->text, "500");
        EXPECT_EQ(store().getInt(keys::UnlockStunt), c.unlockedAfter);
        EXPECT_EQ(AdService::instance().takeCalls(), InterstitialThenPanelHook);
    }
}

// Calls the lookup directly, without loading a scene, so a wrong row shows up here apart from any
// fault in moving the car.
TEST(CheckpointReturnTable, EveryRowForBothTwins) {
    using L = ReturnPlace::List;
    struct Row {
        int level, checkpoints;
        // An empty value means there is no place to go, and the car then stays where it is.
        std::optional<ReturnPlace> volume, button;
    };
    const std::optional<ReturnPlace> none;
    auto start = [](int k) { return std::optional(ReturnPlace{L::Start, k}); };
    // The Return list does not follow the order of the levels: level 4 uses 0 to 4, level 9 uses 5
    // to 8, and levels 5 to 8 use 9 to 12, one each.
    auto ret = [](int k) { return std::optional(ReturnPlace{L::Return, k}); };
    // Levels 0 to 3 go to their start whatever the count, while levels 5 to 9 have no place until
    // one checkpoint is passed. Counts past a level's last place, and the levels 10 and -1, must
    // give an empty value and not an index out of range.
    const Row rows[] = {
        {0, 0, start(0), start(0)},
        {0, 7, start(0), start(0)},
        {1, 3, start(1), start(1)},
        {2, 0, start(2), start(2)},
        {2, 9, start(2), start(2)},
        {3, 1, start(3), start(3)},
        {4, 0, start(4), none},  // the only row where the twins
                                 // differ
        {4, 1, ret(0), ret(0)},
        {4, 2, ret(1), ret(1)},
        {4, 3, ret(2), ret(2)},
        {4, 4, ret(3), ret(3)},
        {4, 5, ret(4), ret(4)},
        {4, 6, none, none},
        {5, 0, none, none},
        {5, 1, start(5), start(5)},
        {5, 2, ret(9), ret(9)},
        {5, 3, none, none},
        {6, 1, start(6), start(6)},
        {6, 2, ret(10), ret(10)},
        {7, 1, start(7), start(7)},
        {7, 2, ret(11), ret(11)},
        {7, 3, none, none},
        {8, 1, start(8), start(8)},
        {8, 2, ret(12), ret(12)},
        {9, 0, none, none},
        {9, 1, start(9), start(9)},
        {9, 2, ret(5), ret(5)},
        {9, 3, ret(6), ret(6)},
        {9, 4, ret(7), ret(7)},
        {9, 5, ret(8), ret(8)},
        {9, 6, none, none},
        {10, 1, none, none},
        {-1, 0, none, none},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "level " << row.level << ", " << row.checkpoints << " checkpoints");
        EXPECT_EQ(returnPlace(row.level, row.checkpoints, ReturnBy::Volume), row.volume);
        EXPECT_EQ(returnPlace(row.level, row.checkpoints, ReturnBy::Button), row.button);
    }
}

TEST_F(PlayerStuntTest, BothReturnsHoldTheCarHideTheControlsMoveItAndReleaseASecondLater) {
    struct Case {
        int level, checkpoints;
        bool byButton;
        const char* marker;  // "start k", "return k" or "" (not moved)
    };
    const Case cases[] = {
        {4, 0, false, "start 4"}, {4, 0, true, ""},        {9, 2, true, "return 5"}, {9, 3, false, "return 6"},
        {7, 3, false, ""},        {2, 5, true, "start 2"}, {4, 5, true, "return 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << "/" << c.checkpoints << (c.byButton ? " button" : " volume"));
        loadDriving(Stunt, c.level);
        // Written directly, so each row of the table can be reached without driving through the
        // checkpoints.
        stunt().checkpoints = c.checkpoints;
        carObject().transform().setPosition({3, 0.5f, 40});
        // Throttle and drag start at values the return has to change, so the checks for 0, 50 and
        // 0.01 cannot pass by chance.
        car().setThrottle(1.0f);
        body().setDrag(0.3f);
        glm::vec3 before = carObject().transform().position();
        if (c.byButton) {
            gp().returnToCheckpoint();
        } else {
            enter("ReturnToPos");
            enter("ReturnToPos");  // a second volume within 2 s starts nothing more
            // The flag reads false while a return is waiting to run and true again once it has
            // run.
            EXPECT_FALSE(stunt().returning);
            advance(1.95f);
            EXPECT_TRUE(gp().drivingControls->activeSelf());
            // Taken again just before the return is due, because the car has had 1.95 s to move
            // under full throttle and an unmoved car is compared with this position.
            before = carObject().transform().position();
            advance(0.1f);
            EXPECT_TRUE(stunt().returning) << "re-armed";
        }
        EXPECT_FALSE(gp().drivingControls->activeSelf());
        EXPECT_FLOAT_EQ(car().driverInput().throttle, 0.0f);
        // The two returns hold the car differently: the button by heavy drag, the volume by making
        // the body kinematic.
        if (c.byButton)
            EXPECT_FLOAT_EQ(body().drag(), 50.0f);
        else
            EXPECT_TRUE(body().isKinematic());
        const std::string marker = c.marker;
        if (marker.empty()) {
            EXPECT_LT(glm::length(carObject().transform().position() - before), 0.3f);
        } else {
            // Splits the marker into list and index: "return 5" gives isStart false and k = 5, so
            // the car must be at returnMarkers[5].
            const bool isStart = marker.rfind("start", 0) == 0;
            const int k = std::stoi(marker.substr(marker.find(' ') + 1));
            GameObject& place = *(isStart ? gp().stuntStartMarkers[k] : stunt().returnMarkers[k]);
            EXPECT_LT(distance(carObject(), place), 0.3f);
        }
        advance(c.byButton ? 0.95f : 0.9f);  // the volume's return ran 0.05 s ago
        EXPECT_FALSE(gp().drivingControls->activeSelf());
        advance(0.1f);
        EXPECT_TRUE(gp().drivingControls->activeSelf());
        // The button's release sets the drag to 0.01 and does not give back the 0.3 the car had
        // before.
        if (c.byButton)
            EXPECT_FLOAT_EQ(body().drag(), 0.01f);
        else
            EXPECT_FALSE(body().isKinematic());
        // A return spends no checkpoints, so the next one leads to the same place.
        EXPECT_EQ(stunt().checkpoints, c.checkpoints);
    }
}

}  // namespace
}  // namespace blinker
