/*
 * Turns the cause of a lost level into fixed panel text; a value outside the enum gives an empty
 * line.
 */
#include "state/FailReason.h"

namespace blinker {

const char* failReasonLine(FailReason reason) {
    switch (reason) {
        case FailReason::BarrierTouches:
            return "Three barrier touches";
        case FailReason::PedestrianHit:
            return "You hit a pedestrian";
        case FailReason::TimeUp:
            return "Time is up";
    }
    return "";
}

}  // namespace blinker
