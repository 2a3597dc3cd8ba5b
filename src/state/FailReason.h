// Why a level was lost, in the words of the fail panel. The judges name the
// cause on their fail paths; the level controller puts it on its panel.
#pragma once

namespace blinker {

enum class FailReason {
    BarrierTouches,  ///< parking: the touch that found the count at its last icon
    PedestrianHit,   ///< parking: a person on a zebra crossing
    TimeUp,          ///< drift: the countdown ran out
};

/// The fail panel's line for the cause.
const char* failReasonLine(FailReason reason);

}  // namespace blinker
