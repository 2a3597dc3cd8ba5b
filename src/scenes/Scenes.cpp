#include "scenes/Scenes.h"

#include "platform/core/Engine.h"
#include "scenes/MenuScene.h"
#include "scenes/ParkingScene.h"
#include "scenes/Showcase.h"
#include "scenes/SplashScene.h"
#include "scenes/TestGround.h"

namespace blinker {

void registerGameScenes(SceneManager& scenes) {
    scenes.registerScene(0, buildSplashScene);
    scenes.registerScene(1, buildMenuScene);
    scenes.registerScene(ParkingSceneNumber, buildParkingScene);
    // Scene 3 is an empty stage until its builder lands.
    scenes.registerScene(3, [](Scene& scene) { scene.create("DriftStunt"); });
    scenes.registerScene(TestGroundScene, buildTestGround);
    scenes.registerScene(ShowcaseScene, buildShowcase);
}

}  // namespace blinker
