#include "platform/render/GraphicsSettings.h"

#include <algorithm>

namespace blinker {

void GraphicsSettings::setQuality(int level) { quality_ = std::clamp(level, kLowest, kHighest); }

QualityFeatures GraphicsSettings::featuresOf(int level) {
    switch (std::clamp(level, kLowest, kHighest)) {
        case 0: return {.shadows = false, .shadowMapSize = 0, .msaaSamples = 0, .anisotropy = 1};
        case 1: return {.shadows = true, .shadowMapSize = 1024, .msaaSamples = 0, .anisotropy = 4};
        default: return {.shadows = true, .shadowMapSize = 2048, .msaaSamples = 4, .anisotropy = 8};
    }
}

void GraphicsSettings::setTargetFrameRate(int fps) { targetFrameRate_ = fps <= 0 ? 0 : std::clamp(fps, 10, 1000); }

}  // namespace blinker
