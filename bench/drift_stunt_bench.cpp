// Scene 3's costs: building it on each level of both modes (target 150 ms),
// the frame headless (everything but drawing; p99 target 1 ms) on every level,
// and drawn in a hidden 1280x720 window at quality 0 on the heaviest level of
// each mode (median target 16.7 ms; needs a display: run under xvfb-run).
//
//   ninja -C build blinker_bench && xvfb-run -a -s "-screen 0 1280x720x24" ./build/blinker_bench
//   --benchmark_filter=DriftStunt
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "DrawnLevelFrames.h"
#include "FrameTimes.h"
#include "LevelRuns.h"
#include "app/GameView.h"
#include "drift_stunt/DriftStuntController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/CarController.h"
#include "scenes/Scenes.h"
#include "state/SceneNumbers.h"
#include "state/StoreKeys.h"

using namespace blinker;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float Frame = 1.0f / 60.0f;
// The most to draw and simulate: drift 8 (the airport: planes, street lights, the
// largest course), stunt 9 (three jumps, the longest track).
constexpr int HeaviestDrift = 8;
constexpr int HeaviestStunt = 9;

void BM_DriftStuntLevelLoad(benchmark::State& state) {
    DriftStuntRun run(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        const Clock::time_point begin = Clock::now();
        run.engine.scenes().loadNow(DriftStuntSceneNumber);
        run.engine.frame(Frame);  // the first frame: every Awake and Start
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    }
}
BENCHMARK(BM_DriftStuntLevelLoad)
    ->ArgsProduct({{1, 2}, benchmark::CreateDenseRange(0, 9, 1)})
    ->ArgNames({"mode", "level"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_DriftStuntFrameHeadless(benchmark::State& state) {
    DriftStuntRun run(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    run.start();
    std::vector<double> frames;
    for (auto _ : state) {
        const Clock::time_point begin = Clock::now();
        run.engine.frame(Frame);
        const double took = std::chrono::duration<double>(Clock::now() - begin).count();
        state.SetIterationTime(took);
        frames.push_back(took);
    }
    frameTimeCounters(state, frames);
}
BENCHMARK(BM_DriftStuntFrameHeadless)
    ->ArgsProduct({{1, 2}, benchmark::CreateDenseRange(0, 9, 1)})
    ->ArgNames({"mode", "level"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1500);

void BM_DriftStuntFrameDrawn(benchmark::State& state) {
    DriftStuntRun run(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    drawnLevelFrames(state, run, Frame);
}
BENCHMARK(BM_DriftStuntFrameDrawn)
    ->Args({1, HeaviestDrift})
    ->Args({2, HeaviestStunt})
    ->ArgNames({"mode", "level"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

}  // namespace
