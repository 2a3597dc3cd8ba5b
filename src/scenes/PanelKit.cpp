/*
 * Builds the shared UI pieces out of platform widgets: modalCard makes a hidden dimmer with a card
 * on it, focusKeys and payRow then work on that card, and hudLabel draws their texts.
 */
#include "scenes/PanelKit.h"

#include "platform/core/Scene.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiLayout.h"

namespace blinker {

Text& hudLabel(GameObject& parent, const char* name, const UiLayout& layout, const std::string& text, float size,
               bool bold) {
    Text& t = makeText(parent, name, layout, text, size, bold);
    t.outlineWidth = 3.0f;
    t.shadow = true;
    return t;
}

GameObject& modalCard(GameObject& canvas, const char* name, float height, const char* title, UiColor titleColour) {
    Panel& dim = makePanel(canvas, name, UiLayout::fill(), palette::backdrop);
    dim.cornerRadius = 0;
    dim.shadow = false;
    Panel& card = makePanel(dim.gameObject(), "Card", UiLayout::at(anchors::center, {0, 0}, {1000, height}));
    card.borderWidth = 3;
    Text& heading =
        hudLabel(card.gameObject(), "Title", UiLayout::at(anchors::top, {0, 30}, {940, 90}), title, metrics::titleFont);
    heading.color = titleColour;
    // Hiding the dimmer hides the card as well, so callers can go on filling it unseen.
    dim.gameObject().setActive(false);
    return card.gameObject();
}

void focusKeys(GameObject& card, const char* first, Component& target, const char* back) {
    GameObject* panel = card.parent();
    if (!panel) return;
    // The scope goes on the dimmer, the object that is shown and hidden, not on the card.
    FocusScope& scope = panel->addComponent<FocusScope>();
    // The button must already exist: it is looked up now, and a name not found leaves `first`
    // unset.
    if (GameObject* button = card.findChild(first)) scope.first = button->getComponent<Button>();
    scope.onBack.add(*panel->scene(), target, back);
}

Text& payRow(GameObject& card, const char* name, float y, const char* what, const char* value) {
    // Measured from the card's middle, the name covers -450 to 110 and the value 150 to 450, so
    // the columns stay 40 apart.
    Text& left = hudLabel(card, name, UiLayout::at(anchors::top, {-170, y}, {560, 64}), what, metrics::bodyFont, false);
    left.align = TextAlign::Left;
    Text& right = hudLabel(card, (std::string(name) + "Value").c_str(), UiLayout::at(anchors::top, {300, y}, {300, 64}),
                           value, metrics::labelFont);
    right.align = TextAlign::Right;
    right.color = palette::coin;
    return right;
}

}  // namespace blinker
