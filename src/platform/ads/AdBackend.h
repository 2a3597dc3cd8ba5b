// What shows adverts: the house cards of the desktop build, or a phone build's
// advertising network. The AdService hands it every call it lets through; the
// game never reads anything back.
#pragma once

#include <cstdint>

namespace blinker {

class Scene;

/// The screen places banners go to. The top banner is the adaptive one.
enum class BannerPlace : std::uint8_t { Top, TopLeft, BottomLeft, Bottom, TopRight, Count };

/// Where in the game an interstitial is asked for, as a network tells its ad units
/// apart: at a transition (a panel opening, a load, a retry, a level's start), or
/// at a result, the natural break of a finished attempt (a win or a fail panel).
enum class AdPlacement : std::uint8_t { Transition, Result };

class AdBackend {
public:
    virtual ~AdBackend() = default;

    virtual void showBanner(BannerPlace place) = 0;
    virtual void hideBanner(BannerPlace place) = 0;
    /// A full-screen advert, when one is ready and the backend's pacing lets it show here.
    virtual void showInterstitial(AdPlacement placement) = 0;
    /// A rewarded video, when one is ready.
    virtual void showRewardedVideo() = 0;
    /// A scene has been built and begun: a backend that draws in scenes sets up there.
    virtual void sceneLoaded(Scene& scene) {}
};

}  // namespace blinker
