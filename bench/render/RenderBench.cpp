// Render bench: opens the game's window, loads one scene (--scene, the town of
// 2,000 props by default, or a level such as parking:6, drift:8, stunt:9,
// brought to driving with the car rolling), draws N frames at each quality level asked for (0
// and 2 by default) and prints the median, p95 and p99 frame time, the median
// of each part of the frame, and the time from process start to the first
// presented frame. The CPU time a frame costs, summed over all threads (the
// GL's shading threads too), is steadier than frame times on a busy machine.
//
//   render_bench [--scene NAME] [--frames N] [--size WxH] [--quality N]... [--screenshots DIR]
//
// Parts of a frame: update (input, physics, behaviours: the engine's frame
// without its render call), submit (the renderer's and the interface's CPU
// work, GL calls included), GPU wait (glFinish after the submit: the time the
// GL still needed to draw it) and swap (presenting the finished picture).
// The main thread's CPU time in submit is the same part timed on that
// thread's clock: the figure a busy machine disturbs least.
// Runs unpaced (no vsync, no frame-rate target) so it measures the renderer.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BenchTiming.h"
#include "LevelRuns.h"
#include "app/GameContent.h"
#include "app/GameView.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/ui/UiOverlay.h"
#include "render/BenchScenes.h"

using namespace blinker;
using namespace blinker::bench;
using Clock = std::chrono::steady_clock;

namespace {

// CPU time of every thread of the process so far: the work a frame costs,
// which a busy machine stretches far less than the wall-clock frame.
double processCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) * 1e-3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// CPU time of the calling thread: the main thread's share of a frame, which
// other processes on the machine stretch far less than its wall-clock time.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// Milliseconds of each part of each measured frame.
struct FrameParts {
    std::vector<double> total, update, submit, gpuWait, swap, submitCpu;
};

