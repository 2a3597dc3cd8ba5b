/*
 * Filters the stored percent, converts it to a render scale and hands that to the graphics
 * settings.
 */
#include "frontend/ResolutionChoice.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/store/SettingsStore.h"
#include "state/StoreKeys.h"

namespace blinker {

std::string resolutionCaption(int percent) { return percent == 0 ? "AUTO" : std::to_string(percent) + " %"; }

int storedResolution(const SettingsStore& store) {
    const std::int64_t stored = store.getInt(keys::RenderScale);
    // Compared at 64 bits before narrowing, so an oversized number reads as Auto and cannot wrap
    // into a valid choice.
    return std::find(ResolutionChoices.begin(), ResolutionChoices.end(), stored) != ResolutionChoices.end()
               ? static_cast<int>(stored)
               : 0;
}

double renderScaleOf(int percent) {
    // 75 gives 0.75; Auto has its own constant.
    return percent == 0 ? GraphicsSettings::kAutoRenderScale : static_cast<double>(percent) / 100.0;
}

void applyStoredResolution(Engine& engine) {
    engine.service<GraphicsSettings>().setRenderScale(renderScaleOf(storedResolution(engine.store())));
}

}  // namespace blinker
