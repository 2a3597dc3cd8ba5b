// The advertising backend the game ships with: house adverts, drawn as UI cards
// in whatever scene is loaded, that turn through the messages the game gives. Banners are small
// cards at their screen places that let touches through; an interstitial is a
// full-screen card that comes up 1 s after it is asked for; a rewarded video is
// a 5 s card with a countdown that thanks the player once it has run. Both
// full-screen cards close at once by their close button, Escape or a pad's B.
//
// It decides what it shows, as an advert network does: an interstitial only at a
// result, paced by InterstitialPacer; a transition (a load, a retry, a level's
// start) shows none and takes away one that waits or is up, so no card ever sits
// over a loading panel or a level's start. A card never tells of what the game's
// filter turns down (the mode being played, a car already owned).
//
// While the driving controls are up, banners are not drawn and a full-screen
// card waits, so an advert never covers the car's controls; and a banner that
// would cover a panel's buttons or text gives way while that panel shows (HouseAdsLayer).
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdBackend.h"
#include "platform/ads/InterstitialPacer.h"
#include "platform/ui/UiStyle.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class Engine;

class HouseAds : public AdBackend {
public:
    static constexpr float InterstitialDelay = 1.0f;  ///< s from the request to the card
    static constexpr float RewardedLength = 5.0f;     ///< s of countdown on the rewarded card
    static constexpr float BannerTurn = 8.0f;         ///< s each banner message shows

    enum class Card { None, InterstitialPending, Interstitial, Rewarded };

    /// What one banner or interstitial says.
    struct Message {
        std::string title;
        std::string line;
        ImageShape icon = ImageShape::Car;
        UiColor colour;
        std::string topic;  ///< what it advertises, for the game's filter ("mode:drift", "car:2")
    };
    /// Where the messages come from: asked once, the first time a card shows one
    /// (by then the data folder the game reads them from is known).
    using MessageSource = std::function<std::vector<Message>()>;
    /// Whether a message is worth showing now; none lets every message through.
    using MessageFilter = std::function<bool(const Message&)>;
    /// The full-screen cards' own words.
    struct CardTexts {
        std::string playButton;        ///< the interstitial's button
        std::string rewardedTitle;     ///< above the rewarded card's countdown
        std::string rewardedLine;      ///< below it, once the countdown has run: the thanks
        std::string rewardedWaitLine;  ///< below it while it counts down
    };

    explicit HouseAds(Engine& engine) : engine_(engine) {}

    void showBanner(BannerPlace place) override;
    void hideBanner(BannerPlace place) override;
    void showInterstitial(AdPlacement placement) override;
    void showRewardedVideo() override;
    void sceneLoaded(Scene& scene) override;

    bool bannerShown(BannerPlace place) const;
    Card card() const { return card_; }
    /// Seconds left: of the wait before an interstitial, or of the rewarded countdown.
    float cardSeconds() const { return cardSeconds_; }
    /// Which house message the banners show now (turns every BannerTurn seconds).
    std::size_t message() const { return message_; }
    /// The game's messages, set at start-up; the cards turn through them in order.
    void setMessages(MessageSource source);
    /// The game's say on which messages may show (asked each time a card is dressed).
    void setMessageFilter(MessageFilter filter) { filter_ = std::move(filter); }
    /// The message for turn `index`: the first from there on, round the list, that
    /// the filter lets through; null when there are no messages or none passes.
    const Message* messageFor(std::size_t index);
    /// How interstitials are paced (the shipped pacing unless set).
    void setPacing(InterstitialPacing pacing) { pacer_ = InterstitialPacer(pacing); }
    const InterstitialPacer& pacer() const { return pacer_; }
    /// Interstitials that came up on screen since the start.
    std::size_t interstitialsShown() const { return interstitialsShown_; }
    /// The messages, read from the source the first time they are asked for;
    /// none when no source was given (the cards then show no text).
    const std::vector<Message>& messages();
    /// The cards' words, set at start-up (before the first card is built); empty until then.
    void setCardTexts(CardTexts texts) { cardTexts_ = std::move(texts); }
    const CardTexts& cardTexts() const { return cardTexts_; }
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
    MessageSource source_;
    CardTexts cardTexts_;
    std::optional<std::vector<Message>> messages_;
    MessageFilter filter_;
    InterstitialPacer pacer_;
    std::size_t interstitialsShown_ = 0;
};

}  // namespace blinker
