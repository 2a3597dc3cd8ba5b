#include "scenes/CourseGuideLine.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <optional>

namespace blinker {

namespace {

constexpr float Sample = 1.0f;      // (m) between the route's points as they are laid onto the road
constexpr float StartLine = 12.0f;  // (m) a checkpoint this near the start is the start line: no news
constexpr float JumpHeight = 0.3f;  // (m) a ramp at least this high is a jump (lower ones are banked road)
constexpr int CornersBetween = 3;   // a line laid onto a road goes by at most this many of its corners at once

glm::vec2 flat(const glm::vec3& p) { return {p.x, p.z}; }

/// A point on a road's middle line: which road, which of its segments.
struct OnRoad {
    glm::vec2 at{0.0f};
    int road = -1;
    int segment = -1;
};

/// The nearest point of any road's middle line to `p`, when it lies within the road's
/// half width plus `SnapReach`.
std::optional<OnRoad> roadMiddleNear(const LevelFile& level, glm::vec2 p) {
    std::optional<OnRoad> best;
    float bestOff = std::numeric_limits<float>::infinity();
    for (std::size_t r = 0; r < level.roads.size(); ++r) {
        const Road& road = level.roads[r];
        for (std::size_t i = 1; i < road.points.size(); ++i) {
            const glm::vec2 a = flat(road.points[i - 1]), d = flat(road.points[i]) - a;
            const float length2 = glm::dot(d, d);
            const float t = length2 > 0.0f ? std::clamp(glm::dot(p - a, d) / length2, 0.0f, 1.0f) : 0.0f;
            const glm::vec2 on = a + d * t;
            const float off = glm::distance(p, on) - road.width * 0.5f;
            if (off < bestOff) {
                bestOff = off;
                best = OnRoad{on, static_cast<int>(r), static_cast<int>(i - 1)};
            }
        }
    }
    if (!best || bestOff > CourseGuideLine::SnapReach) return std::nullopt;
    return best;
}

/// Points every `step` m along a polyline, its last point kept.
std::vector<glm::vec2> resample(const std::vector<glm::vec2>& line, float step) {
    std::vector<glm::vec2> out;
    if (line.empty()) return out;
    out.push_back(line.front());
    float carried = 0.0f;  // metres since the last point put out
    for (std::size_t i = 1; i < line.size(); ++i) {
        glm::vec2 a = line[i - 1];
        const glm::vec2 b = line[i];
        float left = glm::distance(a, b);
        while (carried + left >= step) {
            const float take = step - carried;
            a += (b - a) * (take / left);
            left -= take;
            carried = 0.0f;
            out.push_back(a);
        }
        carried += left;
    }
    if (glm::distance(out.back(), line.back()) > 0.01f)
        out.push_back(line.back());
    else
        out.back() = line.back();
    return out;
}

}  // namespace

CourseGuideLine CourseGuideLine::of(const LevelFile& level) {
    CourseGuideLine line;
    std::vector<glm::vec2> route;
    if (level.start) route.push_back(flat(level.start->at));
    for (const RouteWaypoint& w : level.route)
        if (route.empty() || glm::distance(route.back(), flat(w.at)) > 0.01f) route.push_back(flat(w.at));
    const Volume* finish = nullptr;
    for (const Volume& v : level.volumes)
        if (v.tag == "FinalPoint") {
            finish = &v;
            break;
        }
    line.finish = finish ? flat(finish->at) : route.empty() ? glm::vec2(0.0f) : route.back();
    if (route.size() < 2) {
        line.points = route;
        return line;
    }

    // The route laid onto the road's middle, a metre at a time. Moving on from one piece of a
    // road to a later one, the line goes by the road's own corners between them, not across them.
    std::vector<glm::vec2> laid;
    std::optional<OnRoad> was;
    auto put = [&](glm::vec2 p) {
        if (laid.empty() || glm::distance(laid.back(), p) > 0.25f) laid.push_back(p);
    };
    auto lay = [&](glm::vec2 p) {
        const std::optional<OnRoad> on = roadMiddleNear(level, p);
        if (!on) {
            put(p);
            was.reset();
            return;
        }
        if (was && was->road == on->road && was->segment != on->segment) {
            const std::vector<glm::vec3>& points = level.roads[static_cast<std::size_t>(on->road)].points;
            const int step = on->segment > was->segment ? 1 : -1;
            // Only nearby corners: a loop's last piece meets its first where it closes.
            if (std::abs(on->segment - was->segment) <= CornersBetween)
                for (int k = was->segment; k != on->segment; k += step)
                    put(flat(points[static_cast<std::size_t>(step > 0 ? k + 1 : k)]));
        }
        put(on->at);
        was = on;
    };
    for (std::size_t i = 1; i < route.size(); ++i) {
        const glm::vec2 a = route[i - 1], b = route[i];
        const int steps = std::max(1, static_cast<int>(std::ceil(glm::distance(a, b) / Sample)));
        for (int k = i == 1 ? 0 : 1; k <= steps; ++k) lay(a + (b - a) * (static_cast<float>(k) / steps));
    }

    // It ends in the finish: cut where it passes nearest the finish's middle.
    std::size_t cut = laid.size() - 1;
    float nearest = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < laid.size(); ++i) {
        const float d = glm::distance(laid[i], line.finish);
        if (d <= nearest) {
            nearest = d;
            cut = i;
        }
    }
    laid.resize(cut + 1);
    if (glm::distance(laid.back(), line.finish) > 0.01f)
        laid.push_back(line.finish);
    else
        laid.back() = line.finish;
    line.points = resample(laid, Spacing);

    const glm::vec2 start = route.front();
    for (const Volume& v : level.volumes) {
        if (v.tag == "PlayerBoost") line.landmarks.push_back({flat(v.at), RouteCourse::Step::Boost});
        if (v.tag == "CHeckpointsPass" && glm::distance(flat(v.at), start) > StartLine)
            line.landmarks.push_back({flat(v.at), RouteCourse::Step::Checkpoint});
    }
    for (const Ramp& ramp : level.ramps)
        if (ramp.roll == 0.0f && ramp.size.y >= JumpHeight)
            line.landmarks.push_back({flat(ramp.at), RouteCourse::Step::Jump});
    return line;
}

RouteCourse CourseGuideLine::course() const {
    std::vector<RouteCourse::Point> course;
    course.reserve(points.size());
    for (const glm::vec2& p : points) course.push_back({p, false});
    // Laid every few metres along curves, the line bends a little at each point: small bends close together make
    // one turn.
    RouteCourse out(std::move(course), finish, RouteCourse::Bends{1.5f, 12.0f});
    for (const Landmark& mark : landmarks) out.addLandmark(mark.at, mark.step);
    return out;
}

}  // namespace blinker
