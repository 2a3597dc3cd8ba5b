// The way every drift and stunt level leads a driver, read from its own file:
// from the start along the middle of its roads to its finish, through each
// drift arrow in the order the checkpoints show them (each arrow standing on its
// road's middle, pointing the way on), its painted arrows pointing along it, and
// a stunt's boost pads and jumps told in the order they come. Then a drive
// along each line, point by point, reads the hints a player would.
#include "scenes/CourseGuideLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <limits>
#include <string>
#include <vector>

#include "levels/DriftStuntLevelSet.h"
#include "platform/core/Engine.h"
#include "scenes/RouteGuide.h"

namespace blinker {
namespace {

using Step = RouteCourse::Step;

glm::vec2 flat(const glm::vec3& p) { return {p.x, p.z}; }

const DriftStuntLevelSet& levels(DriftStuntMode mode) {
    static const Engine engine;  // it knows where the game's level files are
    static const DriftStuntLevelSet drift =
        DriftStuntLevelSet::load(DriftStuntLevelSet::defaultDir(DriftStuntMode::Drift), DriftStuntMode::Drift);
    static const DriftStuntLevelSet stunt =
        DriftStuntLevelSet::load(DriftStuntLevelSet::defaultDir(DriftStuntMode::Stunt), DriftStuntMode::Stunt);
    return mode == DriftStuntMode::Drift ? drift : stunt;
}

/// (m) from `p` to the nearest road's middle line, less that road's half width: < 0 on it.
float offRoad(const LevelFile& level, glm::vec2 p, float* fromMiddle = nullptr) {
    float best = std::numeric_limits<float>::infinity(), middle = best;
    for (const Road& road : level.roads)
        for (std::size_t i = 1; i < road.points.size(); ++i) {
            const glm::vec2 a = flat(road.points[i - 1]), d = flat(road.points[i]) - a;
            const float t = std::clamp(glm::dot(p - a, d) / std::max(glm::dot(d, d), 1e-6f), 0.0f, 1.0f);
            const float distance = glm::distance(p, a + d * t);
            if (distance - road.width * 0.5f < best) {
                best = distance - road.width * 0.5f;
                middle = distance;
            }
        }
    if (fromMiddle) *fromMiddle = middle;
    return best;
}

/// Whether `p` lies on a paved piece of ground (a start or finish pad, an apron).
bool onPad(const LevelFile& level, glm::vec2 p) {
    for (const GroundPiece& g : level.ground) {
        if (g.surface == Surface::Grass || g.surface == Surface::Dirt) continue;
        const float a = glm::radians(g.yaw);
        const glm::vec2 d = p - g.at, z{std::sin(a), std::cos(a)}, x{z.y, -z.x};
        if (std::fabs(glm::dot(d, x)) <= g.size.x * 0.5f && std::fabs(glm::dot(d, z)) <= g.size.y * 0.5f) return true;
    }
    return false;
}

/// Where along the line (m) it passes nearest `p`, and how near.
std::pair<float, float> alongLine(const std::vector<glm::vec2>& line, glm::vec2 p) {
    float best = std::numeric_limits<float>::infinity(), where = 0.0f, sum = 0.0f;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const glm::vec2 a = line[i - 1], d = line[i] - a;
        const float length = glm::length(d);
        const float t = length > 0.0f ? std::clamp(glm::dot(p - a, d) / (length * length), 0.0f, 1.0f) : 0.0f;
        const float distance = glm::distance(p, a + d * t);
        if (distance < best) {
            best = distance;
            where = sum + t * length;
        }
        sum += length;
    }
    return {where, best};
}

/// The line's own way at `along` m, as a yaw.
float wayAt(const std::vector<glm::vec2>& line, float along) {
    float sum = 0.0f;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const float length = glm::distance(line[i - 1], line[i]);
        if (sum + length >= along && length > 0.0f) return RouteCourse::yawOf(line[i] - line[i - 1]);
        sum += length;
    }
    return RouteCourse::yawOf(line.back() - line[line.size() - 2]);
}

TEST(CourseGuideLine, EveryDriftLevelIsLedAlongTheRoadsMiddleThroughItsArrowsToItsFinish) {
    const DriftStuntLevelSet& set = levels(DriftStuntMode::Drift);
    ASSERT_TRUE(set.ok());
    for (int i = 0; i < DriftStuntLevelSet::LevelCount; ++i) {
        SCOPED_TRACE("drift level " + std::to_string(i));
        const LevelFile& level = set.level(i);
        const CourseGuideLine line = CourseGuideLine::of(level);
        ASSERT_GE(line.points.size(), 10u);
        EXPECT_LT(glm::distance(line.points.front(), flat(level.start->at)), 1.0f) << "from the start";
        EXPECT_EQ(line.points.back(), line.finish) << "to the finish";
        for (const Volume& v : level.volumes) {
            if (v.tag == "FinalPoint") {
                EXPECT_EQ(line.finish, flat(v.at));
            }
        }
        for (std::size_t k = 0; k < line.points.size(); ++k) {
            const glm::vec2 p = line.points[k];
            EXPECT_TRUE(offRoad(level, p) < -1.0f || onPad(level, p))
                << "point " << k << " (" << p.x << ", " << p.y << ") is off the road";
            if (k > 0) {
                EXPECT_LE(glm::distance(line.points[k - 1], p), CourseGuideLine::Spacing + 0.01f);
            }
        }
        // Each arrow on its road's middle, met in its order, pointing the way the line goes on.
        float last = -1.0f;
        for (std::size_t a = 0; a < level.arrows.size(); ++a) {
            SCOPED_TRACE("arrow " + std::to_string(a));
            const glm::vec2 at = flat(level.arrows[a].at);
            float middle = 0.0f;
            offRoad(level, at, &middle);
            EXPECT_LT(middle, 0.3f) << "on the road's middle";
            const auto [along, off] = alongLine(line.points, at);
            EXPECT_LT(off, 1.0f) << "the way leads over it";
            EXPECT_GT(along, last) << "in the order the checkpoints show them";
            last = along;
            EXPECT_LT(std::fabs(RouteCourse::turnBetween(wayAt(line.points, along), level.arrows[a].yaw)), 45.0f)
                << "it points the way on";
        }
        // Road paint arrows near the way point along it; the last ones into the finish.
        for (const Marking& m : level.markings) {
            if (m.kind != MarkingKind::Arrow) continue;
            const auto [along, off] = alongLine(line.points, flat(m.at));
            if (off > 3.0f) continue;
            EXPECT_LT(std::fabs(RouteCourse::turnBetween(wayAt(line.points, along), m.yaw)), 45.0f)
                << "painted arrow at (" << m.at.x << ", " << m.at.z << ")";
        }
    }
}

