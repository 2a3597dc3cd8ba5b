// Pieces the driving scenes' panels share: an outlined HUD text, a modal card
// over a dimmed screen, its key and pad focus, and a "name ..... value" row of a win panel.
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

struct UiLayout;

/// Bold by default, with an outline and a shadow so it reads over the 3D scene.
Text& hudLabel(GameObject& parent, const char* name, const UiLayout& layout, const std::string& text, float size,
               bool bold = true);
/// A hidden full-screen dimmer holding a card with a title; returns the card
/// (its parent is the panel to show).
GameObject& modalCard(GameObject& canvas, const char* name, float height, const char* title, UiColor titleColour);
/// Lets keys and a pad work a modal card's panel: the focus starts on the card's
/// button named `first` (else its first control), and Escape / pad B calls `back` on `target`.
void focusKeys(GameObject& card, const char* first, Component& target, const char* back);
/// One row of a win panel at `y` of the card; returns the value text.
Text& payRow(GameObject& card, const char* name, float y, const char* what, const char* value);

}  // namespace blinker
