// Where the guidance arrow points: a car at places along a route, in the order a
// driver meets them, and the arrow's direction, the waypoint it leads to and the
// next thing to do; then every parking level's own route driven point by point.
#include "scenes/RouteCourse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "levels/ParkingLevelSet.h"
#include "platform/core/Engine.h"

namespace blinker {
namespace {

using Step = RouteCourse::Step;

/// North 50 m, a right turn, east past a bay, stop past it and reverse in.
RouteCourse laybyRoute() {
    return RouteCourse(
        {{{0, 0}}, {{0, 50}}, {{3, 56}}, {{8, 58}}, {{40, 58}}, {{50, 58}}, {{45, 61}, true}, {{44, 66}, true}},
        glm::vec2(44, 67));
}

const char* nameOf(Step step) {
    switch (step) {
        case Step::Left:
            return "left";
        case Step::Right:
            return "right";
        case Step::Reverse:
            return "reverse";
        case Step::Goal:
            return "goal";
        case Step::Boost:
            return "boost";
        case Step::Jump:
            return "jump";
        case Step::Checkpoint:
            return "checkpoint";
        case Step::None:
            break;
    }
    return "none";
}

TEST(RouteCourse, TheArrowLeadsAlongTheRouteRoundTheTurnAndBackIntoTheBay) {
    struct Case {
        const char* place;
        glm::vec2 car;
        float heading;
        int next;
        float bearingFrom, bearingTo;  // where the arrow points, from the car's heading
        Step step;
        float toStep;  // metres to it, within 1.5
        bool reverse;
    };
    const Case cases[] = {
        {"at the start, facing up the street", {0, 0}, 0, 1, -1, 1, Step::Right, 50, false},
        {"halfway up, the turn told ahead", {0, 30}, 0, 1, -1, 1, Step::Right, 20, false},
        {"the arrow leans into the turn before it", {0, 42}, 0, 1, 3, 30, Step::Right, 8, false},
        {"overshot the junction: the arrow points back to the right", {0, 70}, 0, 3, 100, 170, Step::Right, 0, false},
        {"round the corner and on the east street", {20, 58}, 90, 4, -3, 3, Step::Reverse, 30, false},
        {"drifted toward the kerb: the arrow steers back", {30, 56}, 90, 4, -20, -3, Step::Reverse, 20, false},
        {"past the bay, stopped: the arrow points back the way to reverse",
         {49, 58},
         90,
         6,
         -180,
         -110,
         Step::Reverse,
         0,
         true},
        {"reversing in, facing away from the bay", {44.3f, 65}, 180, 7, 150, 180, Step::Goal, 1.3f, true},
    };
    RouteCourse course = laybyRoute();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        const RouteCourse::Reading r = course.update(c.car, c.heading);
        EXPECT_EQ(r.next, c.next);
        EXPECT_GE(r.bearing, c.bearingFrom);
        EXPECT_LE(r.bearing, c.bearingTo);
        EXPECT_NEAR(RouteCourse::turnBetween(c.heading, r.aimYaw), r.bearing, 1e-3f);
        EXPECT_STREQ(nameOf(r.step), nameOf(c.step));
        EXPECT_NEAR(r.toStep, c.toStep, 1.5f);
        EXPECT_EQ(r.reverse, c.reverse);
    }
}

TEST(RouteCourse, ACarFarFromTheRouteIsNotMovedOnByLinesItNeverCrossedNearby) {
    RouteCourse course = laybyRoute();
    // Lost two blocks east of the first street, level with the turn: the arrow still
    // leads to the turn, not on along legs the car never drove.
    const RouteCourse::Reading r = course.update({120, 70}, 0);
    EXPECT_EQ(r.next, 1);
    EXPECT_LT(r.bearing, -90.0f);  // back west, behind on the left
}

TEST(RouteCourse, OnEveryParkingLevelsRouteTheArrowPointsTheWayTheCarDrives) {
    Engine engine;  // it knows where the game's level files are
    const ParkingLevelSet set = ParkingLevelSet::load(ParkingLevelSet::defaultDir());
    ASSERT_TRUE(set.ok());
    for (int level = 0; level < ParkingLevelSet::LevelCount; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::vector<RouteWaypoint>& route = set.level(level).route;
        RouteCourse course = RouteCourse::fromRoute(route);
        const auto& points = course.points();
        ASSERT_GE(points.size(), 2u);
        // A car on the route every metre, facing the way it drives (its tail first on a reverse leg).
        for (std::size_t i = 1; i < points.size(); ++i) {
            const glm::vec2 a = points[i - 1].at, b = points[i].at;
            const float length = glm::distance(a, b);
            const bool backwards = points[i].reverse;
            const float travel = RouteCourse::yawOf(b - a);
            const float heading = backwards ? std::fmod(travel + 180.0f, 360.0f) : travel;
            for (float s = 1.0f; s <= length; s += 1.0f) {
                const RouteCourse::Reading r = course.update(a + (b - a) * (s / length), heading);
                // Within a few metres of where the car stops to change gear the arrow turns over.
                const bool nearChange = i + 1 < points.size() && points[i + 1].reverse != backwards &&
                                        length - s < RouteCourse::TightReach + 0.5f;
                if (nearChange) continue;
                SCOPED_TRACE("leg " + std::to_string(i) + " at " + std::to_string(s) + " m");
                EXPECT_EQ(r.reverse, backwards);
                if (backwards) {
                    EXPECT_GT(std::fabs(r.bearing), 100.0f) << "the arrow points back along the way to reverse";
                } else {
                    EXPECT_LT(std::fabs(r.bearing), 90.0f) << "the arrow points on, never behind the car";
                }
            }
        }
        EXPECT_EQ(course.next(), static_cast<int>(points.size()) - 1) << "the car ends on the leg into the bay";
        EXPECT_LT(course.read(points.back().at, 0).toGoal, 0.5f);
    }
}

}  // namespace
}  // namespace blinker

namespace blinker {
namespace {

TEST(RouteCourse, ShortOfATurnTheArrowKeepsToTheRoadAndTheHintCountsFromTheCar) {
    // North up a lane, a right turn that starts 40 m up and ends heading east.
    const RouteCourse base({{{0, 0}}, {{0, 40}}, {{1, 43}}, {{4.5f, 44}}, {{30, 44}}});
    struct Case {
        float z;  // the car on the lane, facing north
        float leastBearing, mostBearing;
        float toStep;  // the hint's metres, within 0.6
    };
    // where the car is, where the arrow points (deg from straight on), what the hint counts
    const Case cases[] = {
        {20, -1, 1, 20},       // far off: straight up the road
        {32, 0, 6, 8},         // the turn ahead: a lean, no more
        {37, 0, 6, 3},         // the first point counts as reached from 4 m short: still the road
        {39.5f, 0, 12, 0.5f},  // half a metre short: a little more lean, not the swing
        {40.5f, 30, 80, 0},    // at the junction: into the turn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("car at z " + std::to_string(c.z));
        RouteCourse course = base;
        for (float z = 0; z < c.z; z += 1.0f) course.update({0, z}, 0);
        const RouteCourse::Reading r = course.update({0, c.z}, 0);
        EXPECT_GE(r.bearing, c.leastBearing);
        EXPECT_LE(r.bearing, c.mostBearing);
        EXPECT_EQ(r.step, RouteCourse::Step::Right);
        EXPECT_NEAR(r.toStep, c.toStep, 0.6f);
    }
}

}  // namespace
}  // namespace blinker
