// Scene 3, drift and stunt, built from code and the drift and stunt level
// files: the ten levels of each mode with their arrows, street lights,
// planes, ramps, finish marks and return markers, the six cars with both
// judges, the opening's cameras and fades, the follow camera, the driving
// controls and the interface, all wired into DriftStuntController.
#pragma once

#include <filesystem>

namespace blinker {

class Engine;
class Scene;

/// Where scene 3 reads its level files: the game's own unless a test points elsewhere.
struct DriftStuntLevelFolders {
    DriftStuntLevelFolders() = default;
    explicit DriftStuntLevelFolders(Engine&);
    std::filesystem::path drift;
    std::filesystem::path stunt;
};

void buildDriftStuntScene(Scene& scene);

}  // namespace blinker
