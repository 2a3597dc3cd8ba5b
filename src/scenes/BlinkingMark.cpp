/*
 * Runs a phase round one on-and-off period and sets the image's alpha from it.
 */
#include "scenes/BlinkingMark.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

void BlinkingMark::OnEnable() {
    phase_ = 0.0f;
    show(true);
}

void BlinkingMark::Update() {
    const float period = onSeconds + offSeconds;
    // fmod by a zero period would turn the phase into NaN.
    if (!(period > 0.0f)) return;
    // With 0.4 s each way, 0.75 plus 0.1 wraps to 0.05, which is lit again.
    phase_ = std::fmod(phase_ + time().deltaTime(), period);
    show(phase_ < onSeconds);
}

void BlinkingMark::show(bool lit) {
    lit_ = lit;
    if (UiImage* image = getComponent<UiImage>()) image->color.a = lit ? 1.0f : dimAlpha;
}

}  // namespace blinker
