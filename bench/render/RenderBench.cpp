// Render bench: opens the game's window, loads one scene (--scene, the town of
// 2,000 props by default, the menu or the garage, or a level such as
// parking:6, drift:8, stunt:9, brought to driving with the car rolling),
// draws N frames at each quality level asked for (0 and 2 by default) and
// prints the median, p95 and p99 frame time, the median of each part of the
// frame, the render scale the governor settled on, and the time from process
// start to the first presented frame. The CPU time a frame costs, summed over
// all threads (the GL's shading threads too), is steadier than frame times on
// a busy machine. --scene all runs the town, the menu, the garage and all 30
// levels, one window each, and prints a line per scene and a summary.
//
//   render_bench [--scene NAME|all] [--frames N] [--size WxH] [--quality N]... [--render-scale S|auto]
//                [--fps N] [--screenshots DIR]
//
// --fps N paces the frames to N a second as the game does (vsync off) and
// prints how evenly they come: the gaps from one frame to the next.
//
// The render scale is the game's Auto by default: the governor picks it from
// the frames' times, and settles over the first two seconds, which are not
// measured; --render-scale 1 draws the full picture as a fast machine does.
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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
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
#include "platform/render/RenderScaleGovernor.h"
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
    std::vector<double> interval;  ///< from one frame's start to the next's
};

/// One scene at one quality level, measured.
struct Measured {
    FrameParts parts;
    double cpuPerFrame = 0;
    double scale = 1;            ///< the render scale at the end
    int changes = 0;             ///< changes of scale during the measured frames
    double median = 0, p99 = 0;  ///< of the whole frame (ms)
};

void usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: render_bench [--scene NAME|all] [--frames N] [--size WxH] [--quality N]... "
                 "[--render-scale S|auto] [--fps N] [--screenshots DIR]\nscenes:\n");
    for (const BenchScene& s : benchScenes()) std::fprintf(out, "  %-11s %s\n", s.name, s.description);
    std::fprintf(out, "  %-11s scene 1's main menu\n  %-11s scene 1 with the garage showing\n", "menu", "garage");
    std::fprintf(out, "  %-11s a level of scene 2 or 3 (N 0-9), the car driving: parking:6, drift:8, stunt:9\n",
                 "MODE:N");
    std::fprintf(out, "  %-11s the town, the menu, the garage and every level, a line each\n", "all");
}

/// A scene set up in its own engine and window, drawn on demand.
class BenchRun {
public:
    /// Null with the reason on stderr when the scene or the window cannot be made.
    static std::unique_ptr<BenchRun> open(const std::string& name, const WindowOptions& options) {
        auto run = std::unique_ptr<BenchRun>(new BenchRun());
        run->level_ = findBenchLevel(name);
        const BenchScene* scene = run->level_ ? nullptr : findBenchScene(name);
        if (!scene && !run->level_) {
            std::fprintf(stderr, "render_bench: no scene called \"%s\"\n", name.c_str());
            usage(stderr);
            return nullptr;
        }
        if (!run->level_) {
            Log::get().setEcho(true);
            run->ownEngine_ = std::make_unique<Engine>();
            installGameContent(*run->ownEngine_);
            run->ownEngine_->service<AudioSystem>().setHeadless(true);
        }
        Engine& engine = run->engine();
        GraphicsSettings& settings = engine.service<GraphicsSettings>();
        settings.setVsync(false);
        settings.setTargetFrameRate(0);
        std::string error;
        run->view_ = GameView::open(engine, options, error);
        if (!run->view_) {
            std::fprintf(stderr, "render_bench: %s\n", error.c_str());
            return nullptr;
        }
        if (run->level_) {
            // Brought to driving undrawn: scene 3's opening alone is 900 frames.
            const auto draw = std::exchange(engine.onRender, nullptr);
            run->level_->start();
            engine.onRender = draw;
        } else {
            engine.scenes().registerScene(0, scene->build);
            engine.scenes().loadNow(0);
        }
        // The scene sets its own pace: the bench runs unpaced.
        settings.setVsync(false);
        settings.setTargetFrameRate(0);

        // The view's own drawing, timed: its CPU side, then the wait for the GL to finish it.
        GlRenderer& renderer = run->view_->renderer();
        BenchRun* self = run.get();
        engine.onRender = [draw = engine.onRender, &renderer, self] {
            const auto start = Clock::now();
            const double cpuStart = threadCpuMs();
            draw();
            self->submitMs_ = msSince(start);
            self->submitCpuMs_ = threadCpuMs() - cpuStart;
            const auto submitted = Clock::now();
            renderer.finish();
            self->waitMs_ = msSince(submitted);
        };
        return run;
    }
    ~BenchRun() {
        view_.reset();  // the window before the engine it draws
    }

