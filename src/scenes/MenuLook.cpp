/*
 * Builds the shared menu pieces out of the basic UI makers and returns the part a caller goes on
 * to use. A screen from makeScreen carries the FocusScope that makeBackButton later looks up, so
 * the screen comes first. Decorative shapes have raycastTarget switched off so that they don't
 * take pointer input meant for the controls.
 */
#include "scenes/MenuLook.h"

#include "platform/core/Scene.h"

namespace blinker {

GameObject& makeScreen(GameObject& canvas, std::string name, bool opaque) {
    GameObject& screen = makeUiObject(canvas, std::move(name), UiLayout::fill());
    screen.addComponent<FocusScope>();
    // A screen that isn't opaque ends here, with its FocusScope but no backdrop.
    if (!opaque) return screen;
    Panel& back = makePanel(screen, "Backdrop", UiLayout::fill(), menulook::night);
    // Square corners let the backdrop reach the screen's corners.
    back.cornerRadius = 0.0f;
    back.shadow = false;
    // Two soft discs and a road stripe give the flat colour some depth.
    makeImage(back.gameObject(), "Glow", UiLayout::at(anchors::topRight, {260.0f, -420.0f}, {1500.0f, 1500.0f}),
              ImageShape::Circle, menulook::dusk.withAlpha(0.55f))
        .raycastTarget = false;
    makeImage(back.gameObject(), "Glow2", UiLayout::at(anchors::bottomLeft, {-380.0f, 460.0f}, {1100.0f, 1100.0f}),
              ImageShape::Circle, menulook::dusk.withAlpha(0.35f))
        .raycastTarget = false;
    UiImage& road = makeImage(back.gameObject(), "Road", UiLayout::at(anchors::bottom, {0.0f, 0.0f}, {4200.0f, 150.0f}),
                              ImageShape::Rect, rgb(0x08102A, 0.85f));
    road.raycastTarget = false;
    // Nineteen dashes, 230 apart and 120 long, leave gaps of 110. The outermost centres lie at
    // 2070 either side, so the dashes reach 2130 and run just past the road's half width of 2100.
    for (int i = -9; i <= 9; ++i) {
        UiImage& dash =
            makeImage(road.gameObject(), "Dash",
                      UiLayout::at(anchors::center, {static_cast<float>(i) * 230.0f, 0.0f}, {120.0f, 14.0f}),
                      ImageShape::RoundedSquare, menulook::amber.withAlpha(0.55f));
        dash.cornerRadius = 7.0f;
        dash.raycastTarget = false;
    }
    return screen;
}

Text& makeTitle(GameObject& screen, std::string text, bool besideBack) {
    // The back button spans 40 to 156 across, so a title starting at 196 clears it by 40; their
    // middles, at 99 and 98 down, line up.
    const UiLayout at = besideBack ? UiLayout::at(anchors::topLeft, {196.0f, 44.0f}, {1000.0f, 110.0f})
                                   : UiLayout::at(anchors::top, {0.0f, 170.0f}, {1400.0f, 110.0f});
    Text& t = makeText(screen, "Title", at, std::move(text), metrics::titleFont, true);
    t.align = besideBack ? TextAlign::Left : TextAlign::Center;
    t.shadow = true;
    return t;
}

Panel& makeGoldPill(GameObject& parent, std::string name, const UiLayout& layout) {
    Panel& pill = makePanel(parent, std::move(name), layout, rgb(0x0B1330, 0.94f));
    // Half the height makes the ends full semicircles: a pill 104 high gets a radius of 52.
    pill.cornerRadius = layout.sizeDelta.y * 0.5f;
    pill.borderWidth = 4.0f;
    pill.borderColor = palette::coin.withAlpha(0.8f);
    pill.raycastTarget = false;
    return pill;
}

void makeEmblem(GameObject& parent, float y, float scale) {
    makeImage(parent, "Car", UiLayout::at(anchors::center, {0.0f, y}, glm::vec2(460.0f, 230.0f) * scale),
              ImageShape::Car, palette::primary)
        .raycastTarget = false;
    // Sizes and sideways offsets follow the scale, but y does not. At 0.82 the arrows sit 295.2
    // either side of the middle.
    for (float side : {-1.0f, 1.0f}) {
        UiImage& arrow =
            makeImage(parent, "Blinker",
                      UiLayout::at(anchors::center, {side * 360.0f * scale, y}, glm::vec2(140.0f, 110.0f) * scale),
                      ImageShape::Arrow, menulook::amber);
        // The left arrow is the same shape turned half round, so the pair points outwards.
        arrow.rotation = side < 0 ? 180.0f : 0.0f;
        arrow.raycastTarget = false;
    }
}

Text& makeCoinCounter(GameObject& screen, std::string name) {
    Panel& pill =
        makeGoldPill(screen, "CoinCounter", UiLayout::at(anchors::topRight, {-40.0f, 44.0f}, {360.0f, 104.0f}));
    UiImage& coin = makeImage(pill.gameObject(), "Coin", UiLayout::at(anchors::left, {14.0f, 0.0f}, {78.0f, 78.0f}),
                              ImageShape::Coin, palette::coin);
    coin.raycastTarget = false;
    // The coin ends at 14 + 78 = 92, so the inset of 106 keeps a long balance 14 clear of it. The
    // caller's name goes to this text, not to the pill, which is always "CoinCounter".
    Text& balance = makeText(pill.gameObject(), std::move(name), UiLayout::fill(106.0f, 0.0f, 28.0f, 0.0f), "0",
                             metrics::headingFont, true);
    balance.align = TextAlign::Right;
    balance.color = palette::coin;
    return balance;
}

Button& makeBackButton(GameObject& screen, Scene& scene, Component& target, const char* method) {
    Button& back = makeIconButton(screen, "Back", UiLayout::at(anchors::topLeft, {40.0f, 40.0f}, {116.0f, 116.0f}),
                                  ImageShape::Arrow);
    // Relies on makeIconButton naming its image child "Icon"; the result isn't checked for null,
    // so a rename there would break this line. The half turn makes the arrow point left.
    back.gameObject().findChild("Icon")->getComponent<UiImage>()->rotation = 180.0f;
    // Half of the 116 side, which makes the button a circle.
    back.gameObject().getComponent<Panel>()->cornerRadius = 58.0f;
    back.onClick.add(scene, target, method);
    // The same method is bound to the scope's back event, so key and click act alike. A screen
    // without a FocusScope gets the click alone.
    if (FocusScope* scope = screen.getComponent<FocusScope>()) scope->onBack.add(scene, target, method);
    return back;
}

Button& makeCaptionedIcon(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position, ImageShape icon,
                          std::string caption, ButtonStyle style) {
    Button& b = makeIconButton(parent, std::move(name), UiLayout::at(anchor, position, {132.0f, 132.0f}), icon, style);
    b.gameObject().getComponent<Panel>()->cornerRadius = 40.0f;
    // The caption hangs outside the button's box, its lower edge 58 below the button and its top 8
    // below, and is 260 wide against 132. Layouts must leave room for it around the button.
    Text& label = makeText(b.gameObject(), "Caption", UiLayout::at(anchors::bottom, {0.0f, 58.0f}, {260.0f, 50.0f}),
                           std::move(caption), metrics::smallFont, true);
    label.color = palette::textMuted;
    return b;
}

// Callers fill the returned card, but the dimming panel is its parent, so hiding the card alone
// leaves the screen dimmed. Content should start below the title band, which takes the card's top
// 130.
GameObject& makeModal(GameObject& screen, glm::vec2 size, std::string title) {
    Panel& dim = makePanel(screen, "Dim", UiLayout::fill(), palette::backdrop);
    dim.cornerRadius = 0.0f;
    dim.shadow = false;
    // A little below the centre, clear of the top banner.
    Panel& card =
        makePanel(dim.gameObject(), "Card", UiLayout::at(anchors::center, {0.0f, 44.0f}, size), palette::panel);
    card.cornerRadius = 44.0f;
    card.borderWidth = 4.0f;
    Panel& band = makePanel(card.gameObject(), "TitleBand", UiLayout::topBand(130.0f), palette::panelRaised);
    // Matches the card's radius, so the band's top corners follow the card's outline.
    band.cornerRadius = 44.0f;
    band.shadow = false;
    Text& t = makeText(band.gameObject(), "Title", UiLayout::fill(), std::move(title), metrics::headingFont, true);
    t.shadow = true;
    return card.gameObject();
}

GameObject& makeLock(GameObject& parent, std::string name, const UiLayout& layout, UiColor color) {
    // Parts placed by fractions of the lock's box, so it draws the same at any size.
    auto part = [](glm::vec2 from, glm::vec2 to) {
        // The two corners act as anchors with no offset or extra size, so each part stretches with
        // the lock.
        return UiLayout{from, to, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
    };
    GameObject& lock = makeUiObject(parent, std::move(name), layout);
    makeImage(lock, "Shackle", part({0.2f, 0.0f}, {0.8f, 0.64f}), ImageShape::Ring, color).raycastTarget = false;
    // Starts at 0.42 of the height while the ring ends at 0.64, so the two overlap and leave no
    // gap. In a lock 100 high, the overlap runs from 42 to 64.
    UiImage& body = makeImage(lock, "Body", part({0.08f, 0.42f}, {0.92f, 1.0f}), ImageShape::RoundedSquare, color);
    body.raycastTarget = false;
    body.cornerRadius = 10.0f;
    return lock;
}

}  // namespace blinker
