/*
 * Spends each frame's distance, speed times delta time, along the segments between points.
 * Progress lives in segment_ and along_, which Update advances and placeAtStart resets.
 */
#include "platform/path/PathMover.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace blinker {

void PathMover::reflect(Reflect<PathMover, ClassInfo>& r) {
    r.field("speed", &PathMover::speed).field("loop", &PathMover::loop).field("faceWay", &PathMover::faceWay);
}

void PathMover::placeAtStart() {
    segment_ = 0;
    along_ = 0.0f;
    travelled_ = 0.0f;
    finished_ = false;
    if (points.empty()) return;
    transform().setPosition(points.front());
    if (points.size() > 1) face(points[0], points[1]);
}

void PathMover::face(const glm::vec3& from, const glm::vec3& to) {
    if (!faceWay) return;
    const glm::vec3 d = to - from;
    // A vertical or near-zero step has no usable heading, so the object keeps its old one.
    if (d.x * d.x + d.z * d.z < 1e-8f) return;
    transform().setEulerAngles({0.0f, glm::degrees(std::atan2(d.x, d.z)), 0.0f});
}

void PathMover::Update() {
    if (points.size() < 2 || finished_ || !std::isfinite(speed) || speed <= 0.0f) return;
    float step = speed * time().deltaTime();
    // A long frame may pass several points; a path of zero-length segments ends the walk.
    for (std::size_t guard = 0; step > 0.0f && guard < points.size() * 2 + 2; ++guard) {
        const glm::vec3& a = points[segment_];
        // The modulo gives a loop its closing segment, from the last point to the first.
        const glm::vec3& b = points[(segment_ + 1) % points.size()];
        const float length = glm::length(b - a);
        const float left = length - along_;
        if (step < left) {
            along_ += step;
            travelled_ += step;
            // No division by zero: step is positive and below left, so length exceeds along_.
            transform().setPosition(a + (b - a) * (along_ / length));
            face(a, b);
            return;
        }
        // The rest carries over: 1.5 into a segment of 2, a step of 0.8 leaves 0.3 for the next.
        step -= left;
        travelled_ += left;
        along_ = 0.0f;
        ++segment_;
        // Four points make four segments on a loop, three otherwise.
        const std::size_t last = loop ? points.size() : points.size() - 1;
        if (segment_ >= last) {
            if (!loop) {
                finished_ = true;
                transform().setPosition(points.back());
                return;
            }
            segment_ = 0;
        }
        transform().setPosition(points[segment_]);
    }
}

}  // namespace blinker
