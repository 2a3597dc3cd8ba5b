// Scene 2, parking and traffic rules, built from code and the parking level
// files: both towns, the ten levels, the six cars with their judges, the
// shared scene objects (traffic light, traffic car, boom barrier, zebra
// pedestrians and signals, background population), the camera, the driving
// controls and the interface, all wired into ParkingController.
#pragma once

#include <filesystem>

namespace blinker {

class Engine;
class Scene;

/// Where scene 2 reads its level files: the game's own unless a test or
/// `--check-levels` user points elsewhere.
struct ParkingLevelFolder {
    ParkingLevelFolder() = default;
    explicit ParkingLevelFolder(Engine&);
    std::filesystem::path dir;
};

void buildParkingScene(Scene& scene);

}  // namespace blinker
