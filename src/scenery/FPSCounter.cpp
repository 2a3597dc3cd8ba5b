#include "scenery/FPSCounter.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/render/GraphicsSettings.h"

namespace blinker {

void FPSCounter::Start() { engine().service<GraphicsSettings>().setTargetFrameRate(60); }

void FPSCounter::Update() {
    // Real time, so the reading holds while the game's time scale is 0.
    const float dt = time().unscaledDeltaTime();
    if (dt <= 0) return;  // a zero-length frame has no rate to show
    char text[32];
    std::snprintf(text, sizeof text, "FPS: %.1f", 1.0 / dt);
    fpsText->text = text;
}

void FPSCounter::reflect(Reflect<FPSCounter, ClassInfo>& r) { r.field("fpsText", &FPSCounter::fpsText); }

}  // namespace blinker
