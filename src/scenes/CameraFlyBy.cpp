/*
 * Moves the camera along a polyline by distance covered, so its pace does not depend on how the
 * points are spaced, and turns it to the target if there is one.
 */
#include "scenes/CameraFlyBy.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"

namespace blinker {

void CameraFlyBy::OnEnable() {
    elapsed_ = 0.0f;
    // Placed at once, so the camera does not wait for the first LateUpdate.
    place();
}

void CameraFlyBy::LateUpdate() {
    elapsed_ += time().deltaTime();
    place();
}

void CameraFlyBy::place() {
    if (points.empty()) return;
    // Where along the polyline, by length, at this moment (eased at both ends).
    float total = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) total += glm::length(points[i] - points[i - 1]);
    // A duration of zero or less goes straight to the end.
    const float t = seconds > 0.0f ? std::clamp(elapsed_ / seconds, 0.0f, 1.0f) : 1.0f;
    float along = easeValue(Ease::InOutSine, t) * total;
    glm::vec3 at = points.front();
    for (std::size_t i = 1; i < points.size(); ++i) {
        const float length = glm::length(points[i] - points[i - 1]);
        // With segments of 3 and 4 and 5 to cover, 2 is left for the second, so the camera is
        // halfway along it. The last segment is taken regardless, in case rounding leaves slightly
        // more than its length.
        if (along <= length || i + 1 == points.size()) {
            at = length > 0.0f ? glm::mix(points[i - 1], points[i], std::min(1.0f, along / length)) : points[i];
            break;
        }
        along -= length;
    }
    Transform& own = transform();
    own.setPosition(at);
    if (GameObject* looked = target.get()) {
        const glm::vec3 aim = looked->transform().position() + glm::vec3(0, lookHeight, 0) - at;
        // Almost on top of the target there is no direction to normalise, so the rotation stays as
        // it was.
        if (glm::length(aim) > 1e-3f) own.setRotation(glm::quatLookAtLH(glm::normalize(aim), glm::vec3(0, 1, 0)));
    }
}

}  // namespace blinker
