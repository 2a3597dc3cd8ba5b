/*
 * Builds one scene's advert cards, all switched off, then switches and fills them to match the
 * HouseAds backend. build() makes a banner for each BannerPlace and two full-screen cards whose
 * buttons reach Close() by its reflected name. show() compares what the backend wants with what is
 * active, so it can run every frame and rewrites message texts only when the message turned or a
 * card comes up. Close() changes the backend first and then calls show(), so the card goes at
 * once.
 */
#include "platform/ads/HouseAdsView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// One advert as a card shows it; `colour` paints both the title and the icon.
struct HouseMessage {
    std::string title;
    std::string line;
    ImageShape icon;
    UiColor colour;
};

// The game advertises itself: its modes, its garage, and then each of its cars.
const HouseMessage modeMessages[] = {
    {"DRIFT MODE", "Ten courses. Slide through every corner.", ImageShape::Car, rgb(0xFF7A3D)},
    {"STUNT MODE", "Ramps, boosts and big air.", ImageShape::Star, rgb(0xB36BFF)},
    {"PARKING MODE", "Indicate, stop, park. Ten levels.", ImageShape::Check, rgb(0x34C76A)},
    {"THE GARAGE", "Six cars to collect with your coins.", ImageShape::Coin, rgb(0xFFC53A)},
};
// Taken from the array, so a message added there joins the turn and moves the cars one place back
// by itself.
constexpr std::size_t modeMessageCount = sizeof modeMessages / sizeof modeMessages[0];

// Changes only ASCII a to z; other bytes, such as those of a multi-byte UTF-8 letter, pass through
// as they are.
std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

/// Message `index` of the turn: the modes and the garage, then one per car.
HouseMessage messageAt(HouseAds& ads, std::size_t index) {
    const std::vector<HouseAds::CarAd>& cars = ads.cars();
    // The index may grow without limit and wraps here. With four fixed messages and six cars, 4 is
    // the first car and 10 is DRIFT MODE again. With no cars the divisor is still four, never
    // zero.
    const std::size_t turn = index % (modeMessageCount + cars.size());
    if (turn < modeMessageCount) return modeMessages[turn];
    const HouseAds::CarAd& car = cars[turn - modeMessageCount];
    // snprintf cuts a longer text to fit and still ends it with a zero.
    char line[96];
    if (car.price > 0)
        std::snprintf(line, sizeof line, "%.0f km/h. Yours for %d coins in the garage.", car.topSpeedKmh, car.price);
    else
        std::snprintf(line, sizeof line, "%.0f km/h. Free in the garage: drive it now.", car.topSpeedKmh);
    // The body colour is linear; the interface paints in screen colour, so lift it.
    auto screen = [](float linear) { return std::pow(std::clamp(linear, 0.0f, 1.0f), 1.0f / 2.2f); };
    // A linear 0.5 becomes about 0.73. The clamp also keeps negatives out of pow, which would give
    // NaN for them.
    const UiColor colour{screen(car.colour.x), screen(car.colour.y), screen(car.colour.z), 1.0f};
    return {"THE " + upper(car.name), line, ImageShape::Car, colour.lighter(0.15f)};
}

// Where a banner goes and how big it is; `wide` picks the strip layout (icon beside both texts)
// over the box layout (line under the icon).
struct Place {
    glm::vec2 anchor;
    glm::vec2 size;
    bool wide;
};

// Count and values outside the enum leave the switch and get the top strip, so the caller always
// has a usable layout.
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
    // The tag reaches 76 units in from the right edge (12 of margin, 64 of width). Banner titles
    // keep 80 or 90 free there, so a change of size here has to be matched in build().
    Panel& tag =
        makePanel(card, "AdTag", UiLayout::at(anchors::topRight, {-12.0f, 12.0f}, {64.0f, 36.0f}), palette::coin);
    tag.cornerRadius = 10.0f;
    tag.shadow = false;
    tag.raycastTarget = false;
    Text& t = makeText(tag.gameObject(), "Text", UiLayout::fill(), "AD", 24.0f, true);
    t.color = palette::onPrimary;
}

