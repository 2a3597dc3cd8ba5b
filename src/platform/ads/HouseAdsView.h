// The house adverts' cards in one scene, on a canvas above every other: five
// banner cards, the interstitial and the rewarded card. HouseAdsLayer makes it
// and calls show() each frame with the backend's state.
#pragma once

#include <array>

#include "platform/ads/AdBackend.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class HouseAds;

class HouseAdsView : public Behaviour<HouseAdsView> {
public:
    /// One flag per BannerPlace.
    using BannerSet = std::array<bool, static_cast<std::size_t>(BannerPlace::Count)>;

    static constexpr const char* typeName = "HouseAdsView";
    static constexpr int SortOrder = 1000;

    RefList<GameObject> banners;  ///< by BannerPlace
    RefList<Text> bannerTitles;
    RefList<Text> bannerLines;
    RefList<UiImage> bannerIcons;
    Ref<GameObject> interstitial;
    Ref<Text> interstitialTitle;
    Ref<Text> interstitialLine;
    Ref<UiImage> interstitialIcon;
    Ref<GameObject> rewarded;
    Ref<Text> rewardedCount;
    Ref<UiImage> rewardedRing;
    Ref<Text> rewardedLine;

    /// Builds the canvas "HouseAds" and its cards in `scene`, in the words of `ads`.
    static HouseAdsView& build(Scene& scene, const HouseAds& ads);

    /// In step with `ads`: nothing while `driving`; a banner of `givingWay` stays hidden.
    void show(HouseAds& ads, bool driving, const BannerSet& givingWay);
    /// The close button of the full-screen cards.
    void Close();

    static void reflect(Reflect<HouseAdsView, ClassInfo>& r);

private:
    std::size_t messageShown_ = static_cast<std::size_t>(-1);
};

inline void HouseAdsView::reflect(Reflect<HouseAdsView, ClassInfo>& r) {
    r.method("Close", &HouseAdsView::Close);
    r.field("banners", &HouseAdsView::banners).field("interstitial", &HouseAdsView::interstitial);
    r.field("rewarded", &HouseAdsView::rewarded).field("rewardedCount", &HouseAdsView::rewardedCount);
}

}  // namespace blinker
