#include "scenes/Scenes.h"

#include "platform/core/Engine.h"
#include "scenes/MenuScene.h"
#include "scenes/Showcase.h"
#include "scenes/SplashScene.h"
#include "scenes/TestGround.h"

namespace blinker {

void registerGameScenes(SceneManager& scenes) {
    scenes.registerScene(0, buildSplashScene);
    scenes.registerScene(1, buildMenuScene);
    // The driving scenes are empty stages until their builders land.
    const char* names[] = {"Parking", "DriftStunt"};
    for (int number = 2; number < TestGroundScene; ++number) {
        scenes.registerScene(number, [name = names[number - 2]](Scene& scene) { scene.create(name); });
    }
    scenes.registerScene(TestGroundScene, buildTestGround);
    scenes.registerScene(ShowcaseScene, buildShowcase);
}

}  // namespace blinker
