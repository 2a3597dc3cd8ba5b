// The advertising service: one shared instance per engine
// (`AdService::instance()`), with the game's ten operations. Each call is
// recorded by name, in order (the scenario name `ads` reads the record), and
// then handed to the backend unless adverts are switched off (`--no-ads`).
// An interstitial request carries its placement to the backend, which paces
// what it shows by it; the record names every request alike.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdBackend.h"

namespace blinker {

class Engine;

enum class AdCall : std::uint8_t {
    ShowTopAdaptiveBanner,
    ShowTopLeftRectBanner,
    ShowBottomLeftRectBanner,
    HideTopBanner,
    HideBottomBanner,
    HideTopLeftBanner,
    HideTopRightBanner,
    HideBottomLeftBanner,
    ShowInterstitial,
    ShowRewardedVideo,
    Count
};

/// "showTopAdaptiveBanner", "hideBottomLeftBanner", ...: the names scenarios read.
const char* adCallName(AdCall call);

class AdService {
public:
    /// Most calls kept unread; a long session with nobody reading drops the oldest half.
    static constexpr std::size_t MaxRecorded = 10000;

    /// Starts with the house-ads backend, adverts on.
    explicit AdService(Engine& engine);
    ~AdService();
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    /// The running engine's service.
    static AdService& instance();

    void showTopAdaptiveBanner() { call(AdCall::ShowTopAdaptiveBanner); }
    void showTopLeftRectBanner() { call(AdCall::ShowTopLeftRectBanner); }
    void showBottomLeftRectBanner() { call(AdCall::ShowBottomLeftRectBanner); }
    void hideTopBanner() { call(AdCall::HideTopBanner); }
    void hideBottomBanner() { call(AdCall::HideBottomBanner); }
    void hideTopLeftBanner() { call(AdCall::HideTopLeftBanner); }
    void hideTopRightBanner() { call(AdCall::HideTopRightBanner); }
    void hideBottomLeftBanner() { call(AdCall::HideBottomLeftBanner); }
    void showInterstitial(AdPlacement placement = AdPlacement::Transition) {
        call(AdCall::ShowInterstitial, placement);
    }
    void showRewardedVideo() { call(AdCall::ShowRewardedVideo); }
    /// `placement` goes with an interstitial request; the other calls have none.
    void call(AdCall call, AdPlacement placement = AdPlacement::Transition);

    /// Off: calls are still recorded, nothing is shown.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

    /// Replaces the backend (a phone build's network SDK, a test's recorder); null keeps none.
    void setBackend(std::unique_ptr<AdBackend> backend);
    AdBackend* backend() const { return backend_.get(); }

    /// The calls since the last take, by name, in order; empties the record.
    std::vector<std::string> takeCalls();
    const std::vector<AdCall>& calls() const { return calls_; }

private:
    Engine& engine_;
    std::unique_ptr<AdBackend> backend_;
    std::vector<AdCall> calls_;
    bool enabled_ = true;
};

}  // namespace blinker
