/*
 * Keeps the state of the house adverts, while HouseAdsLayer and HouseAdsView draw it. Requests set
 * banner flags or `card_` and then make sure the current scene has a layer; that layer calls
 * `advance` each frame to run the timers. The state lives here and not in a scene, so banners and
 * cards carry over a scene load.
 */
#include "platform/ads/HouseAds.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/HouseAdsLayer.h"
#include "platform/core/Engine.h"

namespace blinker {

namespace {
std::size_t slot(BannerPlace place) { return static_cast<std::size_t>(place); }
}  // namespace

void HouseAds::showBanner(BannerPlace place) {
    // `Count` would index one past the end of `banners_`.
    if (place == BannerPlace::Count) return;
    banners_[slot(place)] = true;
    attachToCurrentScene();
}

void HouseAds::hideBanner(BannerPlace place) {
    if (place != BannerPlace::Count) banners_[slot(place)] = false;
}

void HouseAds::showInterstitial(AdPlacement placement) {
    // The screen moves on: an interstitial that waits, or is up, goes rather than land on the next screen.
    if (placement == AdPlacement::Transition && (card_ == Card::InterstitialPending || card_ == Card::Interstitial))
        closeCard();
    // One full-screen card at a time; a request while one is up or coming shows nothing.
    // (With no messages at all the card comes up without words; a filter that turns every one down keeps it away.)
    const bool screenFree = card_ == Card::None && (messages().empty() || messageFor(message_) != nullptr);
    // The pacer is asked even when the screen isn't free or the request is a transition, so it
    // hears of each request and has the last word.
    if (!pacer_.request(placement, engine_.time().unscaledTime(), screenFree)) return;
    card_ = Card::InterstitialPending;
    cardSeconds_ = InterstitialDelay;
    attachToCurrentScene();
}

void HouseAds::showRewardedVideo() {
    // A waiting interstitial doesn't block the video: the video takes over `card_`, and that
    // interstitial never comes up.
    if (card_ == Card::Interstitial || card_ == Card::Rewarded) return;
    card_ = Card::Rewarded;
    cardSeconds_ = RewardedLength;
    attachToCurrentScene();
}

void HouseAds::sceneLoaded(Scene& scene) {
    // With nothing shown or waiting, the scene gets no layer until a later request attaches one.
    if (busy()) scene.system<HouseAdsLayer>();
}

bool HouseAds::bannerShown(BannerPlace place) const { return place != BannerPlace::Count && banners_[slot(place)]; }

bool HouseAds::busy() const {
    return card_ != Card::None || std::any_of(banners_.begin(), banners_.end(), [](bool b) { return b; });
}

void HouseAds::advance(float seconds, bool driving) {
    if (!std::isfinite(seconds) || seconds <= 0.0f || driving) return;
    bannerClock_ += seconds;
    if (bannerClock_ >= BannerTurn) {
        // Keeps the remainder so turns don't drift: 7.9 s plus 0.2 s leaves 0.1 s. A single long
        // step still turns one message, however many turns it spans.
        bannerClock_ = std::fmod(bannerClock_, BannerTurn);
        ++message_;
    }
    switch (card_) {
        case Card::InterstitialPending:
            cardSeconds_ -= seconds;
            if (cardSeconds_ <= 0.0f) {
                card_ = Card::Interstitial;
                cardSeconds_ = 0.0f;
                ++interstitialsShown_;
            }
            break;
        case Card::Rewarded:
            // Stops at zero and leaves the card up, which is how the view knows to show the
            // thanks; `closeCard` takes it away.
            cardSeconds_ = std::max(0.0f, cardSeconds_ - seconds);
            break;
        case Card::None:
        case Card::Interstitial:
            break;
    }
}

void HouseAds::closeCard() {
    card_ = Card::None;
    cardSeconds_ = 0.0f;
}

void HouseAds::setMessages(MessageSource source) {
    source_ = std::move(source);
    // Drops the cached list, so the next `messages()` call asks the new source. Pointers from
    // `messageFor` point into that list and don't outlive this.
    messages_.reset();
}

const HouseAds::Message* HouseAds::messageFor(std::size_t index) {
    const std::vector<Message>& all = messages();
    if (all.empty()) return nullptr;
    for (std::size_t k = 0; k < all.size(); ++k) {
        // `index` grows without bound and is wrapped here: with 3 messages, index 7 tries 1, 2,
        // then 0.
        const Message& m = all[(index + k) % all.size()];
        if (!filter_ || filter_(m)) return &m;
    }
    return nullptr;
}

const std::vector<HouseAds::Message>& HouseAds::messages() {
    if (!messages_) messages_ = source_ ? source_() : std::vector<Message>{};
    return *messages_;
}

void HouseAds::attachToCurrentScene() {
    if (Scene* scene = engine_.scene()) scene->system<HouseAdsLayer>();
}

}  // namespace blinker
