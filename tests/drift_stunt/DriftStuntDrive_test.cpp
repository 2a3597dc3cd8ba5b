// Real drives on real physics: every level's own route driven to the finish by
// the autopilot through the player's controls, drift level 0's course through
// its first checkpoints with a handbrake drift in the first corner, and stunt
// level 0's boost and jump, which lands on the track on four wheels and reaches
// the finish.
#include <glm/geometric.hpp>

#include "DriftStuntSceneSupport.h"
#include "autopilot/Autopilot.h"
#include "drift_stunt/BackToTrack.h"
#include "levels/DriftStuntLevelSet.h"

namespace blinker {
namespace {

using DriftStuntDrive = DriftStuntSceneTest;

/// Lets a loaded level's opening run out and hands it to the autopilot, which
/// presses engine start and seat belt itself once they show, then drives the
/// level's route.
void startAutopilot(Engine& engine, double seconds) {
    // The opening in coarse frames: the same physics steps and timings, fewer frames.
    for (int i = 0; i < 139; ++i) engine.frame(0.1f);
    Autopilot& autopilot = engine.service<Autopilot>();
    autopilot.timeLimit = seconds;
    autopilot.drive();
}

/// One level of one mode: (mode 1 drift / 2 stunt, level).
class EveryLevel : public DriftStuntSceneTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(EveryLevel, ItsOwnRouteWinsItWithTimeToSpare) {
    const auto [mode, level] = GetParam();
    const DriftStuntMode which = mode == Drift ? DriftStuntMode::Drift : DriftStuntMode::Stunt;
    const DriftStuntLevelSet set = DriftStuntLevelSet::load(DriftStuntLevelSet::defaultDir(which), which);
    ASSERT_TRUE(set.ok());
    ASSERT_GE(set.level(level).route.size(), 2u);
    load(mode, level, 0);
    startAutopilot(engine(), 180.0);
    float least = 1e9f;       // the countdown's lowest point
    float longestOff = 0.0f;  // drift: the longest the car was off the course at a stretch (s)
    const BackToTrack* back = engine().scene()->findComponent<BackToTrack>();
    EXPECT_EQ(back != nullptr, mode == Drift) << "drift levels have their way back to the course";
    auto racing = [&] { return mode == Drift ? drift().finishArmed : stunt().finishArmed; };
    while (engine().service<Autopilot>().active() && racing()) {
        frames(1);
        // The countdown shows a frame before its Start: read it once it runs.
        if (gp().countdownPanel->activeSelf() && DriftCountdown::instance) least = std::min(least, timer().timeValue);
        if (back) longestOff = std::max(longestOff, back->offCourseFor);
    }
    EXPECT_FALSE(racing()) << "the finish was reached";
    if (back) {
        EXPECT_EQ(back->returns, 0) << "the route keeps to the course: nothing puts the car back";
        EXPECT_LT(longestOff, back->patience - 1.0f) << "a drift across a corner's grass is no way off the course";
    }
    if (DriftStuntLevelSet::clockOf(level) > 0 && mode == Drift) {
        EXPECT_GT(least, 3.0f) << "seconds to spare";
    }
}

std::vector<std::pair<int, int>> everyLevel() {
    std::vector<std::pair<int, int>> all;
    for (int mode : {1, 2})
        for (int level = 0; level < 10; ++level) all.emplace_back(mode, level);
    return all;
}

std::string levelName(const ::testing::TestParamInfo<std::pair<int, int>>& info) {
    return (info.param.first == 1 ? "Drift" : "Stunt") + std::to_string(info.param.second);
}

INSTANTIATE_TEST_SUITE_P(DriftStuntDrive, EveryLevel, ::testing::ValuesIn(everyLevel()), levelName);

TEST_F(DriftStuntDrive, DriftLevelZerosCourseReachesItsCheckpointsAndScoresADrift) {
    const DriftStuntLevelSet set =
        DriftStuntLevelSet::load(DriftStuntLevelSet::defaultDir(DriftStuntMode::Drift), DriftStuntMode::Drift);
    ASSERT_TRUE(set.ok());
    load(Drift, 0, 0);
    startAutopilot(engine(), 80.0);
    log();
    while (engine().service<Autopilot>().active() && drift().arrowsShown < 2) frames(1);
    EXPECT_EQ(drift().arrowsShown, 2) << "checkpoints 0 and 1 met by the car itself; the car is at "
                                      << carObject().transform().position().x << ", "
                                      << carObject().transform().position().z;
    EXPECT_GE(count(log(), "ArrowCheck"), 2);
    EXPECT_TRUE(drift().arrows[2]->activeSelf());
    EXPECT_GT(drift().driftScoreVal, 0) << "the handbrake into the first corner starts a drift";
    EXPECT_GT(carObject().transform().up().y, 0.9f) << "on its wheels";
}

TEST_F(DriftStuntDrive, ADriftStartFacingEastPullsAwayAfterTheOpening) {
    // The opening's throttle and handbrake, then the belt and full throttle: the car once
    // crept at 15 km/h in a drift it never left when the start faced east or west (the
    // vehicle tests hold west and the other cars).
    load(Drift, 1, 0);
    carObject().transform().setEulerAngles({0.0f, 90.0f, 0.0f});
    playOpening();
    car().holdInput(InputChannel::Throttle, 1.0f);
    advance(2.0f);
    EXPECT_GT(car().speed(), 20.0f) << "turned off the road, it pulls away on the grass";
    EXPECT_FALSE(car().drifting());
    EXPECT_LT(std::fabs(car().slipAngle()), 3.0f);
}

TEST_F(DriftStuntDrive, StuntLevelZerosBoostJumpsAndLandsOnTheTrack) {
    loadDriving(Stunt, 0, 0);
    car().holdInput(InputChannel::Throttle, 1.0f);
    bool boosted = false, flew = false;
    float highest = 0.0f;
    for (int i = 0; i < 30 * 50 && !gp().winPanel->activeSelf(); ++i) {
        frames(1);
        const glm::vec3 at = carObject().transform().position();
        boosted = boosted || body().mass() == 5000.0f;
        highest = std::max(highest, at.y);
        flew = flew || at.y > 2.5f;
        if (!stunt().finishArmed) continue;
        // Keep it straight down the track, as a driver would.
        const float heading = carObject().transform().forward().x;
        car().holdInput(InputChannel::Steer, std::clamp(-(at.x * 0.15f + heading * 2.0f), -1.0f, 1.0f));
        if (at.y < 1.0f && at.z > 140.0f) {
            EXPECT_LT(std::fabs(at.x), 6.0f) << "on the road at z " << at.z;
            EXPECT_GT(carObject().transform().up().y, 0.85f) << "on four wheels at z " << at.z;
        }
    }
    EXPECT_TRUE(boosted);
    EXPECT_TRUE(flew) << "it left the ramp; highest " << highest;
    EXPECT_TRUE(gp().winPanel->activeSelf()) << "the finish was reached and the win panel shown";
    EXPECT_EQ(stunt().checkpoints, 1);
}

}  // namespace
}  // namespace blinker
