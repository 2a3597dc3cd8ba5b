/*
 * Builds a scene from a plain sky colour, a camera object that also carries the Splash component,
 * and a canvas whose card holds the emblem, the name and the tagline.
 */
#include "scenes/SplashScene.h"

#include "frontend/Splash.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "scenes/MenuLook.h"

namespace blinker {

void buildSplashScene(Scene& scene) {
    // Nothing 3D: the first frame must come up fast, and the card covers the screen.
    RenderSettings::of(scene).skyColour = {0.047f, 0.086f, 0.2f};
    GameObject& camera = scene.create("SplashCamera");
    camera.addComponent<Camera>();
    camera.addComponent<Splash>();

    GameObject& canvas = makeCanvas(scene, "SplashCanvas");
    GameObject& card = makeScreen(canvas, "TitleCard", true);
    makeEmblem(card, -200.0f, 1.0f);
    Text& title = makeText(card, "Title", UiLayout::at(anchors::center, {0.0f, 20.0f}, {1400.0f, 190.0f}), "BLINKER",
                           170.0f, true);
    title.shadow = true;
    title.outlineWidth = 4.0f;
    // The escapes spell a middle dot in UTF-8. The space after each one also ends the escape;
    // without it the D of DRIFT would be read as another hex digit.
    Text& line = makeText(card, "Tagline", UiLayout::at(anchors::center, {0.0f, 150.0f}, {1400.0f, 70.0f}),
                          "PARK  \xC2\xB7  DRIFT  \xC2\xB7  STUNT", metrics::labelFont, true);
    line.color = menulook::amber;
}

}  // namespace blinker
