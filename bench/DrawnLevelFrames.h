// Drawn frames of a level in a hidden 1280x720 window at quality 0, shared by the
// scene benchmarks. `Run` holds an `engine` and a `start()` that brings the level
// to driving.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "FrameTimes.h"
#include "app/GameView.h"
#include "platform/core/Engine.h"
#include "platform/render/GraphicsSettings.h"

namespace blinker {

template <class Run>
void drawnLevelFrames(benchmark::State& state, Run& run, double frame) {
    using Clock = std::chrono::steady_clock;
    run.engine.device().systemMemoryMB = 2048;  // the low branch: quality 0
    WindowOptions window;
    window.width = 1280;
    window.height = 720;
    window.hidden = true;
    std::string error;
    std::unique_ptr<GameView> view = GameView::open(run.engine, window, error);
    if (!view) {
        state.SkipWithError(("no display: " + error).c_str());
        return;
    }
    GraphicsSettings& graphics = run.engine.template service<GraphicsSettings>();
    graphics.setVsync(false);
    run.start();
    graphics.setTargetFrameRate(0);  // after start: the scene sets its own target
    std::vector<double> frames;
    for (auto _ : state) {
        const Clock::time_point begin = Clock::now();
        run.engine.frame(frame);
        view->present();
        const double took = std::chrono::duration<double>(Clock::now() - begin).count();
        state.SetIterationTime(took);
        frames.push_back(took);
    }
    state.counters["quality"] = graphics.quality();
    frameTimeCounters(state, frames);
}

}  // namespace blinker
