/*
 * Keeps the frame-rate text in line with a stored setting. Start and each toggle both go through
 * follow, which reads the store afresh, so the store alone decides what shows.
 */
#include "scenery/FrameRateReadout.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiLayout.h"
#include "scenery/FPSCounter.h"
#include "state/StoreKeys.h"

namespace blinker {

namespace {

constexpr int ReadoutSortOrder = 40;  // over the panels and the adverts' cards

}  // namespace

void FrameRateReadout::Start() { follow(); }

void FrameRateReadout::Update() {
    const Input* input = engine().findService<Input>();
    if (input && input->keyPressed(Key::F3)) toggle();
}

void FrameRateReadout::toggle() {
    SettingsStore& s = store();
    // A stored value other than 1 counts as off, so the first toggle from it writes 1.
    s.setInt(keys::ShowFps, s.getInt(keys::ShowFps) == 1 ? 0 : 1);
    follow();
}

void FrameRateReadout::follow() {
    const bool shown = store().getInt(keys::ShowFps) == 1;
    readout->setActive(shown);
    if (switchText) switchText->text = shown ? "ON" : "OFF";
}

void FrameRateReadout::reflect(Reflect<FrameRateReadout, ClassInfo>& r) {
    r.field("readout", &FrameRateReadout::readout).field("switchText", &FrameRateReadout::switchText);
    r.method("ToggleFrameRate", &FrameRateReadout::toggle);
}

FrameRateReadout& buildFrameRateReadout(Scene& scene) {
    GameObject& canvas = makeCanvas(scene, "FrameRateCanvas", ReadoutSortOrder);
    Text& text =
        makeText(canvas, "FrameRate", UiLayout::at(anchors::topLeft, {8.0f, 4.0f}, {240.0f, 34.0f}), "", 24.0f, true);
    text.align = TextAlign::Left;
    text.shadow = true;
    text.raycastTarget = false;
    text.gameObject().addComponent<FPSCounter>().fpsText = &text;
    text.gameObject().setActive(false);
    // The switch sits on the canvas, not on the text it hides: the canvas stays active, so Update
    // still hears F3 while the readout is off. Start then shows the text if the store says so.
    FrameRateReadout& readout = canvas.addComponent<FrameRateReadout>();
    readout.readout = &text.gameObject();
    return readout;
}

}  // namespace blinker
