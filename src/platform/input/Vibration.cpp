/*
 * Counts a request before checking for a rumble callback.
 */
#include "platform/input/Vibration.h"

namespace blinker {

void Vibration::vibrate() {
    ++requests_;
    if (rumble) rumble(PulseSeconds);
}

}  // namespace blinker