void usage(std::FILE* out) {
    std::fprintf(
        out,
        "usage: render_bench [--scene NAME] [--frames N] [--size WxH] [--quality N]... [--screenshots DIR]\nscenes:\n");
    for (const BenchScene& s : benchScenes()) std::fprintf(out, "  %-11s %s\n", s.name, s.description);
    std::fprintf(out, "  %-11s a level of scene 2 or 3 (N 0-9), the car driving: parking:6, drift:8, stunt:9\n",
                 "MODE:N");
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
    const BenchScene* scene = &benchScenes().front();
    std::unique_ptr<LevelRun> level;  // brings its own engine
    std::string sceneName = scene->name;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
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
            qualities.push_back(std::clamp(std::atoi(argv[++i]), 0, 2));
        } else if (arg == "--scene" && i + 1 < argc) {
            sceneName = argv[++i];
            level = findBenchLevel(sceneName);
            scene = level ? nullptr : findBenchScene(sceneName);
            if (!scene && !level) {
                std::fprintf(stderr, "render_bench: no scene called \"%s\"\n", argv[i]);
                usage(stderr);
                return 2;
            }
        } else if (arg == "--screenshots" && i + 1 < argc) {
            screenshots = argv[++i];
        } else if (arg == "--help") {
            usage(stdout);
            return 0;
        } else {
            usage(stderr);
            return 2;
        }
    }

    std::unique_ptr<Engine> ownEngine;
    if (!level) {
        Log::get().setEcho(true);
        ownEngine = std::make_unique<Engine>();
        installGameContent(*ownEngine);
        ownEngine->service<AudioSystem>().setHeadless(true);
    }
    Engine& engine = level ? level->engine : *ownEngine;
    GraphicsSettings& settings = engine.service<GraphicsSettings>();
    settings.setVsync(false);
    settings.setTargetFrameRate(0);
    settings.setQuality(qualities.empty() ? 0 : qualities.front());

    std::string error;
    std::unique_ptr<GameView> view = GameView::open(engine, options, error);
    if (!view) {
        std::fprintf(stderr, "render_bench: %s\n", error.c_str());
        return 3;
    }
    GlRenderer& renderer = view->renderer();
    if (level) {
        // Brought to driving undrawn: scene 3's opening alone is 900 frames.
        const auto draw = std::exchange(engine.onRender, nullptr);
        level->start();
        engine.onRender = draw;
        settings.setVsync(false);  // the scene sets its own pace
        settings.setTargetFrameRate(0);
    } else {
        engine.scenes().registerScene(0, scene->build);
        engine.scenes().loadNow(0);
    }

    // The view's own drawing, timed: its CPU side, then the wait for the GL to finish it.
    double submitMs = 0, waitMs = 0, submitCpuMs = 0;
    engine.onRender = [draw = engine.onRender, &renderer, &submitMs, &waitMs, &submitCpuMs] {
        const auto start = Clock::now();
        const double cpuStart = threadCpuMs();
        draw();
        submitMs = msSince(start);
        submitCpuMs = threadCpuMs() - cpuStart;
        const auto submitted = Clock::now();
        renderer.finish();
        waitMs = msSince(submitted);
    };

    engine.frame(1.0f / 60.0f);
    view->present();
    const double firstFrame = secondsSinceProcessStart();
    std::printf("renderer: %s\n", renderer.describeContext().c_str());
    std::printf("scene %s; first frame presented %.0f ms after process start%s\n", sceneName.c_str(),
                firstFrame * 1000.0, level ? " (the level driving)" : "");

    if (qualities.empty()) qualities = {0, 2};
    std::string fileName = sceneName;
    std::replace(fileName.begin(), fileName.end(), ':', '-');
    for (int quality : qualities) {
        settings.setQuality(quality);
        FrameParts parts;
        double cpuStart = 0;
        for (int i = 0; i < frames + 10 && !view->closeRequested(); ++i) {  // SIGINT or SIGTERM close the window
            if (i == 10) cpuStart = processCpuMs();
            const auto start = Clock::now();
            engine.frame(1.0f / 60.0f);
            const double frameMs = msSince(start);
            const auto swapStart = Clock::now();
            view->present();
            const double swapMs = msSince(swapStart);
            if (i < 10) continue;  // settling: buffers grow, shaders compile
            parts.total.push_back(frameMs + swapMs);
            parts.update.push_back(frameMs - submitMs - waitMs);
            parts.submit.push_back(submitMs);
            parts.gpuWait.push_back(waitMs);
            parts.swap.push_back(swapMs);
            parts.submitCpu.push_back(submitCpuMs);
        }
        if (view->closeRequested()) return 1;
        const double cpuPerFrame = (processCpuMs() - cpuStart) / frames;
        const RenderStats& stats = renderer.stats();
        const QualityFeatures features = renderer.featuresFor(settings);
        const double mid = percentile(parts.total, 0.5);
        std::printf("quality %d: median %.1f FPS, %.2f ms/frame (p95 %.2f, p99 %.2f ms) over %d frames\n", quality,
                    mid > 0 ? 1000.0 / mid : 0.0, mid, percentile(parts.total, 0.95), percentile(parts.total, 0.99),
                    frames);
        std::printf(
            "  median parts: update %.2f, submit %.2f, GPU wait %.2f, swap %.2f ms; CPU time %.2f ms a frame, all "
            "threads\n",
            percentile(parts.update, 0.5), percentile(parts.submit, 0.5), percentile(parts.gpuWait, 0.5),
            percentile(parts.swap, 0.5), cpuPerFrame);
        std::printf("  main thread's CPU time in submit: median %.2f ms\n", percentile(parts.submitCpu, 0.5));
        std::printf(
            "  %d objects drawn (%d triangles), %d culled, %d batches, %d shadow draws; shadow map %d, MSAA %dx\n",
            stats.instances, stats.triangles, stats.culled, stats.batches, stats.shadowDraws,
            features.shadows ? features.shadowMapSize : 0, stats.msaaSamples);
        const UiOverlay::Counts& ui = engine.service<UiOverlay>().counts();
        std::printf("  interface: %d vertices, %d indices, %d draw calls\n", ui.vertices, ui.indices, ui.commands);
        if (!screenshots.empty()) {
            const std::string path =
                screenshots + "/render_bench_" + fileName + "_q" + std::to_string(quality) + ".png";
            if (view->capture(path, error))
                std::printf("screenshot: %s\n", path.c_str());
            else
                std::fprintf(stderr, "render_bench: %s\n", error.c_str());
            view->present();
        }
    }
    return 0;
}
