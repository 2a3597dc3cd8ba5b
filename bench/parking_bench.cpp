// Scene 2's costs: building each parking level (targets: 150 ms), and the
// frame of the heaviest level headless (everything but drawing; p99 target
// 1 ms) and drawn in a hidden 1280x720 window at quality 0 (median target
// 16.7 ms; needs a display: run under xvfb-run).
//
//   ninja -C build blinker_bench && xvfb-run -a -s "-screen 0 1280x720x24" ./build/blinker_bench
//   --benchmark_filter=Parking
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "DrawnLevelFrames.h"
#include "FrameTimes.h"
#include "LevelRuns.h"
#include "app/GameView.h"
#include "parking/ParkingController.h"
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
constexpr int HeaviestLevel = 6;  // traffic light, zebra crossing with pedestrians, the largest town

void BM_ParkingLevelLoad(benchmark::State& state) {
    ParkingRun run(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const Clock::time_point begin = Clock::now();
        run.engine.scenes().loadNow(ParkingSceneNumber);
        run.engine.frame(Frame);  // the first frame: every Awake and Start
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    }
}
BENCHMARK(BM_ParkingLevelLoad)->DenseRange(0, 9)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ParkingFrameHeadless(benchmark::State& state) {
    ParkingRun run(HeaviestLevel);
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
BENCHMARK(BM_ParkingFrameHeadless)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_ParkingFrameDrawn(benchmark::State& state) {
    ParkingRun run(HeaviestLevel);
    drawnLevelFrames(state, run, Frame);
}
BENCHMARK(BM_ParkingFrameDrawn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
