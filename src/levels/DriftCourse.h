// Where a drift level's course runs, read from its file: the roads, the paved
// ground beside them (start and finish pads, an airport's apron) and the
// level's driving line (its route, which may cut a corner's grass). A car
// more than `Margin` beyond all of them has left the course; the back-to-track
// puts it on the road again at the level's last arrow it passed.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "levels/LevelFile.h"

namespace blinker {

class DriftCourse {
public:
    /// (m) beyond a road's edge or a pad's side that still counts as on the
    /// course: a drift that runs wide onto the grass is still on it.
    static constexpr float Margin = 10.0f;

    explicit DriftCourse(const LevelFile& level);

    /// Whether a car at `at` (level space; the height is not looked at) is on the course.
    bool onCourse(const glm::vec3& at) const;
    /// (m) how far `at` is beyond the nearest road edge, pad side or edge of the
    /// driving line; 0 or less on them.
    float distanceOff(const glm::vec3& at) const;

    struct Place {
        glm::vec3 at{0.0f};  ///< level space, on the road
        float yaw = 0.0f;    ///< (deg) the way the car faces
    };
    /// Where the car goes back to for the level's arrow `arrow` (0 its first):
    /// on the centre line of the road the arrow stands on, 10 m short of it
    /// along the road (less at the road's start), facing along the road the
    /// way the arrow points (on toward the next one). An arrow off every road, or a level without roads, gives the
    /// arrow's own place; an index outside the level's arrows, its start.
    Place backOnTrack(int arrow) const;
    int arrowCount() const { return static_cast<int>(arrows_.size()); }

private:
    struct RoadLine {
        std::vector<glm::vec3> points;  // its centre line
        float halfWidth;
    };
    struct Strip {
        glm::vec3 from, to;  // a road segment's centre line
        float halfWidth;
    };
    struct Pad {
        glm::vec2 centre, halfSize;
        float yaw;  // deg
    };
    std::vector<RoadLine> roads_;
    std::vector<Strip> strips_;  // the roads' segments
    std::vector<Strip> line_;    // the route's legs
    std::vector<Pad> pads_;
    std::vector<Marker> arrows_;
    Place start_;
};

}  // namespace blinker
