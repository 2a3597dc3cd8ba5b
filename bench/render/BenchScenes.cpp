/*
 * Turns scene names into something render_bench can draw, and builds the synthetic town itself.
 * Names resolve in two ways: findBenchScene returns a table entry whose build function fills a
 * Scene in the caller's engine, while findBenchLevel returns a LevelRun that brings its own engine
 * and does nothing until start() is called. The two lookups share no names, so a caller may try
 * one and fall back on the other. allBenchSceneNames mixes names of both kinds. The town comes
 * from a fixed random seed and a running object count, so its layout repeats from run to run.
 */
#include "render/BenchScenes.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "LevelRuns.h"
#include "frontend/MenuManager.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "scenes/Showcase.h"
#include "scenes/TestGround.h"

namespace blinker {

namespace {

/// Turns its object a little each frame, so some world poses change every frame.
class Spinner : public Behaviour<Spinner> {
public:
    static constexpr const char* typeName = "Spinner";
    float degreesPerSecond = 90;
    void Update() override {
        // Scaled by deltaTime, so the turning speed does not depend on the frame rate.
        transform().setLocalEulerAngles(transform().localEulerAngles() +
                                        glm::vec3(0, degreesPerSecond * time().deltaTime(), 0));
    }
};

/// Drives the camera up and down the street: the view keeps changing, yet
/// any run of frames sees about the same amount of town.
class Dolly : public Behaviour<Dolly> {
public:
    static constexpr const char* typeName = "Dolly";
    void Update() override {
        const float t = static_cast<float>(time().time());
        // Computed from the clock rather than accumulated, so it cannot drift: x stays within 8 of
        // the centre line and z between -190 and -110. At time 0 it gives (0, 10, -150), where
        // buildBenchTown places the camera.
        transform().setPosition({8 * std::sin(t * 0.3f), 10, -150 + 40 * std::sin(t * 0.8f)});
    }
};

// Rotation comes last here so most callers can omit it, whereas addMeshObject takes it before the
// scale.
MeshRenderer& add(Scene& s, MeshPtr mesh, glm::vec3 position, glm::vec3 scale, glm::vec4 colour,
                  TextureKind texture = TextureKind::None, glm::vec3 euler = {}) {
    Material material;
    material.colour = colour;
    material.texture = texture;
    return addMeshObject(s, nullptr, "prop", std::move(mesh), position, euler, scale, material);
}

// Order matters: render_bench takes the first entry as its default scene.
constexpr std::array kScenes{
    BenchScene{"town", "2,000 props along a street, fog, a moving camera", buildBenchTown},
    BenchScene{"showcase", "every primitive, material and widget (blinker --showcase)", buildShowcase},
    BenchScene{"testground", "the test ground with a car and its on-screen controls (blinker --testdrive)",
               buildTestGround},
};

}  // namespace

std::span<const BenchScene> benchScenes() { return kScenes; }

// The pointer refers into the constant table, so it stays valid and the caller must not free it.
const BenchScene* findBenchScene(const std::string& name) {
    for (const BenchScene& s : kScenes)
        if (name == s.name) return &s;
    return nullptr;
}

/// Scene 1 as the player first sees it, or with the garage showing and its car slid in.
struct MenuRun : LevelRun {
    explicit MenuRun(bool garage) : garage(garage) {}
    bool garage;
    void start() override {
        engine.scenes().loadNow(MenuSceneNumber);
        engine.frame(Frame);
        if (!garage) return;
        if (auto* menu = engine.scene()->findComponent<MenuManager>()) menu->PlayBtn();
        // 90 frames of 1/60 s give the car 1.5 s to slide in.
        for (int i = 0; i < 90; ++i) engine.frame(Frame);
    }
};

std::vector<std::string> allBenchSceneNames() {
    std::vector<std::string> names{"town", "menu", "garage"};
    for (const char* mode : {"parking", "drift", "stunt"})
        for (int level = 0; level < 10; ++level) names.push_back(std::string(mode) + ":" + std::to_string(level));
    return names;
}

std::unique_ptr<LevelRun> findBenchLevel(const std::string& name) {
    if (name == "menu" || name == "garage") return std::make_unique<MenuRun>(name == "garage");
    const std::size_t colon = name.find(':');
    // Exactly one digit must follow the first colon: "parking:6" has its colon at 7 and size 9,
    // while "drift:10" is too long. The size test comes first, so "parking:" is refused before the
    // digit is read.
    if (colon == std::string::npos || colon + 2 != name.size() || name[colon + 1] < '0' || name[colon + 1] > '9')
        return nullptr;
    const std::string mode = name.substr(0, colon);
    const int level = name[colon + 1] - '0';
    if (mode == "parking") return std::make_unique<ParkingRun>(level);
    if (mode == "drift") return std::make_unique<DriftStuntRun>(1, level);
    if (mode == "stunt") return std::make_unique<DriftStuntRun>(2, level);
    return nullptr;
}

void buildBenchTown(Scene& s) {
    RenderSettings& env = RenderSettings::of(s);
    env.fog = true;
    env.fogStart = 120;
    env.fogEnd = 450;
    env.fogColour = {0.70f, 0.78f, 0.86f};
    // Sky and fog share a colour, so distant props fade into the background; the far plane at 600
    // lies beyond the fog's end at 450.
    env.skyColour = env.fogColour;

    GameObject& camera = s.create("camera");
    camera.transform().setPosition({0, 10, -150});
    camera.transform().setEulerAngles({12, 0, 0});
    camera.addComponent<Camera>().setFarClipPlane(600);
    camera.addComponent<Dolly>();
    GameObject& sun = s.create("sun");
    sun.transform().setEulerAngles({50, 30, 0});
    sun.addComponent<Light>();

    // Starts at 2 for the camera and the sun; every mesh must go through counted() to keep the
    // total right.
    int count = 2;
    auto counted = [&](MeshRenderer& r) -> MeshRenderer& {
        ++count;
        return r;
    };
    MeshRenderer& ground =
        counted(add(s, meshes::plane({100, 100}), {0, 0, 0}, {800, 1, 800}, {1, 1, 1, 1}, TextureKind::Grass));
    ground.setCastShadows(false);
    // The road: lane-marked tiles, kerbs, a zebra crossing every 50 m.
    for (int i = 0; i < 80; ++i) {
        // Tiles are 10 long and 10 apart, so they abut, with centres from -200 to 590.
        const float z = -200.0f + 10.0f * static_cast<float>(i);
        counted(add(s, meshes::box(), {0, 0.05f, z}, {12, 0.1f, 10}, {1, 1, 1, 1},
                    i % 5 == 0 ? TextureKind::Zebra : TextureKind::LaneLines));
        for (float side : {-6.5f, 6.5f})
            counted(add(s, meshes::box(), {side, 0.15f, z}, {1, 0.3f, 10}, {1, 1, 1, 1}, TextureKind::Kerb));
    }
    std::uint32_t seed = 12345;
    // Each call advances the shared seed, with unsigned overflow wrapping as intended. The top 24
    // bits divided by 2^24 fit a float exactly, so the result is at least 0 and below 1. Adding or
    // reordering a call changes every later prop.
    auto random = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    // Enters at 243: the initial 2, the ground, and 80 rows of one tile and two kerbs.
    while (count < 2000) {
        const float side = random() < 0.5f ? -1.0f : 1.0f;
        // Between 12 and 162 to either side of the centre line, along z from -200 to 600.
        const float x = side * (12 + random() * 150), z = -200 + random() * 800;
        const glm::vec4 tint{0.5f + 0.5f * random(), 0.5f + 0.5f * random(), 0.5f + 0.5f * random(), 1};
        switch (count % 8) {
            case 0:
            case 1: {
                // Heights run from 4 to 24; centring at h / 2 stands the block on the ground.
                const float h = 4 + random() * 20;
                counted(add(s, meshes::box(), {x, h / 2, z}, {6 + random() * 6, h, 6 + random() * 6}, tint,
                            TextureKind::Concrete));
                break;
            }
            case 2:
                counted(
                    add(s, meshes::wedge(), {x, 1, z}, {4, 2, 6}, tint, TextureKind::Asphalt, {0, random() * 360, 0}));
                break;
            case 3:
                counted(add(s, meshes::curvedRamp(), {x, 2, z}, {6, 4, 4}, tint, TextureKind::Concrete));
                break;
            case 4: {
                // A lamp post with a glowing head.
                counted(add(s, meshes::cylinder(), {side * 8, 3, z}, {0.2f, 6, 0.2f}, {0.3f, 0.3f, 0.32f, 1}));
                MeshRenderer& lamp =
                    counted(add(s, meshes::sphere(), {side * 8, 6.2f, z}, glm::vec3(0.6f), {1, 1, 0.8f, 1}));
                lamp.material().emission = {1.2f, 1.1f, 0.8f};
                break;
            }
            case 5: {
                MeshRenderer& wheel = counted(add(s, meshes::cylinder(16), {x, 0.5f, z}, {1, 0.4f, 1},
                                                  {0.1f, 0.1f, 0.1f, 1}, TextureKind::None, {0, 0, 90}));
                if (count % 3 == 0) wheel.gameObject().addComponent<Spinner>();
                break;
            }
            case 6: {
                // Each arrow lies halfway between the centre line and the road's edge at 6, just
                // above the road surface at 0.1.
                MeshRenderer& arrow =
                    counted(add(s, meshes::arrow(0.1f), {side * 3, 0.2f, z}, {2, 1, 3}, {1, 0.85f, 0.1f, 1}));
                arrow.gameObject().addComponent<Spinner>().degreesPerSecond = 30;
                break;
            }
            default:
                counted(add(s, meshes::sphere(16), {x, 1.5f, z}, glm::vec3(3), tint, TextureKind::Checker));
                break;
        }
    }
}

}  // namespace blinker