    Engine& engine() { return level_ ? level_->engine : *ownEngine_; }
    GameView& view() { return *view_; }
    GlRenderer& renderer() { return view_->renderer(); }
    bool closed() const { return view_->closeRequested(); }  // SIGINT or SIGTERM close the window

    /// One frame: false once the window was closed. Adds it to `parts` when given.
    bool frame(FrameParts* parts) {
        const auto start = Clock::now();
        if (parts && lastStart_)
            parts->interval.push_back(std::chrono::duration<double, std::milli>(start - *lastStart_).count());
        lastStart_ = start;
        engine().frame(1.0f / 60.0f);
        const double frameMs = msSince(start);
        const auto swapStart = Clock::now();
        view_->present();
        const double swapMs = msSince(swapStart);
        if (parts) {
            parts->total.push_back(frameMs + swapMs);
            parts->update.push_back(frameMs - submitMs_ - waitMs_);
            parts->submit.push_back(submitMs_);
            parts->gpuWait.push_back(waitMs_);
            parts->swap.push_back(swapMs);
            parts->submitCpu.push_back(submitCpuMs_);
        }
        return !closed();
    }

    /// `frames` frames at `quality` after a settling run: buffers grow and
    /// shaders compile in the first ten, and on Auto the governor finds its
    /// scale in the first two seconds.
    std::optional<Measured> measure(int quality, int frames, std::optional<double> scale, int fps = 0) {
        GraphicsSettings& settings = engine().service<GraphicsSettings>();
        settings.setQuality(quality);
        settings.setTargetFrameRate(fps);
        settings.setRenderScale(scale ? *scale : GraphicsSettings::kAutoRenderScale);
        const int settling = scale ? 10 : 120;
        for (int i = 0; i < settling; ++i)
            if (!frame(nullptr)) return std::nullopt;
        Measured m;
        const int changesBefore = renderer().governor().changes();
        const double cpuStart = processCpuMs();
        for (int i = 0; i < frames; ++i)
            if (!frame(&m.parts)) return std::nullopt;
        m.cpuPerFrame = (processCpuMs() - cpuStart) / frames;
        m.median = percentile(m.parts.total, 0.5);
        m.p99 = percentile(m.parts.total, 0.99);
        m.scale = renderer().renderScale();
        m.changes = scale ? 0 : renderer().governor().changes() - changesBefore;
        return m;
    }

private:
    BenchRun() = default;
    std::unique_ptr<LevelRun> level_;  // brings its own engine
    std::unique_ptr<Engine> ownEngine_;
    std::unique_ptr<GameView> view_;
    double submitMs_ = 0, waitMs_ = 0, submitCpuMs_ = 0;
    std::optional<Clock::time_point> lastStart_;
};

std::string scaleText(const Measured& m, std::optional<double> fixed) {
    char text[64];
    if (fixed)
        std::snprintf(text, sizeof text, "%.2f (fixed)", m.scale);
    else
        std::snprintf(text, sizeof text, "%.2f (Auto, %d change%s)", m.scale, m.changes, m.changes == 1 ? "" : "s");
    return text;
}

