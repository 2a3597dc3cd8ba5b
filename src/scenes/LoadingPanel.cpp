/*
 * Builds the loading panel from top to bottom and returns it switched off, so a scene keeps the
 * reference and turns the panel on when it leaves. The bar is the link between the parts:
 * LoadingBarFill sits on it, and its value-changed event passes each new value to the percentage
 * label.
 */
#include "scenes/LoadingPanel.h"

#include "ads/LoadingBannerHide.h"
#include "ads/TopBannerSwap.h"
#include "frontend/LoadingBarFill.h"
#include "frontend/LoadingPercentLabel.h"
#include "platform/core/Scene.h"
#include "scenes/MenuLook.h"

namespace blinker {

GameObject& buildLoadingPanel(GameObject& canvas, std::string tip) {
    Scene& scene = *canvas.scene();
    GameObject& panel = makeScreen(canvas, "LoadingPanel", true);
    panel.addComponent<LoadingBannerSwap>();
    panel.addComponent<LoadingBannerHide>();

    makeEmblem(panel, -190.0f, 0.82f);
    Text& title = makeText(panel, "Title", UiLayout::at(anchors::center, {0.0f, -20.0f}, {1000.0f, 100.0f}), "LOADING",
                           metrics::titleFont, true);
    title.shadow = true;

    Slider& bar =
        makeSlider(panel, "Bar", UiLayout::at(anchors::center, {0.0f, 90.0f}, {1000.0f, 56.0f}), 0.0f, 1.0f, 0.0f);
    // The bar is a display, so the player cannot drag it, and dimWhenLocked stays off so that a
    // locked slider keeps its full colour.
    bar.interactable = false;
    bar.dimWhenLocked = false;
    bar.trackHeight = 40.0f;
    bar.handleSize = 0.0f;
    bar.fillColor = palette::primary;
    bar.gameObject().addComponent<LoadingBarFill>();

    Text& percent = makeText(panel, "Percent", UiLayout::at(anchors::center, {0.0f, 170.0f}, {400.0f, 80.0f}), "0%",
                             metrics::headingFont, true);
    percent.color = palette::primary;
    LoadingPercentLabel& pass = percent.gameObject().addComponent<LoadingPercentLabel>();
    bar.onValueChanged.add(scene, pass, "UpdateProgress", Binding::EventValue{});

    Text& hint = makeText(panel, "Tip", UiLayout::at(anchors::bottom, {0.0f, -200.0f}, {1500.0f, 120.0f}),
                          std::move(tip), metrics::bodyFont);
    hint.color = palette::textMuted;
    // Switched off last, once its parts and bindings are in place.
    panel.setActive(false);
    return panel;
}

}  // namespace blinker