// The frame shared by banners and full-screen cards. `blocks` decides whether the panel itself
// catches touches: false for banners, true for the full-screen cards.
Panel& card(GameObject& parent, const char* name, const UiLayout& layout, bool blocks) {
    Panel& p = makePanel(parent, name, layout, rgb(0x10204A));
    p.borderWidth = 4.0f;
    p.borderColor = palette::panelBorder;
    p.raycastTarget = blocks;
    return p;
}

}  // namespace

// Everything made here starts inactive, so nothing is seen until the first show(). The view sits
// on the canvas object itself and is made before the cards, because their buttons need it as the
// target of their calls.
HouseAdsView& HouseAdsView::build(Scene& scene) {
    GameObject& canvas = makeCanvas(scene, "HouseAds", SortOrder);
    HouseAdsView& view = canvas.addComponent<HouseAdsView>();

    // Runs in enum order, so position i in each banner list belongs to BannerPlace i; show()
    // relies on that.
    for (int i = 0; i < static_cast<int>(BannerPlace::Count); ++i) {
        const Place place = placeOf(static_cast<BannerPlace>(i));
        const float margin = 20.0f;
        // Pushes the banner inwards from the edges it is anchored to: an anchor at x 1, y 0 gets
        // {-20, 20}, and one centred in x gets no sideways shift.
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
        // Texts are still empty here; starting inactive makes show() fill them when the banner
        // first comes up.
        b.setActive(false);
        // The four lists run in parallel: each banner adds exactly one entry to each.
        view.banners.push_back(&b);
        view.bannerTitles.push_back(&title);
        view.bannerLines.push_back(&line);
        view.bannerIcons.push_back(&icon);
    }

    // The full-screen cards sit on a backdrop that takes every touch.
    auto fullCard = [&](const char* name) -> GameObject& {
        // The backdrop carries the card's name and is the object that show() switches; the visible
        // panel is its child "Card".
        Panel& backdrop = makePanel(canvas, name, UiLayout::fill(), palette::backdrop);
        backdrop.cornerRadius = 0.0f;
        backdrop.shadow = false;
        Panel& c =
            card(backdrop.gameObject(), "Card", UiLayout::at(anchors::center, {0.0f, 0.0f}, {1120.0f, 700.0f}), true);
        c.cornerRadius = 40.0f;
        adTag(c.gameObject());
        Button& close =
            makeIconButton(c.gameObject(), "Close", UiLayout::at(anchors::topRight, {-20.0f, 64.0f}, {104.0f, 104.0f}),
                           ImageShape::Cross, ButtonStyle::Fail);
        // Bound by name, so the string has to stay equal to the one registered in reflect().
        close.onClick.add(scene, view, "Close");
        // Going back does the same as the close button. The scope sits on the backdrop, so it is
        // switched on and off with the card.
        FocusScope& scope = backdrop.gameObject().addComponent<FocusScope>();
        scope.onBack.add(scene, view, "Close");
        backdrop.gameObject().setActive(false);
        return backdrop.gameObject();
    };

    GameObject& inter = fullCard("Interstitial");
    // The name must match the one fullCard gives its panel, as the result is dereferenced straight
    // away.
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
                   "PLAY NOW", ButtonStyle::Go);
    // Only closes the card: the advert is for the game that is already running.
    play.onClick.add(scene, view, "Close");
    view.interstitial = &inter;

    GameObject& reward = fullCard("Rewarded");
    GameObject& rewardCard = *reward.findChild("Card");
    makeText(rewardCard, "Title", UiLayout::fill(60.0f, 60.0f, 160.0f, 540.0f), "DOUBLE REWARD", metrics::titleFont,
             true)
        .color = palette::coin;
    UiImage& ring = makeImage(rewardCard, "Ring", UiLayout::at(anchors::center, {0.0f, 10.0f}, {280.0f, 280.0f}),
                              ImageShape::Ring, palette::coin);
    // Radial filling lets show() draw the ring as the share of the countdown that has passed.
    ring.fillMethod = FillMethod::Radial;
    ring.raycastTarget = false;
    view.rewardedRing = &ring;
    // Shares the ring's centre, so the number stands inside it; show() replaces the "5" whenever
    // the card is up.
    view.rewardedCount = &makeText(rewardCard, "Count", UiLayout::at(anchors::center, {0.0f, 10.0f}, {240.0f, 240.0f}),
                                   "5", 110.0f, true);
    makeText(rewardCard, "Line", UiLayout::fill(80.0f, 540.0f, 80.0f, 50.0f),
             "Thanks for watching: your coins are doubled.", metrics::bodyFont)
        .color = palette::textMuted;
    view.rewarded = &reward;
    return view;
}

