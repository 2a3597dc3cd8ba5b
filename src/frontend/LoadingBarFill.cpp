/*
 * Adds scaled frame time to the bar until it passes 1, then stops; at 0.5 that takes about two
 * seconds.
 */
#include "frontend/LoadingBarFill.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace blinker {

void LoadingBarFill::Start() { slider = getComponent<Slider>(); }

void LoadingBarFill::Update() {
    if (!b) return;
    time += Component::time().deltaTime() * speed;
    slider->setValue(time);
    if (time > 1.0f) {
        b = false;
        time = 0.0f;
    }
}

}  // namespace blinker
