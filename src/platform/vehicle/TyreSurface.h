// How a tyre gets on with each kind of ground (platform/physics/Surface.h): the
// wheels read the surface of the box under them every step.
#pragma once

#include "platform/physics/Surface.h"

namespace blinker {

struct TyreSurface {
    float grip = 1.0f;                 ///< scale on the tyre's peak friction, asphalt = 1 (0, 1.5]
    float rollingResistance = 0.015f;  ///< rolling drag as a share of the wheel's load [0, 0.3]
};

/// The figures of each surface: asphalt grips fully and rolls freely, grass and
/// dirt slide sooner and drag the car down.
const TyreSurface& tyreSurface(Surface surface);

}  // namespace blinker
