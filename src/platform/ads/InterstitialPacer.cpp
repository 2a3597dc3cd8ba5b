/*
 * Counts each result and grants an interstitial only when the quota, the free screen and the time
 * gap all allow it.
 */
#include "platform/ads/InterstitialPacer.h"

#include <cmath>

namespace blinker {

bool InterstitialPacer::request(AdPlacement placement, double now, bool screenFree) {
    if (placement != AdPlacement::Result) return false;
    ++results_;
    if (!screenFree || results_ < pacing_.resultsPerAdvert) return false;
    // Negated so that a NaN time refuses; the count stays for the next result.
    if (lastShown_ && !(now - *lastShown_ >= pacing_.minSecondsBetween)) return false;
    if (!std::isfinite(now)) return false;
    results_ = 0;
    lastShown_ = now;
    return true;
}

}  // namespace blinker
