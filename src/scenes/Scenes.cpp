/*
 * Ties each scene number to the function that builds that scene: registerGameScenes hands the
 * pairs to the scene manager, passing the builders uncalled, so registering a scene does not build
 * it here.
 */
#include "scenes/Scenes.h"

#include "platform/core/Engine.h"
#include "scenes/DriftStuntScene.h"
#include "scenes/MenuScene.h"
#include "scenes/ParkingScene.h"
#include "scenes/Showcase.h"
#include "scenes/SplashScene.h"
#include "scenes/TestGround.h"

namespace blinker {

void registerGameScenes(SceneManager& scenes) {
    scenes.registerScene(SplashSceneNumber, buildSplashScene);
    scenes.registerScene(MenuSceneNumber, buildMenuScene);
    scenes.registerScene(ParkingSceneNumber, buildParkingScene);
    scenes.registerScene(DriftStuntSceneNumber, buildDriftStuntScene);
    scenes.registerScene(TestGroundSceneNumber, buildTestGround);
    scenes.registerScene(ShowcaseSceneNumber, buildShowcase);
}

}  // namespace blinker
