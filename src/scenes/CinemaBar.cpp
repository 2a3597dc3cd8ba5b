/*
 * Slides the bar from its laid-out position by `travel` along an eased curve, counting time only
 * while its Animator is enabled.
 */
#include "scenes/CinemaBar.h"

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"

namespace blinker {

void CinemaBar::Start() {
    if (UiRect* rect = getComponent<UiRect>()) rest_ = rect->position;
}

void CinemaBar::Update() {
    UiRect* rect = getComponent<UiRect>();
    if (!rect || !animator || !animator->enabled()) return;
    elapsed_ += time().deltaTime();
    // A `seconds` of zero or less goes straight to the end instead of dividing by it.
    const float t = seconds > 0.0f ? std::min(1.0f, elapsed_ / seconds) : 1.0f;
    rect->position = rest_ + glm::vec2(0.0f, travel * easeValue(Ease::InOutSine, t));
}

}  // namespace blinker
