// Advert hook of gameplay and loading panels: while its panel shows, a top-left
// rectangle stands in for the top banner, and each opening may ask for an
// interstitial (at a transition, where the house adverts show none). One hook,
// registered under each name the scenes and scenarios know it by: the names
// differ only in where they sit and whether they ask.
#pragma once

#include <algorithm>
#include <cstddef>

#include "platform/ads/AdService.h"
#include "platform/core/Component.h"

namespace blinker {

/// A hook's registered name, as a template argument.
template <std::size_t N>
struct HookName {
    constexpr HookName(const char (&name)[N]) { std::copy_n(name, N, text); }
    char text[N];
};

template <HookName Name, bool AsksForInterstitial>
class TopBannerSwap : public Behaviour<TopBannerSwap<Name, AsksForInterstitial>> {
public:
    static constexpr const char* typeName = Name.text;
    void OnEnable() override {
        AdService& ads = AdService::instance();
        ads.hideTopBanner();
        if (AsksForInterstitial) ads.showInterstitial(AdPlacement::Transition);
        ads.showTopLeftRectBanner();
    }
    void OnDisable() override {
        AdService& ads = AdService::instance();
        ads.hideTopLeftBanner();
        ads.showTopAdaptiveBanner();
    }
};

/// On gameplay panels.
using GameplayBannerSwap = TopBannerSwap<"GP_ADS", true>;
/// On loading panels.
using LoadingBannerSwap = TopBannerSwap<"GP_LOADING", true>;
using LoadingAdBannerSwap = TopBannerSwap<"loadingadshow", true>;
/// Named for no place; it asks for no interstitial.
using QuietBannerSwap = TopBannerSwap<"SNG_EXT", false>;

}  // namespace blinker
