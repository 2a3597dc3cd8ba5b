// The drift judge: points per physics step, rating labels and the bonus, the
// checkpoints and their arrows (and the countdown refill on levels 6 and 9),
// street lights, planes, the parking glide per car, the speed effect, and the
// win's timeline, pay and unlock.
#include <glm/geometric.hpp>

#include "DriftStuntSceneSupport.h"
#include "platform/animation/Animator.h"
#include "platform/path/PathMover.h"
#include "platform/physics/BoxCollider.h"
#include "platform/postfx/ScreenBlur.h"
#include "platform/vehicle/FollowCamera.h"

namespace blinker {
namespace {

// The interstitial a judge asks for, then the advert hook of the panel it shows (PanelWinFail).
const std::vector<std::string> InterstitialThenPanelHook = {"showInterstitial", "hideBottomBanner",
                                                            "showBottomLeftRectBanner"};

using PlayerDriftTest = DriftStuntSceneTest;

// Points and streak both count one per drifting physics step, while the bonus counts only from the
// 100th step on: 149 steps give 149 points but a bonus of 149 - 99 = 50. The scene is loaded again
// for each case, so no streak carries over.
TEST_F(PlayerDriftTest, EveryDriftingStepScoresAndTheStreakPicksItsLabelAndBonus) {
    struct Case {
        int steps;           // drifting physics steps in one streak
        const char* labels;  // DriftTexts shown, elements 0 1 2
        int bonus;           // bonusScore
        bool bonusShown;
    };
    // The rows sit on both sides of each switch: the first label holds through step 99, the second
    // from 100 to 149, and the third takes over at 150. The bonus panel appears together with the
    // first bonus point.
    const Case cases[] = {
        {1, "100", 0, false},   {99, "100", 0, false},  {100, "010", 1, true},
        {149, "010", 50, true}, {150, "001", 51, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        loadDriving(Drift, 5);
        // The judge counts physics steps but the test runs frames, so the numbers below hold only
        // while the two go one to one. A different step length stops the test here instead of
        // failing every count.
        ASSERT_FLOAT_EQ(engine().time().fixedDeltaTime(), Frame) << "one physics step a frame";
        car().holdDriftingReading(true);
        frames(c.steps);
        EXPECT_EQ(drift().driftScoreVal, c.steps);
        EXPECT_EQ(drift().driftScore, c.steps);
        EXPECT_EQ(drift().totalDriftScore->text, std::to_string(c.steps));
        EXPECT_EQ(drift().driftScoreText->text, std::to_string(c.steps));
        EXPECT_TRUE(drift().driftScorePanel->activeSelf());
        // One character per text, 1 for shown and 0 for hidden, so "010" means that the middle
        // label alone is up.
        EXPECT_EQ(shown(drift().driftTexts), c.labels);
        EXPECT_EQ(drift().bonusScore, c.bonus);
        EXPECT_EQ(drift().bonusPanel->activeSelf(), c.bonusShown);
        // Each bonus point leaves its own line in the log, so 150 steps must leave 51 of them.
        EXPECT_EQ(count(log(), "Bonus"), c.bonus);
    }
}

// Separates what ends with the streak from what outlives it. The 120 steps earn 120 - 99 = 21
// bonus points; the first step without drift clears streak and bonus and hides the score panel and
// labels, while the bonus panel stays up on a delay of its own.
TEST_F(PlayerDriftTest, AStreakThatEndsResetsAndItsBonusHidesTwoSecondsLater) {
    loadDriving(Drift, 0);
    car().holdDriftingReading(true);
    frames(120);
    EXPECT_EQ(drift().bonusScore, 21);
    car().holdDriftingReading(false);
    frames(1);
    EXPECT_EQ(drift().driftScore, 0);
    EXPECT_EQ(drift().bonusScore, 0);
    EXPECT_EQ(drift().driftScoreVal, 120) << "the level's points stay";
    EXPECT_FALSE(drift().driftScorePanel->activeSelf());
    EXPECT_EQ(shown(drift().driftTexts), "000");
    EXPECT_TRUE(drift().bonusPanel->getComponent<Animator>()->getBool("Bonus"));
    EXPECT_TRUE(drift().bonusPanel->activeSelf());
    // One frame and 1.9 s after the streak ended is still short of the 2 s delay; the further 0.2
    // s passes it, so the two checks bracket the moment of hiding.
    advance(1.9f);
    EXPECT_TRUE(drift().bonusPanel->activeSelf());
    advance(0.2f);
    EXPECT_FALSE(drift().bonusPanel->activeSelf());
    EXPECT_FALSE(drift().bonusPanel->getComponent<Animator>()->getBool("Bonus"));
    EXPECT_FALSE(drift().bonusArmed);
}

// The ten levels share one list of 68 arrows, each level's range starting right after the one
// before. A level has as many checkpoints as arrows: level 0 owns arrows 0 to 3, so three
// checkpoints each bring up the next arrow and the fourth logs the gain instead.
TEST_F(PlayerDriftTest, CheckpointsAdvanceTheArrowsOfEachLevelsStretch) {
    struct Case {
        int level, first, last;
    };
    const Case cases[] = {{0, 0, 3},   {1, 4, 7},   {2, 8, 12},  {3, 13, 19}, {4, 20, 26},
                          {5, 27, 34}, {6, 35, 43}, {7, 44, 50}, {8, 51, 58}, {9, 59, 67}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        loadDriving(Drift, c.level);
        ASSERT_EQ(drift().arrows.size(), 68u);
        EXPECT_EQ(drift().arrowsShown, c.first);
        EXPECT_TRUE(drift().arrows[c.first]->activeInHierarchy()) << "the level's first arrow shows from the start";
        // The result is dropped on purpose: this takes out whatever the load has logged, so that
        // the counts below cover the checkpoints alone.
        log();
        for (int k = c.first; k < c.last; ++k) {
            // Looked up again on each pass because a volume that has counted is destroyed; a
            // reference kept from an earlier pass would no longer be usable.
            GameObject& volume = tagged("CheckPoint");
            enter(volume);
            frames(1);
            EXPECT_EQ(drift().arrowsShown, k + 1);
            EXPECT_TRUE(drift().arrows[k + 1]->activeSelf());
            EXPECT_TRUE(drift().arrows[k]->activeSelf()) << "nothing else is hidden";
        }
        enter("CheckPoint");  // the level's last checkpoint
        frames(1);
        EXPECT_EQ(drift().arrowsShown, c.last);
        // Taken once and kept, since both counts must look at the same lines.
        const auto lines = log();
        EXPECT_EQ(count(lines, "ArrowCheck"), c.last - c.first);
        EXPECT_EQ(count(lines, "CheckPointGain"), 1);
        EXPECT_EQ(engine().scene()->findAllWithTag("CheckPoint").size(), 0u) << "each volume is destroyed as it counts";
    }
}

// A refill replaces the time left and does not add to it: from 3 s, level 6 goes to 16, not 19,
// and level 9 to 10. Level 4 shows that an ordinary checkpoint leaves the clock alone.
TEST_F(PlayerDriftTest, CheckpointsRefillTheCountdownOnLevelsSixAndNine) {
    struct Case {
        int level;
        float refill;  // 0: untouched
    };
    for (const Case c : {Case{6, 16}, Case{9, 10}, Case{4, 0}}) {
        SCOPED_TRACE(c.level);
        loadDriving(Drift, c.level);
        timer().timeValue = 3.0f;
        enter("CheckPoint");
        EXPECT_FLOAT_EQ(timer().timeValue, c.refill > 0 ? c.refill : 3.0f);
    }
}

TEST_F(PlayerDriftTest, AStoredLevelOutsideTheTableOnlyDestroysCheckpoints) {
    // Level 0 is loaded first and the store changed afterwards, so the judge has to meet the 11
    // when the checkpoint is entered. Had it gone by the loaded level, the arrow would have moved
    // on to 1 and a line would have been logged.
    loadDriving(Drift, 0);
    store().setInt(keys::DriftLevels, 11);
    GameObject& volume = tagged("CheckPoint");
    enter(volume);
    frames(1);
    EXPECT_EQ(drift().arrowsShown, 0);
    EXPECT_TRUE(log().empty());
    // Level 0 has four checkpoints; the entered one is gone although it advanced nothing, which
    // leaves three.
    EXPECT_EQ(engine().scene()->findAllWithTag("CheckPoint").size(), 3u);
}

TEST_F(PlayerDriftTest, PlaneTriggersStartTheirLevelsPlanes) {
    struct Case {
        int level;
        const char* tag;
        int plane;  // element of AirportPlanes started, -1 none
    };
    // The same two tags start different planes depending on the level, and level 5 has none to
    // start, so its trigger must leave all six movers off.
    const Case cases[] = {{7, "PlaneOnAir1", 2}, {7, "PlaneOnAir2", 3}, {8, "PlaneOnAir1", 0}, {8, "PlaneOnAir2", 1},
                          {9, "PlaneOnAir1", 4}, {9, "PlaneOnAir2", 5}, {5, "PlaneOnAir1", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.tag);
        loadDriving(Drift, c.level);
        ASSERT_EQ(gp().airportPlanes.size(), 6u);
        enter(c.tag);
        // One digit per plane, 1 where its mover is enabled. Comparing the whole string also shows
        // that the other planes stay put: for plane 2 the expected text is 001000.
        std::string movers;
        for (const Ref<GameObject>& plane : gp().airportPlanes.items())
            movers += plane->getComponent<PathMover>()->enabled() ? '1' : '0';
        EXPECT_EQ(movers, c.plane < 0 ? "000000" : std::string(6, '0').replace(c.plane, 1, "1"));
    }
    // An enabled mover is only a flag, so one plane is also followed for 3 s to see that it really
    // travels.
    loadDriving(Drift, 8);
    GameObject& plane = *gp().airportPlanes[0];
    const glm::vec3 parked = plane.transform().position();
    enter("PlaneOnAir1");
    advance(3.0f);
    EXPECT_GT(glm::length(plane.transform().position() - parked), 50.0f) << "it rolls away on its path";
}

// Gravity acts from the hit on, but the collider remains a trigger until the delay has run out.
// The test looks at it right after the hit and again at 1.05 s, just past the change.
TEST_F(PlayerDriftTest, AStreetLightHitIsKnockedOverAndTurnsSolidASecondLater) {
    loadDriving(Drift, 0);
    GameObject& light = tagged("Lights");
    ASSERT_NE(light.getComponent<Rigidbody>(), nullptr);
    enter(light);
    EXPECT_EQ(log(), std::vector<std::string>{"Collide"});
    EXPECT_TRUE(light.getComponent<Rigidbody>()->useGravity());
    EXPECT_TRUE(light.getComponent<BoxCollider>()->isTrigger());
    advance(1.05f);
    EXPECT_FALSE(light.getComponent<BoxCollider>()->isTrigger());
}

TEST_F(PlayerDriftTest, TheParkingVolumeGlidesEachCarOntoItsOwnMark) {
    // The loop variable hides the fixture's car() helper, so inside this loop the car is reached
    // through carObject() and body().
    for (int car = 0; car < 6; ++car) {
        SCOPED_TRACE(car);
        loadDriving(Drift, 3, car);
        carObject().transform().setPosition(tagged("CarPark").transform().position() + glm::vec3(2, 0, 3));
        enter("CarPark");
        // Forces do not move a kinematic body, so the physics cannot pull the car off its glide.
        EXPECT_TRUE(body().isKinematic());
        EXPECT_FLOAT_EQ(body().drag(), 5.0f);
        EXPECT_FALSE(gp().countdownPanel->activeSelf());
        advance(1.6f);
        // Cars count from 0 but the mark tags from 1: car 0 parks on TargetCar1 and car 5 on
        // TargetCar6.
        GameObject& mark = tagged("TargetCar" + std::to_string(car + 1));
        EXPECT_EQ(drift().finishMarks.get(), &mark);
        EXPECT_LT(distance(carObject(), mark), 0.05f);
        const glm::vec3 at = carObject().transform().position();
        enter("CarPark");  // a second time does nothing
        EXPECT_EQ(carObject().transform().position(), at);
    }
}

// The limit is exclusive: exactly 150 shows nothing and 150.1 does. All three speeds run in one
// loaded scene and their order matters, because the final 40 proves that the effect also goes off
// again.
TEST_F(PlayerDriftTest, TheSpeedEffectAndBlurShowOnlyAbove150) {
    loadDriving(Drift, 0);
    ScreenBlur& blur = *drift().chaseCamera->getComponent<ScreenBlur>();
    for (auto [speed, on] : {std::pair{150.0f, false}, {150.1f, true}, {40.0f, false}}) {
        SCOPED_TRACE(speed);
        car().holdSpeedReading(speed);
        frames(1);
        EXPECT_EQ(drift().speedParticles->activeSelf(), on);
        EXPECT_EQ(blur.enabled(), on);
    }
}

// Follows the win along one clock that starts at the trigger: controls and music go at once,
// camera and engine stop at 1 s, confetti and unlock come at 2 s, panel and pay at 6 s. The
// advances add up to 0.95, 1.05, 2.05, 5.95 and 6.05 s, so the camera and the panel are checked on
// both sides of their moment.
TEST_F(PlayerDriftTest, TheFinishHidesTheControlsThenStopsThenCelebratesThenPays) {
    struct Case {
        std::int64_t level, unlocked, points, balance;
        std::int64_t unlockedAfter;
    };
    const Case cases[] = {
        {2, 2, 1234, 1000, 3},  // the newest level unlocks the next
        {0, 2, 0, 0, 2},        // replaying pays but unlocks nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        store().setInt(keys::UnlockDrift, c.unlocked);
        loadDriving(Drift, c.level);
        store().setInt(keys::Coins, c.balance);
        drift().driftScoreVal = static_cast<std::int32_t>(c.points);
        // Empties the list of advert calls, so that the comparison at the end sees only those made
        // by the win.
        AdService::instance().takeCalls();
        enter("FinalPoint");
        EXPECT_FALSE(gp().drivingControls->activeSelf());
        EXPECT_FALSE(gp().countdownPanel->activeSelf());
        EXPECT_FALSE(gp().beep->activeSelf());
        EXPECT_TRUE(gp().music->mute());
        EXPECT_FALSE(drift().finishArmed);
        // Entering again must not start a second timeline; a second payment would show in the
        // balance checked at the end.
        enter("FinalPoint");  // a second time does nothing more
        advance(0.95f);
        EXPECT_TRUE(gp().chaseCameraRig->getComponent<FollowCamera>()->enabled());
        advance(0.1f);  // 1 s
        EXPECT_FALSE(gp().chaseCameraRig->getComponent<FollowCamera>()->enabled());
        EXPECT_FALSE(car().engineRunning());
        EXPECT_EQ(shown(gp().winParticles), "0000");
        advance(1.0f);  // 2 s
        EXPECT_EQ(shown(gp().winParticles), "1111");
        EXPECT_EQ(store().getInt(keys::UnlockDrift), c.unlockedAfter);
        EXPECT_FALSE(gp().winPanel->activeSelf());
        advance(3.9f);
        EXPECT_FALSE(gp().winPanel->activeSelf());
        advance(0.1f);  // 6 s
        EXPECT_TRUE(gp().winPanel->activeSelf());
        EXPECT_EQ(AdService::instance().takeCalls(), InterstitialThenPanelHook);
        // The pay is the points plus a fixed 500: 1000 + 1234 + 500 = 2734 in the first case, and
        // 500 alone in the second, which has no points.
        EXPECT_EQ(store().getInt(keys::Coins), c.balance + c.points + 500);
        EXPECT_EQ(gp().balanceText->text, std::to_string(c.balance + c.points + 500));
        EXPECT_EQ(gp().driftScoreText->text, std::to_string(c.points));
        EXPECT_EQ(gp().levelRewardText->text, "500");
    }
}

// The pay is worked out from the points at the time of paying, not at the finish line. The 50
// steps driven after the trigger still count, giving 50 + 500 = 550.
TEST_F(PlayerDriftTest, ScoringGoesOnAfterTheFinishAndTheWinPaysTheLaterValue) {
    loadDriving(Drift, 1);
    store().setInt(keys::Coins, 0);
    enter("FinalPoint");
    car().holdDriftingReading(true);
    frames(50);
    car().holdDriftingReading(false);
    advance(6.1f);
    EXPECT_EQ(store().getInt(keys::Coins), 550);
}

}  // namespace
}  // namespace blinker

namespace blinker {
namespace {

// The store lives on across the three loads, so each win meets the best left by the one before:
// 300 is kept, 120 does not lower it, 845 replaces it. The balance grows with every win
// regardless, from 1000 to 1800, 2420 and 3765.
TEST_F(DriftStuntSceneTest, ADriftWinKeepsTheLevelsMostPointsAndTheBalanceShowsWhatItPaid) {
    struct Case {
        std::int64_t points, storedAfter;
    };
    store().setInt(keys::Coins, 1000);
    for (const Case& c : {Case{300, 300}, Case{120, 300}, Case{845, 845}}) {
        SCOPED_TRACE(c.points);
        const std::int64_t before = store().getInt(keys::Coins);
        loadDriving(Drift, 5);
        drift().driftScoreVal = static_cast<std::int32_t>(c.points);
        enter("FinalPoint");
        advance(6.1f);
        // Has to hold before the card is read, since the paid total is looked up inside this
        // panel.
        ASSERT_TRUE(gp().winPanel->activeSelf());
        EXPECT_EQ(store().getInt(keys::levelBest(keys::DriftBest, 5)), c.storedAfter);
        EXPECT_EQ(gp().winPanel->findChild("Card")->findChild("TotalPaid")->getComponent<Text>()->text,
                  "+" + std::to_string(c.points + 500));
        EXPECT_EQ(store().getInt(keys::Coins), before + c.points + 500);
    }
    EXPECT_EQ(store().getInt(keys::levelBest(keys::DriftBest, 4)), 0) << "only the level won";
}

}  // namespace
}  // namespace blinker
