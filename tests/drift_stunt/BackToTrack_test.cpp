// Drift's way back to the course: where the car is put for each arrow, what
// counts as off the course, and the return itself in the scene (after 3 s off
// the course, or on R), with the countdown running on.
#include "drift_stunt/BackToTrack.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "DriftStuntSceneSupport.h"
#include "levels/DriftCourse.h"
#include "levels/DriftStuntLevelSet.h"
#include "levels/LevelFacts.h"
#include "platform/input/Input.h"

namespace blinker {
namespace {

/// Degrees from a to b, the short way round (-180..180).
float turn(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

glm::vec2 facing(float yaw) { return {std::sin(glm::radians(yaw)), std::cos(glm::radians(yaw))}; }

const DriftStuntLevelSet& driftLevels() {
    static const Engine engine;  // it knows where the game's level files are
    static const DriftStuntLevelSet set =
        DriftStuntLevelSet::load(DriftStuntLevelSet::defaultDir(DriftStuntMode::Drift), DriftStuntMode::Drift);
    return set;
}

TEST(BackToTrackPlace, EachArrowOfDriftLevelZeroPutsTheCarOnItsRoadFacingOn) {
    ASSERT_TRUE(driftLevels().ok());
    const DriftCourse course(driftLevels().level(0));
    struct Row {
        int arrow;     // the level's last arrow passed (0: none passed yet)
        glm::vec2 at;  // (x, z) where the car is set down: the road's centre 10 m short of the arrow
        float yaw;     // the way it faces: along the road, on toward the next arrow
    };
    const Row rows[] = {
        {0, {0.0f, 60.0f}, 0.0f},         // the start straight, north
        {1, {0.0f, 270.63f}, 0.0f},       // the straight into the loop, short of its bend
        {2, {118.89f, 290.57f}, 174.0f},  // the loop's last bend, heading south to the far side
        {3, {120.0f, 9.37f}, 180.0f},     // the far side's straight, short of the bend to the finish
        {-1, {0.0f, 20.0f}, 0.0f},        // no arrow: the level's start
        {4, {0.0f, 20.0f}, 0.0f},         // past the level's arrows: the start too
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arrow);
        const DriftCourse::Place place = course.backOnTrack(row.arrow);
        EXPECT_NEAR(place.at.x, row.at.x, 0.05f);
        EXPECT_NEAR(place.at.z, row.at.y, 0.05f);
        EXPECT_NEAR(turn(place.yaw, row.yaw), 0.0f, 0.5f);
        EXPECT_GT(place.at.y, 0.0f) << "set down on the road, not in it";
        EXPECT_LT(place.at.y, 0.2f);
    }
}

TEST(BackToTrackPlace, EveryArrowOfEveryDriftLevelLeadsOntoItsRoadTowardTheNextArrow) {
    ASSERT_TRUE(driftLevels().ok());
    for (int level = 0; level < DriftStuntLevelSet::LevelCount; ++level) {
        const LevelFile& file = driftLevels().level(level);
        const DriftCourse course(file);
        ASSERT_EQ(course.arrowCount(), static_cast<int>(file.arrows.size()));
        for (int arrow = 0; arrow < course.arrowCount(); ++arrow) {
            SCOPED_TRACE(testing::Message() << "drift level " << level << " arrow " << arrow);
            const Marker& mark = file.arrows[static_cast<std::size_t>(arrow)];
            const DriftCourse::Place place = course.backOnTrack(arrow);
            const float before = glm::length(glm::vec2(place.at.x - mark.at.x, place.at.z - mark.at.z));
            EXPECT_LT(before, 14.0f) << "at the arrow";
            EXPECT_GT(before, 3.0f) << "short of it, so it shows ahead";
            EXPECT_LT(course.distanceOff(place.at), -3.5f) << "well inside the road";
            EXPECT_LT(std::fabs(turn(place.yaw, mark.yaw)), 60.0f)
                << "the way the arrow points (the road may bend to it)";
            const glm::vec2 toArrow = glm::vec2(mark.at.x - place.at.x, mark.at.z - place.at.z);
            EXPECT_GT(glm::dot(facing(place.yaw), glm::normalize(toArrow)), 0.5f) << "the arrow shows ahead";
            // A few car lengths on it is still on the road: the car faces along it, not across.
            const glm::vec2 on = glm::vec2(place.at.x, place.at.z) + facing(place.yaw) * 8.0f;
            EXPECT_TRUE(course.onCourse({on.x, 0.0f, on.y}));
        }
    }
}

TEST(BackToTrackPlace, OffTheCourseIsAwayFromRoadsPadsAndTheDrivingLine) {
    LevelFile level;
    level.start = StartPlace{{0, 0, 0}, 0.0f};
    level.roads.push_back({{{0, 0, 0}, {0, 0, 100}}, 10.0f});                     // north, 5 m each side
    level.roads.push_back({{{-50, 0, 50}, {50, 0, 50}}, 10.0f});                  // a crossing road, east
    level.ground.push_back({{200, 0}, {40, 20}, 0.0f, 0.0f, Surface::Concrete});  // a pad
    level.ground.push_back({{0, 0}, {1000, 1000}, 0.0f, 0.0f, Surface::Grass});   // the field: not the course
    level.route.push_back({{0, 0, 100}});
    level.route.push_back({{100, 0, 100}});              // a leg across the grass
    level.arrows.push_back({"", {2, 0, 50}, 0.0f});      // at the crossing, pointing north
    level.arrows.push_back({"", {2, 0, 50}, 95.0f});     // the same place, pointing east
    level.arrows.push_back({"", {300, 0, 300}, 40.0f});  // off every road
    const DriftCourse course(level);
    struct Case {
        glm::vec3 at;
        bool on;
    };
    const Case cases[] = {
        {{0, 0, 30}, true},     {{14.9f, 0, 30}, true}, {{15.1f, 0, 30}, false},  // 5 m road + 10 m
        {{-60, 0, 50}, true},   {{-66, 0, 50}, false},                            // past the crossing road's end
        {{200, 0, 19}, true},   {{200, 0, 21}, false},  {{229, 0, 0}, true},
        {{231, 0, 0}, false},                           // the pad, 10 m round it
        {{50, 0, 113}, true},   {{50, 0, 115}, false},  // the driving line's leg: 4 m + 10 m
        {{400, 0, 400}, false}, {{0, -40, 30}, true},   // height is not looked at
    };
    for (const Case& c : cases) EXPECT_EQ(course.onCourse(c.at), c.on) << c.at.x << ", " << c.at.z;
    const DriftCourse::Place north = course.backOnTrack(0), east = course.backOnTrack(1), off = course.backOnTrack(2);
    EXPECT_NEAR(north.at.x, 0.0f, 1e-4f);
    EXPECT_NEAR(north.at.z, 40.0f, 1e-4f) << "10 m short of the arrow";
    EXPECT_NEAR(turn(north.yaw, 0.0f), 0.0f, 1e-3f) << "where roads cross, the one the arrow runs along";
    EXPECT_NEAR(east.at.z, 50.0f, 1e-4f);
    EXPECT_NEAR(east.at.x, -8.0f, 1e-4f);
    EXPECT_NEAR(turn(east.yaw, 90.0f), 0.0f, 1e-3f);
    EXPECT_EQ(glm::vec2(off.at.x, off.at.z), glm::vec2(300, 300)) << "an arrow off every road: its own place";
    EXPECT_FLOAT_EQ(off.yaw, 40.0f);
}

class BackToTrackTest : public DriftStuntSceneTest {
protected:
    BackToTrack& back() { return *engine().scene()->findComponent<BackToTrack>(); }
    /// Out into the field, standing still (drift levels 0 and 4 have grass there).
    void offTheRoad(glm::vec3 at = {-100.0f, 0.6f, 100.0f}) {
        carObject().transform().setPosition(at);
        body().setVelocity(glm::vec3(0.0f));
        frames(1);
        ASSERT_FALSE(back().course->onCourse(carObject().transform().position()));
    }
    glm::vec2 carAt() { return {carObject().transform().position().x, carObject().transform().position().z}; }
    float carYaw() {
        const glm::vec3 f = carObject().transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
};

TEST_F(BackToTrackTest, ThreeSecondsOffTheCourseSetTheCarDownAtTheLastArrowWithTheClockRunningOn) {
    loadDriving(Drift, 4);  // timed: 65 s
    enter("CheckPoint");
    enter("CheckPoint");
    const ArrowStretch stretch = *arrowStretch(4);
    ASSERT_EQ(drift().arrowsShown, stretch.first + 2);
    const DriftCourse::Place wanted = back().course->backOnTrack(2);
    offTheRoad();
    const float clockBefore = timer().timeValue;
    advance(0.6f);
    EXPECT_TRUE(back().notice->activeSelf()) << "the notice counts down";
    EXPECT_EQ(back().noticeText->text, "Off the track - back in 3 s   (R: now)");
    advance(2.0f);
    EXPECT_EQ(back().noticeText->text, "Off the track - back in 1 s   (R: now)");
    EXPECT_TRUE(gp().drivingControls->activeSelf());
    EXPECT_EQ(back().returns, 0);
    advance(0.42f);  // 3 s
    EXPECT_TRUE(back().returning());
    EXPECT_FALSE(back().notice->activeSelf());
    EXPECT_FALSE(gp().drivingControls->activeSelf()) << "held, as the stunt return holds its car";
    EXPECT_TRUE(body().isKinematic());
    EXPECT_TRUE(back().fadeToBlack->activeSelf());
    advance(0.32f);
    EXPECT_LT(glm::length(carAt() - glm::vec2(wanted.at.x, wanted.at.z)), 0.05f) << "at the last arrow passed";
    EXPECT_NEAR(turn(carYaw(), wanted.yaw), 0.0f, 0.5f);
    EXPECT_EQ(back().returns, 1);
    EXPECT_TRUE(back().fadeFromBlack->activeSelf());
    advance(0.7f);
    EXPECT_FALSE(back().returning());
    EXPECT_FALSE(body().isKinematic());
    EXPECT_TRUE(gp().drivingControls->activeSelf());
    EXPECT_NEAR(timer().timeValue, clockBefore - 4.04f, 0.1f) << "the clock ran on through it";
    EXPECT_EQ(drift().arrowsShown, stretch.first + 2) << "no checkpoint given or taken";
    advance(4.0f);
    EXPECT_EQ(back().returns, 1) << "on the road it stays";
}

TEST_F(BackToTrackTest, ShortTripsOffTheRoadPauseTheOpeningAndTheFinishPutNothingBack) {
    struct Case {
        const char* intent;
        std::function<void()> before;  // after the car leaves the road
        float seconds;                 // then this long off the course
    };
    const Case cases[] = {
        {"2.9 s is not 3", [] {}, 2.9f},
        {"paused", [this] { gp().pausePressed(); }, 5.0f},
        {"the finish taken", [this] { enter("FinalPoint"); }, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intent);
        loadDriving(Drift, 0);
        offTheRoad();
        c.before();
        advance(c.seconds);
        EXPECT_EQ(back().returns, 0);
        EXPECT_FALSE(back().returning());
    }
    // Back on the road before 3 s: the count starts again.
    loadDriving(Drift, 0);
    offTheRoad();
    advance(2.5f);
    carObject().transform().setPosition({0.0f, 0.6f, 60.0f});
    frames(2);
    EXPECT_FLOAT_EQ(back().offCourseFor, 0.0f);
    offTheRoad();
    advance(2.5f);
    EXPECT_EQ(back().returns, 0);
    // During the opening and before the seat belt the car is not driven.
    load(Drift, 0);
    offTheRoad();
    advance(5.0f);
    EXPECT_EQ(back().returns, 0);
}

TEST_F(BackToTrackTest, RAndTheButtonPutTheCarBackAtOnceInDriftOnly) {
    loadDriving(Drift, 0);
    carObject().transform().setPosition({5.0f, 0.6f, 150.0f});  // on the road: asking is enough
    frames(1);
    tapKey(Key::R);
    EXPECT_TRUE(back().returning()) << "R: back to the track";
    advance(1.1f);
    EXPECT_EQ(back().returns, 1);
    EXPECT_LT(glm::length(carAt() - glm::vec2(0.0f, 60.0f)), 0.05f) << "no checkpoint yet: short of the first arrow";
    GameObject* button = gp().drivingControls->findChild("InCarButtons")->findChild("BackToTrackButton");
    ASSERT_NE(button, nullptr);
    button->getComponent<Button>()->onClick.invoke();
    EXPECT_TRUE(back().returning()) << "the button";
    tapKey(Key::R);
    advance(1.1f);
    EXPECT_EQ(back().returns, 2) << "a second ask during a return starts nothing";
    load(Stunt, 0);
    EXPECT_EQ(engine().scene()->findComponent<BackToTrack>(), nullptr) << "stunt has its checkpoint return";
}

TEST_F(BackToTrackTest, ALevelThatEndsDuringTheHoldKeepsItsEnd) {
    loadDriving(Drift, 9);  // 10 s on the clock
    advance(9.5f);
    back().returnToTrack();
    advance(0.7f);  // the time runs out while the car is held
    EXPECT_FALSE(timer().running);
    EXPECT_TRUE(back().returning());
    advance(0.5f);
    EXPECT_FALSE(back().returning());
    EXPECT_FALSE(gp().drivingControls->activeSelf()) << "the time-out's controls stay hidden";
    advance(3.0f);
    EXPECT_TRUE(gp().failPanel->activeSelf());
    EXPECT_EQ(gp().failReasonText->text, "Time is up");
}

}  // namespace
}  // namespace blinker
