/*
 * Stands in for a level that can't be built: it logs the faults, shows the first on a card and
 * returns to the menu by itself. The builder function makes the camera, canvas and card and adds
 * the component, whose Start schedules `BackToMenu` after `SecondsShown`.
 */
#include "scenes/LevelFaultScreen.h"

#include "cars/CarCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiLayout.h"
#include "state/SceneNumbers.h"

namespace blinker {

void LevelFaultScreen::reflect(Reflect<LevelFaultScreen, ClassInfo>& r) {
    r.field("fault", &LevelFaultScreen::fault);
    r.method("BackToMenu", &LevelFaultScreen::BackToMenu);
}

void LevelFaultScreen::Start() { invoke(&LevelFaultScreen::BackToMenu, SecondsShown); }

void LevelFaultScreen::BackToMenu() {
    // Restores normal speed before the menu loads, so a slowed or stopped time scale doesn't carry
    // over into it.
    time().setTimeScale(1.0f);
    engine().scenes().load(MenuSceneNumber);
}

namespace {

/// A fault of the car catalogue rather than of a level file: it names cars.json first.
bool carsFault(const std::string& fault) { return fault.starts_with(CarCatalogue::defaultFile().string() + ":"); }

}  // namespace

void buildLevelFaultScreen(Scene& scene, const std::vector<std::string>& faults) {
    for (const std::string& f : faults) Log::get().error((carsFault(f) ? "car catalogue: " : "level files: ") + f);
    // The first fault alone picks the title, matching the text on the card. The empty check must
    // come first, since `front()` on an empty vector is undefined.
    const bool cars = !faults.empty() && carsFault(faults.front());
    // No level content is built here, so the screen brings its own camera.
    scene.create("FaultCamera").addComponent<Camera>();
    GameObject& canvas = makeCanvas(scene, "LevelFaultCanvas", 30);
    Panel& card = makePanel(canvas, "Card", UiLayout::at(anchors::center, {0, 0}, {1500, 640}));
    card.borderWidth = 3;
    card.borderColor = palette::fail;
    Text& title =
        makeText(card.gameObject(), "Title", UiLayout::at(anchors::top, {0, 40}, {1400, 90}),
                 cars ? "The cars cannot be loaded" : "This level cannot be loaded", metrics::headingFont, true);
    title.color = palette::fail;
    Text& detail = makeText(card.gameObject(), "Fault", UiLayout::fill(60, 160, 60, 150),
                            faults.empty() ? "" : faults.front(), metrics::bodyFont);
    detail.align = TextAlign::Left;
    makeText(card.gameObject(), "Next", UiLayout::at(anchors::bottom, {0, -50}, {1400, 60}),
             "Back to the menu in a few seconds", metrics::smallFont)
        .color = palette::textMuted;
    canvas.addComponent<LevelFaultScreen>().fault = faults.empty() ? "" : faults.front();
}

}  // namespace blinker
