/*
 * Works out from the fog settings how strongly fog covers a thing at a distance, and from how far
 * on nothing shows through; non-finite settings fall back to fixed answers.
 */
#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace blinker {

// Stays within 0..1: RenderList::build takes the square root of one minus it.
float RenderSettings::fogAmount(float distance) const {
    // With fog on, a NaN or infinite distance counts as fully fogged, even at zero density.
    if (!fog || !std::isfinite(distance)) return fog ? 1.0f : 0.0f;
    distance = std::max(distance, 0.0f);
    const float density = std::isfinite(fogDensity) ? std::max(fogDensity, 0.0f) : 0.0f;
    switch (fogMode) {
        case FogMode::Linear: {
            const float span = fogEnd - fogStart;
            if (!std::isfinite(span)) return 0.0f;
            // An empty or reversed range becomes a hard edge at fogEnd, which avoids dividing by
            // zero.
            if (span <= 1e-6f) return distance >= fogEnd ? 1.0f : 0.0f;
            return std::clamp((distance - fogStart) / span, 0.0f, 1.0f);
        }
        case FogMode::Exponential:
            return 1.0f - std::exp(-density * distance);
        case FogMode::ExponentialSquared: {
            const float k = density * distance;
            return 1.0f - std::exp(-k * k);
        }
    }
    return 0.0f;
}

float RenderSettings::fogOpaqueDistance() const {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    if (!fog) return kInfinity;
    // exp(-k) < 1/510 (half a shade) once k passes ln 510.
    constexpr float kLn510 = 6.2344f;
    const float density = std::isfinite(fogDensity) ? fogDensity : 0.0f;
    switch (fogMode) {
        case FogMode::Linear:
            return std::isfinite(fogEnd) && fogEnd > 0 && fogEnd >= fogStart ? fogEnd : kInfinity;
        case FogMode::Exponential:
            return density > 0 ? kLn510 / density : kInfinity;
        case FogMode::ExponentialSquared:
            // Solves (density * d)^2 = ln 510 for d: density 0.01 gives about 250.
            return density > 0 ? std::sqrt(kLn510) / density : kInfinity;
    }
    return kInfinity;
}

bool RenderSettings::skyMatchesFog() const {
    // The negated comparison makes a NaN channel a mismatch.
    for (int i = 0; i < 3; ++i)
        if (!(std::abs(skyColour[i] - fogColour[i]) <= 1.0f / 255.0f)) return false;
    return true;
}

}  // namespace blinker
