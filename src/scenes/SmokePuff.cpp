/*
 * Each time the puff's object is enabled it restarts from the pose it first had, and each update
 * derives size, height and opacity from one age fraction between 0 and 1.
 */
#include "scenes/SmokePuff.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

namespace blinker {

void SmokePuff::OnEnable() {
    // Measured once only: a later enabling would otherwise start from the risen, swollen pose the
    // last run left behind.
    if (!measured_) {
        start_ = transform().localPosition();
        size_ = transform().localScale();
        measured_ = true;
    }
    age_ = 0.0f;
    transform().setLocalPosition(start_);
    transform().setLocalScale(size_);
}

void SmokePuff::Update() {
    age_ += time().deltaTime();
    const float t = std::clamp(age_ / std::max(lifetime, 0.01f), 0.0f, 1.0f);
    transform().setLocalScale(size_ * (1.0f + (growth - 1.0f) * t));
    transform().setLocalPosition(start_ + glm::vec3(0.0f, rise * t, 0.0f));
    for (MeshRenderer* r : gameObject().getComponents<MeshRenderer>()) r->material().colour.w = 0.55f * (1.0f - t);
    if (t >= 1.0f) gameObject().setActive(false);
}

}  // namespace blinker
