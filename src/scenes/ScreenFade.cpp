/*
 * Restarts its clock whenever it is enabled, then blends the panel's opacity linearly each frame.
 */
#include "scenes/ScreenFade.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace blinker {

void ScreenFade::OnEnable() {
    elapsed_ = 0.0f;
    apply();
}

void ScreenFade::Update() {
    elapsed_ += time().deltaTime();
    apply();
}

void ScreenFade::apply() {
    if (!panel) return;
    // A duration of zero or less jumps straight to `to`.
    const float t = seconds > 0.0f ? std::clamp(elapsed_ / seconds, 0.0f, 1.0f) : 1.0f;
    panel->color.a = from + (to - from) * t;
}

}  // namespace blinker
