// Pieces of the front end's look that every menu screen shares: the backdrop,
// titles, the coin counter, back and icon buttons, modal cards and the lock
// mark, all in the one palette of UiStyle.h.
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiFocus.h"

namespace blinker {

namespace menulook {
inline constexpr UiColor night = rgb(0x0C1634);  // the menus' backdrop
inline constexpr UiColor dusk = rgb(0x1B2E63);   // its lighter shapes
inline constexpr UiColor amber = rgb(0xFFB020);  // the blinker's own colour
}  // namespace menulook

/// A full-screen screen object with a FocusScope; `opaque` gives it the menus' backdrop.
GameObject& makeScreen(GameObject& canvas, std::string name, bool opaque);
/// The screen's title, top left beside its back button (or centred without one).
Text& makeTitle(GameObject& screen, std::string text, bool besideBack);
/// The coin counter pill (top right): a coin and the balance text it returns.
Text& makeCoinCounter(GameObject& screen, std::string name);
/// The round back button (top left) calling `target.method`; also the screen's Escape / pad B.
Button& makeBackButton(GameObject& screen, Scene& scene, Component& target, const char* method);
/// A round icon button with a caption under it.
Button& makeCaptionedIcon(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position, ImageShape icon,
                          std::string caption, ButtonStyle style = ButtonStyle::Secondary);
/// A dimmed full-screen modal with a centred card; returns the card.
GameObject& makeModal(GameObject& screen, glm::vec2 size, std::string title);
/// A dark pill with a gold rim (the coin counter, the garage's price tag).
Panel& makeGoldPill(GameObject& parent, std::string name, const UiLayout& layout);
/// The game's emblem: a car between two indicator arrows, centred `y` below the middle;
/// `scale` 1 is the splash's size.
void makeEmblem(GameObject& parent, float y, float scale);
/// A padlock drawn from a ring and a rounded body, filling `layout`.
GameObject& makeLock(GameObject& parent, std::string name, const UiLayout& layout, UiColor color = palette::white);

}  // namespace blinker
