#include "platform/render/GraphicsSettings.h"

#include <algorithm>
#include <cmath>

namespace blinker {

void GraphicsSettings::setQuality(int level) { quality_ = std::clamp(level, kLowest, kHighest); }

GpuKind gpuKindOf(std::string_view name) {
    for (std::string_view software : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
        if (name.find(software) != std::string_view::npos) return GpuKind::Software;
    return GpuKind::Hardware;
}

QualityFeatures GraphicsSettings::featuresOf(int level, GpuKind gpu) {
    level = std::clamp(level, kLowest, kHighest);
    // On the CPU 4x MSAA costs about 11 ms a frame at 1280x720 and a 2048 map
    // 8 ms more: both shadowed levels keep the 1024 map with one filtered
    // look-up a pixel. Four look-ups soften the edges by half a texel, which a
    // 1280x720 picture hardly shows, for 3-4 ms of CPU time a frame on two
    // cores: the time the render scale would otherwise pay for with
    // sharpness. Anisotropic taps are all paid on the CPU too: textures stay
    // trilinear, but at level 0, where each level's texture reads are saved.
    if (gpu == GpuKind::Software) {
        if (level == 0) return {.trilinear = false};
        return {.shadows = true, .shadowMapSize = 1024, .msaaSamples = 0, .anisotropy = 1, .shadowTaps = 1};
    }
    if (gpu == GpuKind::SlowHardware && level == 2)
        return {.shadows = true, .shadowMapSize = 1024, .msaaSamples = 0, .anisotropy = 8, .shadowTaps = 4};
    switch (level) {
        case 0:
            return {.shadows = false, .shadowMapSize = 0, .msaaSamples = 0, .anisotropy = 1};
        case 1:
            return {.shadows = true, .shadowMapSize = 1024, .msaaSamples = 0, .anisotropy = 4};
        default:
            return {.shadows = true, .shadowMapSize = 2048, .msaaSamples = 4, .anisotropy = 8};
    }
}

void GraphicsSettings::setRenderScale(double scale) {
    renderScale_ = std::isfinite(scale) && scale > 0 ? std::clamp(scale, kLowestRenderScale, 1.0) : kAutoRenderScale;
}

void GraphicsSettings::setTargetFrameRate(int fps) { targetFrameRate_ = fps <= 0 ? 0 : std::clamp(fps, 10, 1000); }

}  // namespace blinker
