// Builders for UI objects in the game's look: each makes a child object with a
// UiRect and the widget (and, for buttons, its raised panel and label), styled
// from the palette. Scene builders use these rather than assembling by hand.
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class Scene;

enum class ButtonStyle : std::uint8_t {
    Primary,    ///< warm yellow, dark label: the one main action of a screen
    Secondary,  ///< blue, white label
    Go,         ///< green: start, continue, win
    Fail,       ///< red: retry after a loss, quit
};

/// A root object with a Canvas (1920×1080 reference, Fit).
GameObject& makeCanvas(Scene& scene, std::string name, int sortOrder = 0);
/// A bare UI object: a box to group or place others in.
GameObject& makeUiObject(GameObject& parent, std::string name, const UiLayout& layout);

Panel& makePanel(GameObject& parent, std::string name, const UiLayout& layout, UiColor color = palette::panel);
Text& makeText(GameObject& parent, std::string name, const UiLayout& layout, std::string text,
               float size = metrics::bodyFont, bool bold = false);
UiImage& makeImage(GameObject& parent, std::string name, const UiLayout& layout, ImageShape shape,
                   UiColor color = palette::white);
/// A raised button with a bold label child named "Label". A point-anchored
/// button is never smaller than the minimum touch size.
Button& makeButton(GameObject& parent, std::string name, const UiLayout& layout, std::string label,
                   ButtonStyle style = ButtonStyle::Primary);
/// A raised button with a picture child named "Icon".
Button& makeIconButton(GameObject& parent, std::string name, const UiLayout& layout, ImageShape icon,
                       ButtonStyle style = ButtonStyle::Secondary);
Slider& makeSlider(GameObject& parent, std::string name, const UiLayout& layout, float min, float max, float value);
/// A small key cap in the top-right corner of `control` (a child "Key"): the
/// key or pad button that does what the control does, for desktop players.
/// It takes no touches. Returns its text.
Text& makeKeyCap(GameObject& control, std::string key);
/// An invisible touch area (steering, camera look).
DragArea& makeDragArea(GameObject& parent, std::string name, const UiLayout& layout);

/// The button colours of a style (normal, pressed) and its label colour.
struct ButtonColors {
    UiColor normal;
    UiColor pressed;
    UiColor label;
};
ButtonColors buttonColors(ButtonStyle style);

}  // namespace blinker
