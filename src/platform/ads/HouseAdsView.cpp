/*
 * Builds the advert cards once per scene and then updates them from the backend's state. `build`
 * makes the banners and the two full-screen cards, hidden and mostly without words; `show`
 * switches them on and off and fills in the texts as they come up. Closing goes the other way: a
 * button or the back action calls `Close`, which changes the backend and shows the new state at
 * once. The banner lists share one index, the numeric value of `BannerPlace`.
 */
#include "platform/ads/HouseAdsView.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdService.h"
#include "platform/ads/HouseAds.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiFocus.h"

namespace blinker {

namespace {

/// Message `index` of the turn: the game's messages, round and round, skipping
/// those the game's filter turns down.
HouseAds::Message messageAt(HouseAds& ads, std::size_t index) {
    // With no message to show, an empty one is returned, which leaves the card without words. The
    // copy keeps the caller clear of the backend's list.
    const HouseAds::Message* m = ads.messageFor(index);
    return m ? *m : HouseAds::Message{};
}

// Where a banner sits and how big it is, in canvas reference units. `wide` picks the one-row
// arrangement of icon and text over the taller one.
struct Place {
    glm::vec2 anchor;
    glm::vec2 size;
    bool wide;
};

Place placeOf(BannerPlace place) {
    constexpr glm::vec2 wide{820.0f, 124.0f};
    constexpr glm::vec2 rect{460.0f, 250.0f};
    switch (place) {
        case BannerPlace::Top:
            return {anchors::top, wide, true};
        case BannerPlace::Bottom:
            return {anchors::bottom, wide, true};
        case BannerPlace::TopLeft:
            return {anchors::topLeft, rect, false};
        case BannerPlace::BottomLeft:
            return {anchors::bottomLeft, rect, false};
        case BannerPlace::TopRight:
            return {anchors::topRight, rect, false};
        case BannerPlace::Count:
            break;
    }
    return {anchors::top, wide, true};
}

/// A small "AD" tag in a card's corner: an advert always says it is one.
void adTag(GameObject& card) {
    Panel& tag =
        makePanel(card, "AdTag", UiLayout::at(anchors::topRight, {-12.0f, 12.0f}, {64.0f, 36.0f}), palette::coin);
    tag.cornerRadius = 10.0f;
    tag.shadow = false;
    // Keeps the tag from catching touches, which on a banner have to reach what lies beneath.
    tag.raycastTarget = false;
    Text& t = makeText(tag.gameObject(), "Text", UiLayout::fill(), "AD", 24.0f, true);
    t.color = palette::onPrimary;
}

// The frame shared by banners and full-screen cards. `blocks` decides whether it takes touches:
// false for banners, true for the full-screen cards.
Panel& card(GameObject& parent, const char* name, const UiLayout& layout, bool blocks) {
    Panel& p = makePanel(parent, name, layout, rgb(0x10204A));
    p.borderWidth = 4.0f;
    p.borderColor = palette::panelBorder;
    p.raycastTarget = blocks;
    return p;
}

}  // namespace

// Call it after the card texts are set: the play button's label and the rewarded title are copied
// here and not refreshed later, while `show` reads the rewarded card's lower line afresh.
HouseAdsView& HouseAdsView::build(Scene& scene, const HouseAds& ads) {
    const HouseAds::CardTexts& words = ads.cardTexts();
    GameObject& canvas = makeCanvas(scene, "HouseAds", SortOrder);
    HouseAdsView& view = canvas.addComponent<HouseAdsView>();

    // Goes through the places in enum order, because `show` and the layer find a banner by its
    // place's number.
    for (int i = 0; i < static_cast<int>(BannerPlace::Count); ++i) {
        const Place place = placeOf(static_cast<BannerPlace>(i));
        const float margin = 20.0f;
        // Pushes the card inwards from the edge it is anchored to, with y growing downwards: top
        // left gives (20, 20), bottom right would give (-20, -20), and a centred x stays 0.
        glm::vec2 offset{place.anchor.x < 0.5f   ? margin
                         : place.anchor.x > 0.5f ? -margin
                                                 : 0.0f,
                         place.anchor.y < 0.5f ? margin : -margin};
        // Banners let touches through: they never stand between the player and a button.
        Panel& banner = card(canvas, "Banner", UiLayout::at(place.anchor, offset, place.size), false);
        banner.cornerRadius = 22.0f;
        GameObject& b = banner.gameObject();
        const float iconSize = place.wide ? 84.0f : 96.0f;
        UiImage& icon =
            makeImage(b, "Icon",
                      UiLayout::at(place.wide ? anchors::left : anchors::topLeft,
                                   place.wide ? glm::vec2{24.0f, 0.0f} : glm::vec2{22.0f, 22.0f}, {iconSize, iconSize}),
                      ImageShape::Car);
        icon.raycastTarget = false;
        // The insets are left, top, right, bottom. In a wide banner the icon ends at 24 + 84 =
        // 108, so text starts at 130; the tag takes 12 + 64 = 76 on the right, so text stops 90
        // short. The title fills 14 to 62 of the 124 height and the line goes below it.
        const UiLayout titleAt =
            place.wide ? UiLayout::fill(130.0f, 14.0f, 90.0f, 62.0f) : UiLayout::fill(136.0f, 24.0f, 80.0f, 150.0f);
        const UiLayout lineAt =
            place.wide ? UiLayout::fill(130.0f, 62.0f, 90.0f, 12.0f) : UiLayout::fill(24.0f, 124.0f, 24.0f, 20.0f);
        Text& title = makeText(b, "Title", titleAt, "", 36.0f, true);
        title.align = TextAlign::Left;
        Text& line = makeText(b, "Line", lineAt, "", 28.0f);
        line.align = TextAlign::Left;
        line.color = palette::textMuted;
        adTag(b);
        // Starts hidden so that the first `show` that wants it sees it come up and fills in its
        // empty texts.
        b.setActive(false);
        view.banners.push_back(&b);
        view.bannerTitles.push_back(&title);
        view.bannerLines.push_back(&line);
        view.bannerIcons.push_back(&icon);
    }

    // The full-screen cards sit on a backdrop that takes every touch.
    auto fullCard = [&](const char* name) -> GameObject& {
        Panel& backdrop = makePanel(canvas, name, UiLayout::fill(), palette::backdrop);
        backdrop.cornerRadius = 0.0f;
        backdrop.shadow = false;
        Panel& c =
            card(backdrop.gameObject(), "Card", UiLayout::at(anchors::center, {0.0f, 0.0f}, {1120.0f, 700.0f}), true);
        c.cornerRadius = 40.0f;
        adTag(c.gameObject());
        // Placed at 64 from the top to clear the advert tag, which ends at 12 + 36 = 48.
        Button& close =
            makeIconButton(c.gameObject(), "Close", UiLayout::at(anchors::topRight, {-20.0f, 64.0f}, {104.0f, 104.0f}),
                           ImageShape::Cross, ButtonStyle::Fail);
        close.onClick.add(scene, view, "Close");
        // Gives the card its own focus scope while it is up, with back doing the same as the close
        // button.
        FocusScope& scope = backdrop.gameObject().addComponent<FocusScope>();
        scope.onBack.add(scene, view, "Close");
        backdrop.gameObject().setActive(false);
        return backdrop.gameObject();
    };

    GameObject& inter = fullCard("Interstitial");
    // Relies on the child name given in `fullCard`; the result is used without a null check, so
    // the two names must stay the same.
    GameObject& interCard = *inter.findChild("Card");
    view.interstitialIcon =
        &makeImage(interCard, "Icon", UiLayout::at(anchors::top, {0.0f, 70.0f}, {260.0f, 220.0f}), ImageShape::Car);
    view.interstitialTitle =
        &makeText(interCard, "Title", UiLayout::fill(60.0f, 300.0f, 60.0f, 290.0f), "", metrics::titleFont, true);
    view.interstitialLine =
        &makeText(interCard, "Line", UiLayout::fill(80.0f, 400.0f, 80.0f, 190.0f), "", metrics::labelFont);
    view.interstitialLine->color = palette::textMuted;
    Button& play =
        makeButton(interCard, "PlayNow", UiLayout::at(anchors::bottom, {0.0f, -50.0f}, {420.0f, metrics::buttonHeight}),
                   words.playButton, ButtonStyle::Go);
    // The play button just closes the card, as the cross does.
    play.onClick.add(scene, view, "Close");
    view.interstitial = &inter;

    GameObject& reward = fullCard("Rewarded");
    GameObject& rewardCard = *reward.findChild("Card");
    // The right inset of 160 keeps the title clear of the close button, which reaches 20 + 104 =
    // 124 in from the edge.
    makeText(rewardCard, "Title", UiLayout::fill(60.0f, 60.0f, 160.0f, 540.0f), words.rewardedTitle, metrics::titleFont,
             true)
        .color = palette::coin;
    UiImage& ring = makeImage(rewardCard, "Ring", UiLayout::at(anchors::center, {0.0f, 10.0f}, {280.0f, 280.0f}),
                              ImageShape::Ring, palette::coin);
    ring.fillMethod = FillMethod::Radial;
    ring.raycastTarget = false;
    view.rewardedRing = &ring;
    // The text here is a placeholder until the first `show` with the card up writes the real
    // count.
    view.rewardedCount = &makeText(rewardCard, "Count", UiLayout::at(anchors::center, {0.0f, 10.0f}, {240.0f, 240.0f}),
                                   "5", 110.0f, true);
    view.rewardedLine = &makeText(rewardCard, "Line", UiLayout::fill(80.0f, 540.0f, 80.0f, 50.0f),
                                  words.rewardedWaitLine, metrics::bodyFont);
    view.rewardedLine->color = palette::textMuted;
    view.rewarded = &reward;
    return view;
}

void HouseAdsView::show(HouseAds& ads, bool driving, const BannerSet& givingWay) {
    // Texts change only when the message turns or a card comes up: most frames touch nothing.
    const bool turned = ads.message() != messageShown_;
    std::optional<HouseAds::Message> message;
    // Fetches the message on first use and keeps it for this call, so a frame that dresses nothing
    // costs no copy or filter pass, and cards dressed in the same frame agree.
    auto current = [&]() -> const HouseAds::Message& {
        if (!message) message = messageAt(ads, ads.message());
        return *message;
    };
    // Must follow the comparison above, or a turn would never be noticed. A turn that happens
    // while a banner is hidden isn't lost, because the banner is dressed again when it comes up.
    messageShown_ = ads.message();
    auto dress = [&](Text& title, Text& line, UiImage& icon) {
        const HouseAds::Message& m = current();
        title.text = m.title;
        title.color = m.colour;
        line.text = m.line;
        icon.shape = m.icon;
        icon.color = m.colour;
    };
    for (std::size_t i = 0; i < banners.size(); ++i) {
        const auto index = static_cast<std::int64_t>(i);
        const bool on = !driving && ads.bannerShown(static_cast<BannerPlace>(i)) && !givingWay[i];
        // Read before `setActive` below changes the answer.
        const bool comesUp = on && !banners[index]->activeSelf();
        if (banners[index]->activeSelf() != on) banners[index]->setActive(on);
        if (on && (turned || comesUp)) dress(*bannerTitles[index], *bannerLines[index], *bannerIcons[index]);
    }
    const bool inter = !driving && ads.card() == HouseAds::Card::Interstitial;
    if (interstitial->activeSelf() != inter) {
        interstitial->setActive(inter);
        // Dressed just as it comes up, so the words don't change under the player when the
        // banners' message turns.
        if (inter) dress(*interstitialTitle, *interstitialLine, *interstitialIcon);
    }
    const bool reward = !driving && ads.card() == HouseAds::Card::Rewarded;
    if (rewarded->activeSelf() != reward) rewarded->setActive(reward);
    if (reward) {
        const float left = ads.cardSeconds();
        // Rounds up so the count never reads 0 while time is left: 4.2 s shows "5", 0.3 s shows
        // "1", and at 0 it becomes "OK".
        rewardedCount->text = left > 0.0f ? std::to_string(static_cast<int>(std::ceil(left))) : "OK";
        // The ring fills as time runs out: 5 s left gives 0, 4 s gives 0.2 and 0 s gives 1.
        rewardedRing->fillAmount = 1.0f - left / HouseAds::RewardedLength;
        // The thanks come once the video has run, not while it counts down.
        const std::string& line = left > 0.0f ? ads.cardTexts().rewardedWaitLine : ads.cardTexts().rewardedLine;
        if (rewardedLine->text != line) rewardedLine->text = line;
    }
}

// Handles both full-screen cards and doesn't look at the countdown, so a rewarded card can be
// closed early.
void HouseAdsView::Close() {
    AdService* service = engine().findService<AdService>();
    auto* ads = service ? dynamic_cast<HouseAds*>(service->backend()) : nullptr;
    if (!ads) return;
    ads->closeCard();
    // Hides the card now instead of at the layer's next update. A full-screen card is up only when
    // not driving, hence false; the empty set stands until the layer works out the banners again.
    show(*ads, false, {});
}

}  // namespace blinker
