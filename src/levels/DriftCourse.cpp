#include "levels/DriftCourse.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <limits>

namespace blinker {

namespace {

constexpr float RoadTop = 0.02f;        // a road's top above its points (docs/LEVELS.md)
constexpr float SetDown = 0.05f;        // the car is set this much above the road, as on its start
constexpr float RouteHalfWidth = 4.0f;  // (m) the driving line's own width, each side
constexpr float SetBack = 10.0f;        // (m) the car is set down this far short of the arrow

glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }

/// The way a yaw faces on the ground (yaw 0 is +z, 90 is +x).
glm::vec2 facing(float yawDegrees) {
    const float a = glm::radians(yawDegrees);
    return {std::sin(a), std::cos(a)};
}

/// How far along a segment the point nearest `p` lies, 0 to 1.
float along(const glm::vec2& a, const glm::vec2& b, const glm::vec2& p) {
    const glm::vec2 d = b - a;
    const float length2 = glm::dot(d, d);
    return length2 > 0.0f ? std::clamp(glm::dot(p - a, d) / length2, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

DriftCourse::DriftCourse(const LevelFile& level) : arrows_(level.arrows) {
    for (const Road& road : level.roads) {
        roads_.push_back({road.points, road.width * 0.5f});
        for (std::size_t i = 1; i < road.points.size(); ++i)
            strips_.push_back({road.points[i - 1], road.points[i], road.width * 0.5f});
    }
    // The level's own driving line too: a route that cuts across a hairpin's infield in a drift is the way to go.
    for (std::size_t i = 1; i < level.route.size(); ++i)
        line_.push_back({level.route[i - 1].at, level.route[i].at, RouteHalfWidth});
    for (const GroundPiece& piece : level.ground)
        if (piece.surface != Surface::Grass && piece.surface != Surface::Dirt)
            pads_.push_back({piece.at, piece.size * 0.5f, piece.yaw});
    if (level.start) start_ = {level.start->at + glm::vec3(0.0f, SetDown, 0.0f), level.start->yaw};
}

float DriftCourse::distanceOff(const glm::vec3& at) const {
    const glm::vec2 p = flat(at);
    float best = std::numeric_limits<float>::infinity();
    for (const std::vector<Strip>* strips : {&strips_, &line_})
        for (const Strip& s : *strips) {
            const glm::vec2 a = flat(s.from), b = flat(s.to);
            const glm::vec2 nearest = a + (b - a) * along(a, b, p);
            best = std::min(best, glm::length(p - nearest) - s.halfWidth);
        }
    for (const Pad& pad : pads_) {
        // Into the pad's own axes: x along its width, z along its depth.
        const glm::vec2 d = p - pad.centre;
        const glm::vec2 z = facing(pad.yaw), x{z.y, -z.x};
        const glm::vec2 local{std::fabs(glm::dot(d, x)), std::fabs(glm::dot(d, z))};
        const glm::vec2 out = glm::max(local - pad.halfSize, glm::vec2(0.0f));
        const float inside = std::max(local.x - pad.halfSize.x, local.y - pad.halfSize.y);
        best = std::min(best, inside > 0.0f ? glm::length(out) : inside);
    }
    return best;
}

bool DriftCourse::onCourse(const glm::vec3& at) const { return distanceOff(at) <= Margin; }

DriftCourse::Place DriftCourse::backOnTrack(int arrow) const {
    if (arrow < 0 || arrow >= arrowCount()) return start_;
    const Marker& mark = arrows_[static_cast<std::size_t>(arrow)];
    const glm::vec2 p = flat(mark.at), ahead = facing(mark.yaw);
    // The road the arrow stands on, at its segment nearest the arrow; where
    // roads cross, the one running most nearly the way the arrow points.
    const RoadLine* road = nullptr;
    std::size_t segment = 0;
    float bestAlign = -1.0f;
    for (const RoadLine& line : roads_) {
        std::size_t nearest = 0;
        float distance = std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i + 1 < line.points.size(); ++i) {
            const glm::vec2 a = flat(line.points[i]), b = flat(line.points[i + 1]);
            if (!(glm::length(b - a) > 0.0f)) continue;
            const float d = glm::length(p - (a + (b - a) * along(a, b, p)));
            if (d < distance) {
                distance = d;
                nearest = i;
            }
        }
        if (!(distance <= line.halfWidth + 1.0f)) continue;
        const glm::vec2 d = flat(line.points[nearest + 1]) - flat(line.points[nearest]);
        const float align = std::fabs(glm::dot(glm::normalize(d), ahead));
        if (align > bestAlign) {
            road = &line;
            segment = nearest;
            bestAlign = align;
        }
    }
    if (!road) return {mark.at + glm::vec3(0.0f, SetDown, 0.0f), mark.yaw};

    const std::vector<glm::vec3>& points = road->points;
    const glm::vec2 a = flat(points[segment]), b = flat(points[segment + 1]);
    // The way the course runs along the road: up its points, or down them.
    const bool up = glm::dot(b - a, ahead) >= 0.0f;
    glm::vec3 at = glm::mix(points[segment], points[segment + 1], along(a, b, p));
    // A little short of the arrow, so that it shows ahead as at the start: back along the road's centre line.
    float left = SetBack;
    std::size_t from = up ? segment : segment + 1;  // the point behind, toward which it goes back
    std::size_t landed = segment;                   // the segment it stands on
    while (left > 0.0f) {
        const float step = glm::length(flat(points[from]) - flat(at));
        if (step >= left) {
            at += (points[from] - at) * (left / step);
            break;
        }
        left -= step;
        at = points[from];
        if (up ? from == 0 : from + 1 == points.size()) break;  // the road's end
        landed = up ? from - 1 : from;
        from = up ? from - 1 : from + 1;
    }
    glm::vec2 direction = flat(points[landed + 1]) - flat(points[landed]);
    if (!up) direction = -direction;
    if (!(glm::length(direction) > 0.0f)) direction = ahead;
    return {at + glm::vec3(0.0f, RoadTop + SetDown, 0.0f), glm::degrees(std::atan2(direction.x, direction.y))};
}

}  // namespace blinker
