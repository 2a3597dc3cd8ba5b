// How the house adverts pace their interstitials, as an advert network caps
// them: only a result (a win or fail panel) may bring one, at most one per
// `resultsPerAdvert` results and never within `minSecondsBetween` of the last
// one shown. A transition (a load, a retry, a level's start) never brings one.
#pragma once

#include <optional>

#include "platform/ads/AdBackend.h"

namespace blinker {

struct InterstitialPacing {
    int resultsPerAdvert = 3;         ///< results for each interstitial shown, at least [1, ...)
    double minSecondsBetween = 90.0;  ///< (s) from one interstitial shown to the next, at least
};

class InterstitialPacer {
public:
    explicit InterstitialPacer(InterstitialPacing pacing = {}) : pacing_(pacing) {}

    /// An interstitial asked for at `placement`, `now` seconds into the session
    /// (unscaled time). `screenFree`: nothing full-screen is up or coming, and
    /// there is something to show. True when the card is to show; a result counts
    /// whether or not it shows one.
    bool request(AdPlacement placement, double now, bool screenFree);

    const InterstitialPacing& pacing() const { return pacing_; }
    /// Results since the last interstitial shown.
    int resultsSinceLast() const { return results_; }
    /// When the last one was shown, if one was.
    std::optional<double> lastShownAt() const { return lastShown_; }

private:
    InterstitialPacing pacing_;
    int results_ = 0;
    std::optional<double> lastShown_;
};

}  // namespace blinker
