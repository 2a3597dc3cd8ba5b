/*
 * Turns each raw frame length into scaled and unscaled time and adds both to running totals. The
 * setters log a value outside their range and keep the old one.
 */
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace blinker {

void Time::setTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        Log::get().error("time scale " + std::to_string(scale) + " refused: it must be a finite number >= 0");
        return;
    }
    timeScale_ = scale;
}

void Time::setFixedDeltaTime(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.001f || seconds > 0.5f) {
        Log::get().error("fixed step " + std::to_string(seconds) + " s refused: it must be between 0.001 and 0.5 s");
        return;
    }
    fixedDeltaTime_ = seconds;
}

void Time::beginFrame(double unscaledSeconds, double mostScaledSeconds) {
    // A bad length counts as zero seconds, but the frame itself is still counted.
    if (!std::isfinite(unscaledSeconds) || unscaledSeconds < 0) unscaledSeconds = 0;
    unscaledDeltaTime_ = static_cast<float>(unscaledSeconds);
    preciseUnscaledDeltaTime_ = unscaledSeconds;
    // The cap applies after scaling: 0.1 s at scale 2 with a cap of 0.15 passes 0.15 s.
    preciseDeltaTime_ = std::min(unscaledSeconds * static_cast<double>(timeScale_), std::max(0.0, mostScaledSeconds));
    deltaTime_ = static_cast<float>(preciseDeltaTime_);
    time_ += preciseDeltaTime_;
    unscaledTime_ += unscaledSeconds;
    ++frameCount_;
}

}  // namespace blinker
