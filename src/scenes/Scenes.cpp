#include "scenes/Scenes.h"

#include "platform/core/Engine.h"
#include "scenes/Showcase.h"

namespace blinker {

void registerGameScenes(SceneManager& scenes) {
    // Each scene is an empty stage until its builder lands.
    const char* names[] = {"Splash", "Menu", "Parking", "DriftStunt", "TestGround"};
    for (int number = 0; number < 5; ++number) {
        scenes.registerScene(number, [name = names[number]](Scene& scene) { scene.create(name); });
    }
    scenes.registerScene(ShowcaseScene, buildShowcase);
}

}  // namespace blinker
