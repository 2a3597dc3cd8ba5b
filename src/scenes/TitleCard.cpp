/*
 * Fades a card in, holds it and fades it out, all computed from one running time. The builder
 * wires the panel and both texts into the component; Update then turns elapsed time into one
 * opacity, which setOpacity spreads over the three.
 */
#include "scenes/TitleCard.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiLayout.h"
#include "scenes/PanelKit.h"

namespace blinker {

namespace {

// Over the opening's fades, under the panels.
constexpr int CardSortOrder = 15;

}  // namespace

void TitleCard::reflect(Reflect<TitleCard, ClassInfo>& r) {
    r.field("title", &TitleCard::title).field("goal", &TitleCard::goal).field("hold", &TitleCard::hold);
}

void TitleCard::Update() {
    elapsed_ += time().deltaTime();
    const float in = fadeIn > 0.0f ? std::clamp(elapsed_ / fadeIn, 0.0f, 1.0f) : 1.0f;
    // Negative until the fade in and the hold are both over. With the defaults, 3.5 s elapsed
    // gives 0.25 here, so the fade out stands at 1 - 0.25 / 0.5 = 0.5.
    const float outFor = elapsed_ - fadeIn - hold;
    const float out = outFor <= 0.0f ? 1.0f : fadeOut > 0.0f ? std::clamp(1.0f - outFor / fadeOut, 0.0f, 1.0f) : 0.0f;
    setOpacity(std::min(in, out));
    if (outFor >= fadeOut) gameObject().setActive(false);
}

void TitleCard::setOpacity(float opacity) {
    // The panel peaks at 0.92, so the scene stays faintly visible behind it.
    if (panel) panel->color.a = 0.92f * opacity;
    if (title) title->color.a = opacity;
    if (goal) goal->color.a = opacity;
}

TitleCard& buildTitleCard(Scene& scene, const LevelCardText& text) {
    GameObject& canvas = makeCanvas(scene, "TitleCardCanvas", CardSortOrder);
    Panel& card = makePanel(canvas, "TitleCard", UiLayout::at(anchors::center, {0, -170}, {1180, 200}), palette::panel);
    card.raycastTarget = false;
    card.borderWidth = 4;
    card.borderColor = palette::primary;
    Text& title = hudLabel(card.gameObject(), "Title", UiLayout::at(anchors::top, {0, 18}, {1120, 80}), text.title,
                           metrics::headingFont);
    title.color = palette::primary;
    Text& goal = hudLabel(card.gameObject(), "Goal", UiLayout::at(anchors::top, {0, 108}, {1120, 70}), text.goal,
                          metrics::bodyFont, false);
    goal.color = palette::white;
    TitleCard& component = card.gameObject().addComponent<TitleCard>();
    component.panel = &card;
    component.title = &title;
    component.goal = &goal;
    // Starts transparent, so the card cannot flash at full strength before the first Update.
    component.setOpacity(0.0f);
    return component;
}

}  // namespace blinker
