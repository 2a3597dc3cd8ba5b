#include "scenes/Scenes.h"

#include "platform/core/Engine.h"
#include "scenes/DriftStuntScene.h"
#include "scenes/ParkingScene.h"
#include "scenes/Showcase.h"
#include "scenes/TestGround.h"

namespace blinker {

void registerGameScenes(SceneManager& scenes) {
    // Each scene is an empty stage until its builder lands.
    const char* names[] = {"Splash", "Menu", "Parking", "DriftStunt"};
    for (int number = 0; number < TestGroundScene; ++number) {
        if (number == ParkingSceneNumber || number == DriftStuntSceneNumber) continue;
        scenes.registerScene(number, [name = names[number]](Scene& scene) { scene.create(name); });
    }
    scenes.registerScene(ParkingSceneNumber, buildParkingScene);
    scenes.registerScene(DriftStuntSceneNumber, buildDriftStuntScene);
    scenes.registerScene(TestGroundScene, buildTestGround);
    scenes.registerScene(ShowcaseScene, buildShowcase);
}

}  // namespace blinker