/// --scene all: a line per scene and quality, then how many met a 60 FPS frame.
int runAll(const WindowOptions& options, const std::vector<int>& qualities, int frames, std::optional<double> scale) {
    std::printf("%-10s %2s %8s %8s  %-22s %7s %7s %7s %7s  (ms)\n", "scene", "q", "median", "p99", "render scale",
                "update", "submit", "GPU", "swap");
    for (int quality : qualities) {
        int fitting = 0, count = 0, levels = 0, sharpLevels = 0;
        double worstMedian = 0, worstP99 = 0;
        std::string worstMedianName, worstP99Name;
        for (const std::string& name : allBenchSceneNames()) {
            std::unique_ptr<BenchRun> run = BenchRun::open(name, options);
            if (!run) return 3;
            if (count == 0 && quality == qualities.front())
                std::printf("renderer: %s\n", run->renderer().describeContext().c_str());
            const std::optional<Measured> m = run->measure(quality, frames, scale);
            if (!m) return 1;
            const FrameParts& p = m->parts;
            std::printf("%-10s %2d %8.2f %8.2f  %-22s %7.2f %7.2f %7.2f %7.2f\n", name.c_str(), quality, m->median,
                        m->p99, scaleText(*m, scale).c_str(), percentile(p.update, 0.5), percentile(p.submit, 0.5),
                        percentile(p.gpuWait, 0.5), percentile(p.swap, 0.5));
            std::fflush(stdout);
            ++count;
            if (m->median <= 16.7 && m->p99 <= 25.0) ++fitting;
            if (name.find(':') != std::string::npos) {
                ++levels;
                if (m->scale >= 0.7 - 1e-9) ++sharpLevels;
            }
            if (m->median > worstMedian) {
                worstMedian = m->median;
                worstMedianName = name;
            }
            if (m->p99 > worstP99) {
                worstP99 = m->p99;
                worstP99Name = name;
            }
        }
        std::printf(
            "quality %d: %d of %d scenes at median <= 16.7 ms and p99 <= 25 ms; %d of %d levels at a scale of 0.7 or "
            "more; slowest median %.2f ms (%s), slowest p99 %.2f ms (%s)\n",
            quality, fitting, count, sharpLevels, levels, worstMedian, worstMedianName.c_str(), worstP99,
            worstP99Name.c_str());
    }
    return 0;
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
    std::string sceneName = benchScenes().front().name;
    std::optional<double> scale;  // nullopt: Auto
    int fps = 0;                  // 0: unpaced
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
        } else if (arg == "--render-scale" && i + 1 < argc) {
            const std::string value = argv[++i];
            const double s = std::atof(value.c_str());
            if (value == "auto") {
                scale.reset();
            } else if (s >= 0.5 && s <= 1.0) {
                scale = s;
            } else {
                std::fprintf(stderr, "render_bench: --render-scale wants auto or 0.5 to 1.0\n");
                return 2;
            }
        } else if (arg == "--fps" && i + 1 < argc) {
            fps = std::clamp(std::atoi(argv[++i]), 10, 1000);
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
    if (qualities.empty()) qualities = {0, 2};
    if (sceneName == "all") return runAll(options, qualities, frames, scale);

    std::unique_ptr<BenchRun> run = BenchRun::open(sceneName, options);
    if (!run) return 3;
    GlRenderer& renderer = run->renderer();
    Engine& engine = run->engine();
    GraphicsSettings& settings = engine.service<GraphicsSettings>();
    run->frame(nullptr);
    const double firstFrame = secondsSinceProcessStart();
    std::printf("renderer: %s\n", renderer.describeContext().c_str());
    std::printf("scene %s; first frame presented %.0f ms after process start%s\n", sceneName.c_str(),
                firstFrame * 1000.0, sceneName.find(':') != std::string::npos ? " (the level driving)" : "");

    std::string fileName = sceneName;
    std::replace(fileName.begin(), fileName.end(), ':', '-');
    for (int quality : qualities) {
        const std::optional<Measured> m = run->measure(quality, frames, scale, fps);
        if (!m) return 1;
        const FrameParts& parts = m->parts;
        if (fps > 0) {
            // How even the beat is: the gaps between frames, and those more than 2 ms off it.
            const double beat = 1000.0 / fps;
            const auto off = std::count_if(parts.interval.begin(), parts.interval.end(),
                                           [beat](double ms) { return std::abs(ms - beat) > 2.0; });
            std::printf(
                "paced to %d FPS: frame to frame median %.2f ms (p1 %.2f, p99 %.2f), %td of %zu more than 2 ms "
                "off the %.2f ms beat\n",
                fps, percentile(parts.interval, 0.5), percentile(parts.interval, 0.01),
                percentile(parts.interval, 0.99), off, parts.interval.size(), beat);
        }
        const RenderStats& stats = renderer.stats();
        const QualityFeatures features = renderer.featuresFor(settings);
        const double mid = m->median;
        std::printf("quality %d: median %.1f FPS, %.2f ms/frame (p95 %.2f, p99 %.2f ms) over %d frames\n", quality,
                    mid > 0 ? 1000.0 / mid : 0.0, mid, percentile(parts.total, 0.95), m->p99, frames);
        std::printf("  render scale %s\n", scaleText(*m, scale).c_str());
        std::printf(
            "  median parts: update %.2f, submit %.2f, GPU wait %.2f, swap %.2f ms; CPU time %.2f ms a frame, all "
            "threads\n",
            percentile(parts.update, 0.5), percentile(parts.submit, 0.5), percentile(parts.gpuWait, 0.5),
            percentile(parts.swap, 0.5), m->cpuPerFrame);
        std::printf("  main thread's CPU time in submit: median %.2f ms\n", percentile(parts.submitCpu, 0.5));
        std::printf(
            "  %d objects drawn (%d triangles), %d culled, %d batches, %d shadow draws; shadow map %d, MSAA %dx\n",
            stats.instances, stats.triangles, stats.culled, stats.batches, stats.shadowDraws,
            features.shadows ? features.shadowMapSize : 0, stats.msaaSamples);
        const UiOverlay::Counts& ui = engine.service<UiOverlay>().counts();
        std::printf("  interface: %d vertices, %d indices, %d draw calls\n", ui.vertices, ui.indices, ui.commands);
        if (!screenshots.empty()) {
            std::string error;
            const std::string path =
                screenshots + "/render_bench_" + fileName + "_q" + std::to_string(quality) + ".png";
            if (run->view().capture(path, error))
                std::printf("screenshot: %s\n", path.c_str());
            else
                std::fprintf(stderr, "render_bench: %s\n", error.c_str());
            run->view().present();
        }
    }
    return 0;
}
