// The advert calls the placement hooks share: each hook asks the advertising
// service for these as its panel opens and closes.
#pragma once

#include "platform/ads/AdService.h"

namespace blinker::placements {

/// A gameplay or loading panel opens: the top banner gives way to a top-left
/// rectangle, and an interstitial is asked for when `interstitial`.
inline void swapTopForTopLeft(bool interstitial) {
    AdService& ads = AdService::instance();
    ads.hideTopBanner();
    if (interstitial) ads.showInterstitial();
    ads.showTopLeftRectBanner();
}

/// ... and closes: the top adaptive banner comes back.
inline void restoreTop() {
    AdService& ads = AdService::instance();
    ads.hideTopLeftBanner();
    ads.showTopAdaptiveBanner();
}

}  // namespace blinker::placements