// `driving` overrides the backend and hides every card without changing the backend's state, so a
// card it still wants returns when driving ends.
void HouseAdsView::show(HouseAds& ads, bool driving) {
    // Texts change only when the message turns or a card comes up: most frames touch nothing.
    const bool turned = ads.message() != messageShown_;
    // Filled on first use, so the message is built at most once a call, and not at all when no
    // card needs it.
    std::optional<HouseMessage> message;
    auto current = [&]() -> const HouseMessage& {
        if (!message) message = messageAt(ads, ads.message());
        return *message;
    };
    // Recorded even while the cards are hidden. A turn missed that way is made good by comesUp,
    // which dresses a banner whenever it appears.
    messageShown_ = ads.message();
    auto dress = [&](Text& title, Text& line, UiImage& icon) {
        const HouseMessage& m = current();
        title.text = m.title;
        title.color = m.colour;
        line.text = m.line;
        icon.shape = m.icon;
        icon.color = m.colour;
    };
    for (std::size_t i = 0; i < banners.size(); ++i) {
        const auto index = static_cast<std::int64_t>(i);
        const bool on = !driving && ads.bannerShown(static_cast<BannerPlace>(i));
        // Has to be read before setActive() below, which would make it false every time.
        const bool comesUp = on && !banners[index]->activeSelf();
        if (banners[index]->activeSelf() != on) banners[index]->setActive(on);
        if (on && (turned || comesUp)) dress(*bannerTitles[index], *bannerLines[index], *bannerIcons[index]);
    }
    const bool inter = !driving && ads.card() == HouseAds::Card::Interstitial;
    if (interstitial->activeSelf() != inter) {
        interstitial->setActive(inter);
        // Dressed only as it comes up, so the interstitial keeps its message even if the turn
        // moves on while it is open.
        if (inter) dress(*interstitialTitle, *interstitialLine, *interstitialIcon);
    }
    const bool reward = !driving && ads.card() == HouseAds::Card::Rewarded;
    if (rewarded->activeSelf() != reward) rewarded->setActive(reward);
    if (reward) {
        const float left = ads.cardSeconds();
        // Rounds up, so 4.2 seconds left reads "5" and 0.3 reads "1"; "OK" appears only once the
        // time is used up.
        rewardedCount->text = left > 0.0f ? std::to_string(static_cast<int>(std::ceil(left))) : "OK";
        // Empty with the full time left, half filled at half time, full at zero.
        rewardedRing->fillAmount = 1.0f - left / HouseAds::RewardedLength;
    }
}

// Finds the backend at the moment of the press; with no advert service, or a backend of another
// type, it does nothing.
void HouseAdsView::Close() {
    AdService* service = engine().findService<AdService>();
    auto* ads = service ? dynamic_cast<HouseAds*>(service->backend()) : nullptr;
    if (!ads) return;
    ads->closeCard();
    // Passes false because show() puts these cards up only when not driving.
    show(*ads, false);
}

}  // namespace blinker