TEST(CourseGuideLine, EveryStuntLevelIsLedToItsFinishTellingItsBoostPadsAndJumpsInOrder) {
    const DriftStuntLevelSet& set = levels(DriftStuntMode::Stunt);
    ASSERT_TRUE(set.ok());
    for (int i = 0; i < DriftStuntLevelSet::LevelCount; ++i) {
        SCOPED_TRACE("stunt level " + std::to_string(i));
        const LevelFile& level = set.level(i);
        const CourseGuideLine line = CourseGuideLine::of(level);
        ASSERT_GE(line.points.size(), 10u);
        EXPECT_LT(glm::distance(line.points.front(), flat(level.start->at)), 1.0f);
        EXPECT_EQ(line.points.back(), line.finish);
        int boosts = 0, jumps = 0;
        for (const Volume& v : level.volumes) boosts += v.tag == "PlayerBoost";
        for (const Ramp& r : level.ramps) jumps += r.roll == 0.0f && r.size.y >= 0.3f;
        ASSERT_GT(boosts, 0);
        // Drive the line as a player would and note each thing the hint tells, once.
        RouteCourse course = line.course();
        std::vector<Step> told;
        std::string firstHint;
        for (std::size_t k = 0; k + 1 < line.points.size(); ++k) {
            const glm::vec2 p = line.points[k];
            const RouteCourse::Reading r = course.update(p, RouteCourse::yawOf(line.points[k + 1] - p));
            if (k == 0) firstHint = RouteGuide::hintFor(r, RouteGuide::Words::Course);
            if (r.step != Step::Left && r.step != Step::Right && (told.empty() || told.back() != r.step))
                told.push_back(r.step);
            EXPECT_LT(std::fabs(r.bearing), 60.0f) << "the arrow leads on along the way, at point " << k;
        }
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), Step::Goal) << "the finish comes last";
        EXPECT_EQ(std::count(told.begin(), told.end(), Step::Boost), boosts);
        EXPECT_EQ(std::count(told.begin(), told.end(), Step::Jump), jumps);
        for (std::size_t k = 0; k + 1 < told.size(); ++k) {
            if (told[k] == Step::Boost) {
                EXPECT_EQ(told[k + 1], Step::Jump) << "a boost pad leads onto its jump";
            }
        }
        EXPECT_FALSE(firstHint.empty());
    }
}

TEST(CourseGuideLine, ADriftCutAcrossACornersGrassIsLedRoundByTheRoad) {
    // A road north 100 m, a right-angled corner, east 100 m; the route cuts the corner 30 m inside it.
    LevelFile level;
    level.start = StartPlace{{0, 0, 0}, 0.0f};
    level.roads.push_back({{{0, 0, 0}, {0, 0, 100}, {100, 0, 100}}, 12.0f});
    for (const glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(0, 0, 70), glm::vec3(30, 0, 100), glm::vec3(100, 0, 100)})
        level.route.push_back({p});
    level.volumes.push_back({"FinalPoint", {95, 0, 100}});
    const CourseGuideLine line = CourseGuideLine::of(level);
    for (const glm::vec2 p : line.points) EXPECT_LT(offRoad(level, p), -5.0f) << p.x << ", " << p.y;
    EXPECT_EQ(line.points.back(), glm::vec2(95, 100)) << "ending at the finish, short of the route's end";
    // It turns at the road's corner, and the guide tells that turn.
    RouteCourse course = line.course();
    for (float z = 0.0f; z < 40.0f; z += 2.0f) course.update({0, z}, 0.0f);
    const RouteCourse::Reading r = course.update({0, 40}, 0.0f);
    EXPECT_EQ(r.step, Step::Right);
    EXPECT_NEAR(r.toStep, 60.0f, 6.0f);
    EXPECT_EQ(RouteGuide::hintFor(r, RouteGuide::Words::Course).substr(0, 10), "Bend right");
    // Set back on the road behind, the guide picks the way up again from there.
    course.update({0, 98}, 0.0f);
    course.update({50, 100}, 90.0f);
    course.relocate({0, 30}, 0.0f);
    EXPECT_NEAR(course.read({0, 30}, 0.0f).along, 30.0f, 1.0f);
}

}  // namespace
}  // namespace blinker
