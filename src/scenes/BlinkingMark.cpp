#include "scenes/BlinkingMark.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

void BlinkingMark::OnEnable() {
    phase_ = 0.0f;
    visible_ = true;  // shown with its lamp: the handler that shows it sets the lamp right after
    show(true);
}

void BlinkingMark::Update() {
    if (lampBlinking && !lampBlinking()) {
        // The lamp went out with the mark still up: dark, and lit at once when the lamp comes back.
        phase_ = 0.0f;
        visible_ = false;
        show(false);
        return;
    }
    visible_ = true;
    const float period = onSeconds + offSeconds;
    if (!(period > 0.0f)) return;
    phase_ = std::fmod(phase_ + time().deltaTime(), period);
    show(phase_ < onSeconds);
}

void BlinkingMark::show(bool lit) {
    lit_ = lit && visible_;
    if (UiImage* image = getComponent<UiImage>()) image->color.a = !visible_ ? 0.0f : lit ? 1.0f : dimAlpha;
}

}  // namespace blinker
