// Moves its object along a waypoint path at a steady speed, facing its way,
// while it is enabled; disabled, the object stops where it is. At the last
// point it stops, or goes round again on a loop.
#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Component.h"

namespace blinker {

class PathMover : public Behaviour<PathMover> {
public:
    static constexpr const char* typeName = "PathMover";
    static void reflect(Reflect<PathMover, ClassInfo>& r);

    std::vector<glm::vec3> points;  ///< world positions, at least two to move
    float speed = 1.4f;             ///< (m/s); non-finite or negative stands still
    bool loop = false;              ///< from the last point back to the first
    bool faceWay = true;            ///< turn the object's +Z along its way (about Y only)

    /// Puts the object on the first point, facing the second.
    void placeAtStart();
    /// Distance travelled along the path (m).
    float travelled() const { return travelled_; }
    bool finished() const { return finished_; }

    void Update() override;

private:
    void face(const glm::vec3& from, const glm::vec3& to);

    std::size_t segment_ = 0;  // moving from points[segment_] to points[segment_ + 1]
    float along_ = 0.0f;       // metres into that segment
    float travelled_ = 0.0f;
    bool finished_ = false;
};

}  // namespace blinker
