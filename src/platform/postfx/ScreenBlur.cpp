/*
 * Turns the blur's public settings into finite, bounded values on each read, leaving the fields
 * untouched.
 */
#include "platform/postfx/ScreenBlur.h"

#include <algorithm>
#include <cmath>

namespace blinker {

void ScreenBlur::reflect(Reflect<ScreenBlur, ClassInfo>& r) {
    r.field("radius", &ScreenBlur::radius).field("clearCentre", &ScreenBlur::clearCentre);
}

float ScreenBlur::usableClearCentre() const {
    return std::isfinite(clearCentre) ? std::clamp(clearCentre, 0.0f, 2.0f) : 0.0f;
}

float ScreenBlur::usableRadius() const { return std::isfinite(radius) ? std::clamp(radius, 0.5f, 64.0f) : 8.0f; }

// Radius 6 still gives 2; a NaN radius counts as 8, giving 4.
int ScreenBlur::downsample() const { return usableRadius() > 6.0f ? 4 : 2; }

}  // namespace blinker
