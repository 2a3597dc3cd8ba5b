/*
 * Assembles driving-canvas widgets from the shared button, panel, text and image helpers, then
 * overrides their colours and borders. The lamp button and the road mark use the same turn-signal
 * image and the same lit green, and turn the image by 180 degrees to point left. Click handlers
 * are left to the caller, except on the view button, which is bound here to the rig's follow
 * camera. The first-drive card is built hidden, and its holder's component receives the pointer
 * needed to show it.
 */
#include "scenes/InCarButtons.h"

#include "platform/core/Scene.h"
#include "platform/vehicle/FollowCamera.h"
#include "scenes/BlinkingMark.h"
#include "scenes/FirstDriveHint.h"

namespace blinker {

namespace {

constexpr UiColor LampHousing = rgb(0x1B2438, 0.9f);
constexpr UiColor LampHousingPressed = rgb(0x2A3756);
constexpr UiColor LampLit = rgb(0x3DE27F);
constexpr UiColor LampDark = rgb(0x5C7A68);

}  // namespace

Button& makeIndicatorButton(GameObject& parent, std::string name, const UiLayout& layout, bool left, bool lit,
                            const char* key) {
    Button& b = makeIconButton(parent, std::move(name), layout, ImageShape::TurnSignal, ButtonStyle::Secondary);
    b.normalColor = LampHousing;
    b.pressedColor = LampHousingPressed;
    if (Panel* face = b.getComponent<Panel>()) {
        face->color = LampHousing;
        face->borderWidth = 3.0f;
        face->borderColor = lit ? LampLit : LampDark.withAlpha(0.6f);
    }
    // The lamp is found by its child name, "Icon". Without that child the button is still
    // returned, but with no lamp colour, direction or blinking.
    if (GameObject* icon = b.gameObject().findChild("Icon")) {
        if (UiImage* image = icon->getComponent<UiImage>()) {
            image->rotation = left ? 180.0f : 0.0f;
            image->color = lit ? LampLit : LampDark;
        }
        if (lit) icon->addComponent<BlinkingMark>().dimAlpha = 0.35f;
    }
    if (key) makeKeyCap(b.gameObject(), key);
    return b;
}

UiImage& makeIndicatorMark(GameObject& parent, std::string name, const UiLayout& layout, bool left) {
    UiImage& image = makeImage(parent, std::move(name), layout, ImageShape::TurnSignal, LampLit);
    image.rotation = left ? 180.0f : 0.0f;
    // The mark is only an indication, so it must not catch touches meant for what lies beneath it.
    image.raycastTarget = false;
    return image;
}

Button& makeCameraViewButton(Scene& scene, GameObject& parent, const UiLayout& layout, GameObject& cameraRig) {
    Button& b = makeButton(parent, "CameraViewButton", layout, "VIEW", ButtonStyle::Secondary);
    // The handler is bound by its name as a string, so renaming `CycleView` has to be matched
    // here. On a rig without a FollowCamera the button still appears, with nothing bound to it.
    if (FollowCamera* follow = cameraRig.getComponent<FollowCamera>()) b.onClick.add(scene, *follow, "CycleView");
    makeKeyCap(b.gameObject(), "C");
    return b;
}

GameObject& makeFirstDriveHint(GameObject& drvCanvas, int mode, const char* moreKeys) {
    GameObject& holder = makeUiObject(drvCanvas, "FirstDriveHint", UiLayout::fill());
    FirstDriveHint& hint = holder.addComponent<FirstDriveHint>();
    hint.mode = mode;
    // Low, over the road behind the car: the guidance arrow hovers high in the middle, and the card
    // keeps between the steering wheel and the gear buttons or handbrake, above the speedometer.
    Panel& card = makePanel(holder, "Card", UiLayout::at(anchors::bottom, anchors::bottom, {-140, -140}, {640, 200}),
                            palette::panel.withAlpha(0.9f));
    card.raycastTarget = false;
    card.borderWidth = 3.0f;
    card.borderColor = palette::primary;
    card.gameObject().addComponent<UiGroupFade>();
    // Narrow enough that the line breaks after "drive,".
    Text& keys = makeText(card.gameObject(), "Keys", UiLayout::fill(85, 12, 85, 90),
                          "Arrows / WASD to drive, Space handbrake", metrics::bodyFont, true);
    keys.color = palette::white;
    Text& more = makeText(card.gameObject(), "MoreKeys", UiLayout::fill(20, 116, 20, 10), moreKeys, metrics::smallFont);
    more.color = palette::textMuted;
    // Hides the card and not the holder: the hint component sits on the holder, which stays
    // switched on and can reach the card through `hint.card`.
    card.gameObject().setActive(false);
    hint.card = &card.gameObject();
    return holder;
}

}  // namespace blinker
