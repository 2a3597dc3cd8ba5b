// The advertising backend the game ships with: house adverts for its own modes
// and cars, drawn as UI cards in whatever scene is loaded. Banners are small
// cards at their screen places that let touches through; an interstitial is a
// full-screen card that comes up 1 s after it is asked for; a rewarded video is
// a 5 s card with a countdown. Both full-screen cards have a close button.
//
// While the driving controls are up, banners are not drawn and a full-screen
// card waits, so an advert never covers the car's controls.
#pragma once

#include <array>
#include <cstddef>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdBackend.h"

namespace blinker {

class Engine;

class HouseAds : public AdBackend {
public:
    static constexpr float InterstitialDelay = 1.0f;  ///< s from the request to the card
    static constexpr float RewardedLength = 5.0f;     ///< s of countdown on the rewarded card
    static constexpr float BannerTurn = 8.0f;         ///< s each banner message shows

    enum class Card { None, InterstitialPending, Interstitial, Rewarded };

    /// A car of the garage, as the adverts tell of it.
    struct CarAd {
        std::string name;
        int price = 0;  ///< coins
        float topSpeedKmh = 0.0f;
        glm::vec3 colour{1.0f};  ///< its body colour, linear 0..1
    };

    explicit HouseAds(Engine& engine) : engine_(engine) {}

    void showBanner(BannerPlace place) override;
    void hideBanner(BannerPlace place) override;
    void showInterstitial() override;
    void showRewardedVideo() override;
    void sceneLoaded(Scene& scene) override;

    bool bannerShown(BannerPlace place) const;
    Card card() const { return card_; }
    /// Seconds left: of the wait before an interstitial, or of the rewarded countdown.
    float cardSeconds() const { return cardSeconds_; }
    /// Which house message the banners show now (turns every BannerTurn seconds).
    std::size_t message() const { return message_; }
    /// The garage's cars, read from the data folder the first time they are asked for;
    /// none when the file cannot be read (the adverts then tell of the modes alone).
    const std::vector<CarAd>& cars();
    /// Anything on screen or about to be.
    bool busy() const;

    /// Runs the card timers on unscaled time; while `driving` they wait.
    void advance(float seconds, bool driving);
    /// The close button of a full-screen card.
    void closeCard();

private:
    void attachToCurrentScene();

    Engine& engine_;
    std::array<bool, static_cast<std::size_t>(BannerPlace::Count)> banners_{};
    Card card_ = Card::None;
    float cardSeconds_ = 0.0f;
    float bannerClock_ = 0.0f;
    std::size_t message_ = 0;
    std::optional<std::vector<CarAd>> cars_;
};

}  // namespace blinker
