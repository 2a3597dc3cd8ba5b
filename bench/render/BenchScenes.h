// The scenes render_bench can draw, by name: a synthetic town of 2,000 props,
// the showcase and the test ground; the menu and the garage; and any level of
// scene 2 or 3 brought to driving ("parking:6", "drift:8", "stunt:9").
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace blinker {

class Scene;
struct LevelRun;

struct BenchScene {
    const char* name;
    const char* description;
    void (*build)(Scene& scene);
};

/// Every scene the bench knows, the default first.
std::span<const BenchScene> benchScenes();
/// The scene of that name, or null.
const BenchScene* findBenchScene(const std::string& name);
/// "parking:N", "drift:N" or "stunt:N" (N 0 to 9): that level's run, not yet
/// started; "menu" and "garage": scene 1 on its main menu or with the garage
/// showing; null for any other name.
std::unique_ptr<LevelRun> findBenchLevel(const std::string& name);
/// What --scene all runs: the town, the menu, the garage, then every level of
/// parking, drift and stunt.
std::vector<std::string> allBenchSceneNames();

/// A town block along a straight road: 2,000 renderers of every primitive, a
/// camera dollying up and down the street, the sun and fog.
void buildBenchTown(Scene& scene);

}  // namespace blinker
