// The way a drift or stunt level leads a driver, read from its own file: the
// level's route laid onto the middle of the roads it runs along (where a drift
// line cuts a corner's grass, round by the road), from the start to the finish,
// and what the driver meets on the way (a stunt's boost pads, jumps and
// checkpoints). The guidance arrow, its hint and the minimap follow it.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "levels/LevelFile.h"
#include "scenes/RouteCourse.h"

namespace blinker {

struct CourseGuideLine {
    /// (m) between two points of the line.
    static constexpr float Spacing = 5.0f;
    /// (m) beyond a road's edge that a point of the route is still laid onto it; further
    /// off (over a stunt's gap) the route stands as it is.
    static constexpr float SnapReach = 40.0f;

    struct Landmark {
        glm::vec2 at{0.0f};
        RouteCourse::Step step = RouteCourse::Step::None;
    };

    std::vector<glm::vec2> points;  ///< (x, z) from the start to the finish
    glm::vec2 finish{0.0f};         ///< the middle of the level's "FinalPoint"
    std::vector<Landmark> landmarks;

    static CourseGuideLine of(const LevelFile& level);
    /// The line as the guide reads it: its bends told as turns, its landmarks on the way.
    RouteCourse course() const;
};

}  // namespace blinker
