/*
 * Assembles UI objects: each parented builder makes a child with a UiRect, then adds the
 * components that give it its look and behaviour. If the parent is in no scene, the simple
 * builders return a refSink reference instead of a widget, so callers get something to set fields
 * on and need no null check. Buttons and sliders first pass their layout through touchSized. The
 * two button builders share raisedButton for the face and differ in the child laid over it, while
 * the key cap is composed from the panel and text builders.
 */
#include "platform/ui/UiBuild.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace blinker {

namespace {

/// A new child with a UiRect; null (and logged) when the parent is in no scene.
GameObject* child(GameObject& parent, std::string name, const UiLayout& layout) {
    Scene* scene = parent.scene();
    if (!scene) {
        Log::get().error("UI object \"" + name + "\" needs a parent that is in a scene");
        return nullptr;
    }
    // The name is moved only here, after the error path that still prints it.
    GameObject& object = scene->create(std::move(name), &parent);
    object.addComponent<UiRect>(layout);
    return &object;
}

// The axes are judged apart. A full-width button keeps a sizeDelta.x of -48 as its side margins,
// and only its height is raised; taking the maximum there would turn the margins into an overhang.
UiLayout touchSized(UiLayout layout) {
    // Only a point-anchored axis has a fixed size to raise; a stretched one follows its parent.
    if (layout.anchorMin.x == layout.anchorMax.x) layout.sizeDelta.x = std::max(layout.sizeDelta.x, metrics::minTouch);
    if (layout.anchorMin.y == layout.anchorMax.y) layout.sizeDelta.y = std::max(layout.sizeDelta.y, metrics::minTouch);
    return layout;
}

// Panel and button sit on one object. Both get the normal colour, so the face already matches the
// button's resting state before any press.
Button& raisedButton(GameObject& object, ButtonStyle style) {
    const ButtonColors colors = buttonColors(style);
    Panel& face = object.addComponent<Panel>(colors.normal);
    face.depth = metrics::buttonDepth;
    face.shadowSize = 18.0f;
    face.shadowOffset = 6.0f;
    Button& button = object.addComponent<Button>();
    button.normalColor = colors.normal;
    button.pressedColor = colors.pressed;
    return button;
}

}  // namespace

ButtonColors buttonColors(ButtonStyle style) {
    switch (style) {
        case ButtonStyle::Secondary:
            return {palette::secondary, palette::secondaryPressed, palette::text};
        case ButtonStyle::Go:
            return {palette::go, palette::goPressed, palette::text};
        case ButtonStyle::Fail:
            return {palette::fail, palette::failPressed, palette::text};
        // Leaves the switch for the return below, which also gives a value outside the enum the
        // primary colours.
        case ButtonStyle::Primary:
            break;
    }
    return {palette::primary, palette::primaryPressed, palette::onPrimary};
}

// Created without a parent, so it is a root; unlike the other builders it adds no UiRect itself.
GameObject& makeCanvas(Scene& scene, std::string name, int sortOrder) {
    GameObject& object = scene.create(std::move(name));
    object.addComponent<Canvas>().sortOrder = sortOrder;
    return object;
}

GameObject& makeUiObject(GameObject& parent, std::string name, const UiLayout& layout) {
    GameObject* object = child(parent, std::move(name), layout);
    return object ? *object : refSink<GameObject>();
}

Panel& makePanel(GameObject& parent, std::string name, const UiLayout& layout, UiColor color) {
    GameObject* object = child(parent, std::move(name), layout);
    return object ? object->addComponent<Panel>(color) : refSink<Panel>();
}

Text& makeText(GameObject& parent, std::string name, const UiLayout& layout, std::string text, float size, bool bold) {
    GameObject* object = child(parent, std::move(name), layout);
    if (!object) return refSink<Text>();
    Text& t = object->addComponent<Text>(std::move(text), size);
    t.bold = bold;
    return t;
}

