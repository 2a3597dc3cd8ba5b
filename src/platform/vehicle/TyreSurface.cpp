#include "platform/vehicle/TyreSurface.h"

#include <array>

namespace blinker {

const TyreSurface& tyreSurface(Surface surface) {
    // In the order of the Surface enum.
    static const std::array<TyreSurface, 5> table{{
        {1.0f, 0.015f},   // asphalt
        {0.95f, 0.015f},  // concrete: a touch less bite
        {0.55f, 0.09f},   // grass: slides early, soft ground holds the car back
        {0.65f, 0.06f},   // dirt: loose, a little firmer than grass
        {0.9f, 0.02f},    // kerb: painted
    }};
    const auto index = static_cast<std::size_t>(surface);
    return table[index < table.size() ? index : 0];
}

}  // namespace blinker
