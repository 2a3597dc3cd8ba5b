// What --hud-log costs: one reading of the driving screen (it is taken every 0.1 s,
// so a few hundred microseconds is a small share of six frames), on the heaviest
// parking level and on a drift and a stunt level, while driving.
//
//   ninja -C build blinker_bench && ./build/blinker_bench --benchmark_filter=HudLog
#include <benchmark/benchmark.h>

#include <memory>

#include "LevelRuns.h"
#include "app/HudLog.h"

namespace blinker {
namespace {

constexpr float Aspect = 1280.0f / 720.0f;

std::unique_ptr<LevelRun> drivingRun(int mode, int level) {
    std::unique_ptr<LevelRun> run;
    if (mode == 0)
        run = std::make_unique<ParkingRun>(level);
    else
        run = std::make_unique<DriftStuntRun>(mode, level);
    run->start();
    for (int i = 0; i < 30; ++i) run->engine.frame(LevelRun::Frame);
    return run;
}

void BM_HudLogReading(benchmark::State& state) {
    const std::unique_ptr<LevelRun> run =
        drivingRun(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Scene& scene = *run->engine.scene();
    for (auto _ : state) benchmark::DoNotOptimize(readScreen(scene, Aspect).size());
}
// mode (0 parking, 1 drift, 2 stunt), level: parking 6 is the heaviest scene.
BENCHMARK(BM_HudLogReading)->Args({0, 6})->Args({1, 0})->Args({2, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace blinker
