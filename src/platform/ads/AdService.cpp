/*
 * Turns the game's advert requests into calls on one replaceable backend. A request goes through
 * `call`, which first adds it to `calls_` and then, if adverts are on and a backend is set,
 * switches on it to pick the backend method and banner place. The constructor also hooks the
 * engine's scene loading, so the backend hears of scenes whether adverts are on or off.
 */
#include "platform/ads/AdService.h"

#include "platform/ads/HouseAds.h"
#include "platform/core/Engine.h"

namespace blinker {

const char* adCallName(AdCall call) {
    switch (call) {
        case AdCall::ShowTopAdaptiveBanner:
            return "showTopAdaptiveBanner";
        case AdCall::ShowTopLeftRectBanner:
            return "showTopLeftRectBanner";
        case AdCall::ShowBottomLeftRectBanner:
            return "showBottomLeftRectBanner";
        case AdCall::HideTopBanner:
            return "hideTopBanner";
        case AdCall::HideBottomBanner:
            return "hideBottomBanner";
        case AdCall::HideTopLeftBanner:
            return "hideTopLeftBanner";
        case AdCall::HideTopRightBanner:
            return "hideTopRightBanner";
        case AdCall::HideBottomLeftBanner:
            return "hideBottomLeftBanner";
        case AdCall::ShowInterstitial:
            return "showInterstitial";
        case AdCall::ShowRewardedVideo:
            return "showRewardedVideo";
        case AdCall::Count:
            break;
    }
    return "unknown";
}

AdService::AdService(Engine& engine) : engine_(engine), backend_(std::make_unique<HouseAds>(engine)) {
    // Scenes are rebuilt on every load; a backend that draws in them hears of each new one.
    engine_.scenes().onLoaded = [this, next = engine_.scenes().onLoaded](Scene& scene) {
        // Reads `backend_` at load time, so a backend set later is the one told. The handler that
        // was installed before runs afterwards and is kept in the chain.
        if (backend_) backend_->sceneLoaded(scene);
        if (next) next(scene);
    };
}

AdService::~AdService() = default;

AdService& AdService::instance() { return Engine::get().service<AdService>(); }

// Destroys the old backend with whatever state it held. The new one isn't told of the scene
// already loaded; it first hears of a scene at the next load.
void AdService::setBackend(std::unique_ptr<AdBackend> backend) { backend_ = std::move(backend); }

void AdService::call(AdCall call, AdPlacement placement) {
    // Trims before adding: at 10000 entries the oldest 5000 go, and the new call makes 5001.
    // Cutting half at once keeps the costly shift of the vector rare.
    if (calls_.size() >= MaxRecorded) calls_.erase(calls_.begin(), calls_.begin() + MaxRecorded / 2);
    calls_.push_back(call);
    // Comes after the recording, so the record is the same with adverts off.
    if (!enabled_ || !backend_) return;
    switch (call) {
        case AdCall::ShowTopAdaptiveBanner:
            backend_->showBanner(BannerPlace::Top);
            break;
        case AdCall::ShowTopLeftRectBanner:
            backend_->showBanner(BannerPlace::TopLeft);
            break;
        case AdCall::ShowBottomLeftRectBanner:
            backend_->showBanner(BannerPlace::BottomLeft);
            break;
        case AdCall::HideTopBanner:
            backend_->hideBanner(BannerPlace::Top);
            break;
        case AdCall::HideBottomBanner:
            backend_->hideBanner(BannerPlace::Bottom);
            break;
        case AdCall::HideTopLeftBanner:
            backend_->hideBanner(BannerPlace::TopLeft);
            break;
        case AdCall::HideTopRightBanner:
            backend_->hideBanner(BannerPlace::TopRight);
            break;
        case AdCall::HideBottomLeftBanner:
            backend_->hideBanner(BannerPlace::BottomLeft);
            break;
        case AdCall::ShowInterstitial:
            backend_->showInterstitial(placement);
            break;
        case AdCall::ShowRewardedVideo:
            backend_->showRewardedVideo();
            break;
        case AdCall::Count:
            break;
    }
}

std::vector<std::string> AdService::takeCalls() {
    std::vector<std::string> names;
    names.reserve(calls_.size());
    for (AdCall c : calls_) names.emplace_back(adCallName(c));
    calls_.clear();
    return names;
}

}  // namespace blinker