UiImage& makeImage(GameObject& parent, std::string name, const UiLayout& layout, ImageShape shape, UiColor color) {
    GameObject* object = child(parent, std::move(name), layout);
    return object ? object->addComponent<UiImage>(shape, color) : refSink<UiImage>();
}

Button& makeButton(GameObject& parent, std::string name, const UiLayout& layout, std::string label, ButtonStyle style) {
    GameObject* object = child(parent, std::move(name), touchSized(layout));
    if (!object) return refSink<Button>();
    Button& button = raisedButton(*object, style);
    // The label centres on the raised face, above the lip.
    GameObject& labelObject = object->scene()->create("Label", object);
    // The bottom inset equals the panel's depth, which moves the label's centre up by half of it.
    // Changing the face's depth in raisedButton means changing this inset as well.
    labelObject.addComponent<UiRect>(UiLayout::fill(24.0f, 0.0f, 24.0f, metrics::buttonDepth));
    Text& text = labelObject.addComponent<Text>(std::move(label), metrics::labelFont);
    text.bold = true;
    text.color = buttonColors(style).label;
    return button;
}

Button& makeIconButton(GameObject& parent, std::string name, const UiLayout& layout, ImageShape icon,
                       ButtonStyle style) {
    GameObject* object = child(parent, std::move(name), touchSized(layout));
    if (!object) return refSink<Button>();
    Button& button = raisedButton(*object, style);
    GameObject& iconObject = object->scene()->create("Icon", object);
    // The same lip allowance as a button's label, on top of an even 18 units above and below, so
    // the picture centres on the face.
    iconObject.addComponent<UiRect>(UiLayout::fill(22.0f, 18.0f, 22.0f, 18.0f + metrics::buttonDepth));
    UiImage& image = iconObject.addComponent<UiImage>(icon, buttonColors(style).label);
    // The picture lies over the button, and presses there are meant for the button.
    image.raycastTarget = false;
    return button;
}

Slider& makeSlider(GameObject& parent, std::string name, const UiLayout& layout, float min, float max, float value) {
    GameObject* object = child(parent, std::move(name), touchSized(layout));
    if (!object) return refSink<Slider>();
    Slider& slider = object->addComponent<Slider>();
    slider.minValue = min;
    slider.maxValue = max;
    // Set after the limits, so the value does not meet the slider's default range.
    slider.setValueWithoutNotify(value);
    return slider;
}

Text& makeKeyCap(GameObject& control, std::string key) {
    // As wide as its text: a key cap, not a banner.
    std::size_t glyphs = 0;
    // Counts UTF-8 characters by skipping continuation bytes, whose top bits are 10. A left arrow
    // is three bytes but counts as one.
    for (unsigned char c : key) glyphs += (c & 0xC0) != 0x80 ? 1 : 0;
    // "Esc" gives 22 + 3 * 17 = 73 units; an empty key is sized as one character, 39.
    const float width = 22.0f + 17.0f * static_cast<float>(std::max<std::size_t>(glyphs, 1));
    // The anchor doubles as the pivot, so the cap's own top-right corner sits 8 units in from the
    // control's right edge and 8 below its top.
    Panel& cap = makePanel(control, "Key", UiLayout::at(anchors::topRight, {-8.0f, 8.0f}, {width, 40.0f}),
                           UiColor{0.04f, 0.08f, 0.15f, 0.62f});
    cap.cornerRadius = 9.0f;
    cap.shadow = false;
    // Neither the cap nor its text takes touches, so a press on them can reach what lies beneath.
    cap.raycastTarget = false;
    Text& text = makeText(cap.gameObject(), "Text", UiLayout::fill(), std::move(key), metrics::smallFont * 0.85f, true);
    text.color = palette::white;
    text.raycastTarget = false;
    return text;
}

// Takes the layout as given, without the minimum touch size that buttons and sliders get.
DragArea& makeDragArea(GameObject& parent, std::string name, const UiLayout& layout) {
    GameObject* object = child(parent, std::move(name), layout);
    return object ? object->addComponent<DragArea>() : refSink<DragArea>();
}

}  // namespace blinker
