/*
 * Builds the demo's overlay and, frame by frame, decides when the demo is over. There are two ways
 * out, both through `DemoMode::handBack`: a fresh press on any frame but the starting one, or the
 * autopilot having been inactive for `resultSeconds`. The press is tested first, so a player need
 * not wait for the result to finish showing.
 */
#include "demo/DemoWatch.h"

#include "autopilot/Autopilot.h"
#include "demo/DemoMode.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiFocus.h"
#include "scenes/MenuLook.h"

namespace blinker {

namespace {
constexpr int OverEverything = 100;  // the demo canvas's sort order
}  // namespace

DemoWatch& DemoWatch::build(Scene& scene) {
    GameObject& canvas = makeCanvas(scene, "DemoCanvas", OverEverything);
    canvas.addComponent<FocusScope>();
    // Fully transparent, yet it fills the canvas so that touches land on it.
    Panel& sheet = makePanel(canvas, "DemoSheet", UiLayout::fill(), palette::white.withAlpha(0.0f));
    sheet.shadow = false;
    // Top centre, under the banner's place and a level's hint, clear of the driving controls.
    Panel& tag = makeGoldPill(canvas, "DemoTag", UiLayout::at(anchors::top, {0.0f, 250.0f}, {560.0f, 76.0f}));
    Text& text = makeText(tag.gameObject(), "DemoText", UiLayout::fill(24.0f, 0.0f, 24.0f, 0.0f),
                          "DEMO  \xC2\xB7  TOUCH TO PLAY", 34.0f, true);
    text.color = menulook::amber;
    return canvas.addComponent<DemoWatch>();
}

bool DemoWatch::handsBack(const Input& input) {
    for (const PointerEvent& event : input.pointerEvents())
        if (event.kind == PointerEvent::Kind::Down) return true;
    // Walks the enum by number, which needs the keys to run without gaps from 0 up to Count; the
    // pad loop below relies on the same.
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
        if (input.keyPressed(static_cast<Key>(k))) return true;
    for (int b = 0; b < static_cast<int>(PadButton::Count); ++b)
        if (input.padPressed(static_cast<PadButton>(b))) return true;
    // Moves, releases and keys merely held do not count, only presses that begin this frame.
    return false;
}

void DemoWatch::Update() {
    DemoMode* demo = engine().findService<DemoMode>();
    if (!demo || !demo->running()) return;
    // The press that started the demo (the Demo button) is not one that ends it.
    const Input* input = engine().findService<Input>();
    if (input && time().frameCount() != demo->startFrame() && handsBack(*input)) {
        demo->handBack();
        return;
    }
    const Autopilot* autopilot = engine().findService<Autopilot>();
    if (autopilot && autopilot->active()) return;
    // Negative means the end has not been seen yet, so the time is noted once and not moved on
    // later frames.
    if (endedAt_ < 0.0) endedAt_ = time().time();
    // The small tolerance absorbs rounding in summed frame times: an end seen at 10.0 s with 4 s
    // to show hands back at 13.9999995 s rather than a frame later.
    if (time().time() - endedAt_ >= demo->resultSeconds - 1e-6) demo->handBack();
}

}  // namespace blinker
