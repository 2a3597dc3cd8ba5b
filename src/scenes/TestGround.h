// Scene 4, the test ground: a flat lot to try any car on any preset, with
// kerbs, cones, a ramp and a parking bay. It keeps no progress.
#pragma once

namespace blinker {

class Engine;
class Scene;

/// Which car and preset the test ground drives (`--testdrive --car N --preset P`).
struct TestDriveChoice {
    TestDriveChoice() = default;
    explicit TestDriveChoice(Engine&) {}
    int car = 0;     ///< catalogue index 0..5
    int preset = 4;  ///< behaviour preset 0..4
};

void buildTestGround(Scene& scene);

}  // namespace blinker
