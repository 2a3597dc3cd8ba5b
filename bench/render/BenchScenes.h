// The scenes render_bench can draw, by name: a synthetic town of 2,000 props,
// the showcase and the test ground. A level joins the table once levels load
// from their files (name "level", the level picked by number).
#pragma once

#include <span>
#include <string>

namespace blinker {

class Scene;

struct BenchScene {
    const char* name;
    const char* description;
    void (*build)(Scene& scene);
};

/// Every scene the bench knows, the default first.
std::span<const BenchScene> benchScenes();
/// The scene of that name, or null.
const BenchScene* findBenchScene(const std::string& name);

/// A town block along a straight road: 2,000 renderers of every primitive, a
/// camera dollying up and down the street, the sun and fog.
void buildBenchTown(Scene& scene);

}  // namespace blinker
