// Render bench: opens a window, fills a scene with 2,000 mixed primitives (a
// camera, the sun and fog), draws N frames at quality 0 and then 2, and prints
// the median frame rate and frame time of each, plus the time from process
// start to the first presented frame.
//
//   render_bench [--frames N] [--size WxH] [--quality N]... [--screenshots DIR]
//
// Runs unpaced (no vsync, no frame-rate target) so it measures the renderer.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "BenchTiming.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/window/Window.h"

using namespace blinker;
using namespace blinker::bench;
using Clock = std::chrono::steady_clock;

namespace {

/// Turns its object a little each frame, so some world poses change every frame.
class Spinner : public Behaviour<Spinner> {
public:
    static constexpr const char* typeName = "Spinner";
    float degreesPerSecond = 90;
    void Update() override {
        // Scaled by the frame's time step: at the 1/60 s that main passes, 90 degrees a second is
        // 1.5 degrees a frame.
        transform().setLocalEulerAngles(transform().localEulerAngles() + glm::vec3(0, degreesPerSecond * time().deltaTime(), 0));
    }
};

/// Drives the camera up and down the street: the view keeps changing, yet
/// any run of frames sees about the same amount of town.
class Dolly : public Behaviour<Dolly> {
public:
    static constexpr const char* typeName = "Dolly";
    void Update() override {
        // The position is worked out from the clock and not added up, so it can't drift: x stays
        // within 8 of the centre line and z between -190 and -110. At time 0 it equals the camera
        // position set in buildTown.
        const float t = static_cast<float>(time().time());
        transform().setPosition({8 * std::sin(t * 0.3f), 10, -150 + 40 * std::sin(t * 0.8f)});
    }
};

// Creates one object with its own material and returns the renderer, so that callers can still
// change shadows or emission, or reach the object to add a behaviour.
MeshRenderer& add(Scene& s, MeshPtr mesh, glm::vec3 position, glm::vec3 scale, glm::vec4 colour,
                  TextureKind texture = TextureKind::None, glm::vec3 euler = {}) {
    GameObject& o = s.create("prop");
    o.transform().setPosition(position);
    o.transform().setLocalScale(scale);
    o.transform().setLocalEulerAngles(euler);
    Material material;
    material.colour = colour;
    material.texture = texture;
    return o.addComponent<MeshRenderer>(std::move(mesh), std::move(material));
}

// A town block along a straight road: 2,000 renderers of every primitive.
void buildTown(Scene& s) {
    RenderSettings& env = RenderSettings::of(s);
    env.fog = true;
    env.fogStart = 120;
    // Fog is complete at 450, short of the camera's far plane at 600, so objects are fully fogged
    // before they are clipped. The sky takes the fog colour so that they fade into it without an
    // edge.
    env.fogEnd = 450;
    env.fogColour = {0.70f, 0.78f, 0.86f};
    env.skyColour = env.fogColour;

    GameObject& camera = s.create("camera");
    camera.transform().setPosition({0, 10, -150});
    camera.transform().setEulerAngles({12, 0, 0});
    camera.addComponent<Camera>().setFarClipPlane(600);
    camera.addComponent<Dolly>();
    GameObject& sun = s.create("sun");
    sun.transform().setEulerAngles({50, 30, 0});
    sun.addComponent<Light>();

    // Starts at 2 for the camera and the sun, which don't pass through counted(). Anything added
    // below must go through it, because the count ends the filling loop and also picks the next
    // shape.
    int count = 2;
    auto counted = [&](MeshRenderer& r) -> MeshRenderer& {
        ++count;
        return r;
    };
    MeshRenderer& ground = counted(add(s, meshes::plane({100, 100}), {0, 0, 0}, {800, 1, 800}, {1, 1, 1, 1}, TextureKind::Grass));
    ground.setCastShadows(false);
    // The road: lane-marked tiles, kerbs, a zebra crossing every 50 m.
    for (int i = 0; i < 80; ++i) {
        // 80 tiles of 10 m, with centres from z = -200 to 590.
        const float z = -200.0f + 10.0f * static_cast<float>(i);
        counted(add(s, meshes::box(), {0, 0.05f, z}, {12, 0.1f, 10}, {1, 1, 1, 1},
                    i % 5 == 0 ? TextureKind::Zebra : TextureKind::LaneLines));
        // The kerbs are 1 m wide and centred at 6.5, so they span 6 to 7 and meet the edge of the
        // 12 m road.
        for (float side : {-6.5f, 6.5f})
            counted(add(s, meshes::box(), {side, 0.15f, z}, {1, 0.3f, 10}, {1, 1, 1, 1}, TextureKind::Kerb));
    }
    // A fixed seed builds the same town on each run, which keeps results comparable. An extra
    // random() call anywhere shifts all the values after it.
    std::uint32_t seed = 12345;
    auto random = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits over 2^24 give a value from 0 up to but not including 1, and a float
        // holds 24 bits exactly. The multiplication above wraps at 32 bits, which is well defined
        // for unsigned numbers.
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    while (count < 2000) {
        const float side = random() < 0.5f ? -1.0f : 1.0f;
        // Centres lie 12 to 162 m to either side of the road's centre line, outside the kerbs.
        const float x = side * (12 + random() * 150), z = -200 + random() * 800;
        const glm::vec4 tint{0.5f + 0.5f * random(), 0.5f + 0.5f * random(), 0.5f + 0.5f * random(), 1};
        switch (count % 8) {
            case 0:
            case 1: {
                // Heights run from 4 to 24 m; placing the centre at h / 2 stands the box on the
                // ground.
                const float h = 4 + random() * 20;
                counted(add(s, meshes::box(), {x, h / 2, z}, {6 + random() * 6, h, 6 + random() * 6}, tint,
                            TextureKind::Concrete));
                break;
            }
            case 2: counted(add(s, meshes::wedge(), {x, 1, z}, {4, 2, 6}, tint, TextureKind::Asphalt, {0, random() * 360, 0})); break;
            case 3: counted(add(s, meshes::curvedRamp(), {x, 2, z}, {6, 4, 4}, tint, TextureKind::Concrete)); break;
            case 4: {
                // A lamp post with a glowing head.
                counted(add(s, meshes::cylinder(), {side * 8, 3, z}, {0.2f, 6, 0.2f}, {0.3f, 0.3f, 0.32f, 1}));
                MeshRenderer& lamp = counted(add(s, meshes::sphere(), {side * 8, 6.2f, z}, glm::vec3(0.6f), {1, 1, 0.8f, 1}));
                lamp.material().emission = {1.2f, 1.1f, 0.8f};
                break;
            }
            case 5: {
                MeshRenderer& wheel = counted(add(s, meshes::cylinder(16), {x, 0.5f, z}, {1, 0.4f, 1}, {0.1f, 0.1f, 0.1f, 1},
                                                  TextureKind::None, {0, 0, 90}));
                if (count % 3 == 0) wheel.gameObject().addComponent<Spinner>();
                break;
            }
            case 6: {
                // Set at 3 m to either side, so the arrows lie over the road, just above its
                // surface at 0.1.
                MeshRenderer& arrow = counted(add(s, meshes::arrow(0.1f), {side * 3, 0.2f, z}, {2, 1, 3}, {1, 0.85f, 0.1f, 1}));
                arrow.gameObject().addComponent<Spinner>().degreesPerSecond = 30;
                break;
            }
            default: counted(add(s, meshes::sphere(16), {x, 1.5f, z}, glm::vec3(3), tint, TextureKind::Checker)); break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 300;
    WindowOptions options;
    options.title = "Blinker render bench";
    options.vsync = false;
    options.targetFrameRate = 0;
    std::string screenshots;
    std::vector<int> qualities;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A flag given last without its value fails this test and ends at the usage message. Exit
        // code 2 means bad arguments; 3 means no window or renderer.
        if (arg == "--frames" && i + 1 < argc) {
            // atoi gives 0 for text that isn't a number, which the clamp turns into 10 frames.
            frames = std::clamp(std::atoi(argv[++i]), 10, 100000);
        } else if (arg == "--size" && i + 1 < argc) {
            const auto size = parseWindowSize(argv[++i]);
            if (!size) {
                std::fprintf(stderr, "render_bench: --size wants WxH, such as 1280x720\n");
                return 2;
            }
            options.width = size->width;
            options.height = size->height;
        } else if (arg == "--quality" && i + 1 < argc) {
            // Levels are kept in the order given, and a repeated one is measured again.
            qualities.push_back(std::clamp(std::atoi(argv[++i]), 0, 2));
        } else if (arg == "--screenshots" && i + 1 < argc) {
            screenshots = argv[++i];
        } else {
            std::fprintf(stderr, "usage: render_bench [--frames N] [--size WxH] [--quality N]... [--screenshots DIR]\n");
            return 2;
        }
    }

    Log::get().setEcho(true);
    Engine engine;
    GraphicsSettings& settings = engine.service<GraphicsSettings>();
    settings.setVsync(false);
    settings.setTargetFrameRate(0);
    // The first frame is drawn at quality 0 whatever --quality asks for, so start-up times compare
    // between runs.
    settings.setQuality(0);

    std::string error;
    std::unique_ptr<Window> window = Window::open(options, error);
    if (!window) {
        std::fprintf(stderr, "render_bench: %s\n", error.c_str());
        return 3;
    }
    // Comes after the window, which supplies the GL context that the renderer needs.
    std::unique_ptr<GlRenderer> renderer = GlRenderer::create(error);
    if (!renderer) {
        std::fprintf(stderr, "render_bench: %s\n", error.c_str());
        return 3;
    }
    engine.scenes().registerScene(0, buildTown);
    engine.scenes().loadNow(0);
    // Called from engine.frame, so it must be set before the first one. Asking for the size on
    // each call keeps the drawing matched to the window if that is resized.
    engine.onRender = [&] {
        const WindowSize size = window->drawableSize();
        renderer->render(engine.scene(), settings, size.width, size.height);
    };

    engine.frame(1.0f / 60.0f);
    window->swap();
    // Read straight after the swap, before any printing can add to the time.
    const double firstFrame = secondsSinceProcessStart();
    std::printf("renderer: %s\n", renderer->describeContext().c_str());
    std::printf("first frame presented %.0f ms after process start\n", firstFrame * 1000.0);

    if (qualities.empty()) qualities = {0, 2};
    for (int quality : qualities) {
        settings.setQuality(quality);
        std::vector<double> ms;
        // The first 10 frames at each level are drawn but not timed, so the cost of changing
        // quality stays out of the figures: 300 asked for means 310 drawn.
        for (int i = 0; i < frames + 10; ++i) {
            const auto start = Clock::now();
            window->pollEvents(nullptr);
            engine.frame(1.0f / 60.0f);
            window->swap();
            if (i >= 10) ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        // Printed before the screenshot below draws another frame.
        const RenderStats& stats = renderer->stats();
        const double mid = median(ms);
        // The rate comes from the median time, so a few slow frames hardly move it: 8 ms gives 125
        // FPS. A median of 0 prints 0 and avoids the division.
        std::printf("quality %d: median %.1f FPS, %.2f ms/frame (p95 %.2f ms) over %d frames; "
                    "%d objects drawn, %d culled, %d batches, %d shadow draws, MSAA %dx\n",
                    quality, mid > 0 ? 1000.0 / mid : 0.0, mid, percentile(ms, 0.95), frames, stats.instances,
                    stats.culled, stats.batches, stats.shadowDraws, stats.msaaSamples);
        if (!screenshots.empty()) {
            // Draw once more to read back before the swap.
            engine.frame(1.0f / 60.0f);
            const std::string path = screenshots + "/render_bench_q" + std::to_string(quality) + ".png";
            // A failed save is reported and the run goes on to the next level, with the exit code
            // still 0.
            if (renderer->saveScreenshot(path, error))
                std::printf("screenshot: %s\n", path.c_str());
            else
                std::fprintf(stderr, "render_bench: %s\n", error.c_str());
            window->swap();
        }
    }
    // No frame may run after this, because onRender uses the renderer.
    renderer.reset();  // while its GL context still exists
    return 0;
}
