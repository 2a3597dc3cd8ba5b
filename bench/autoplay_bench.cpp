// The autopilot's speed: game seconds driven per wall second headless (the
// fixed 0.1 s frames of `blinker --autoplay`), from the level's load to its win
// panel; and the frame times of a level it plays in a 1280x720 window at quality 0.
//
//   ./build/blinker_bench --benchmark_filter=Autoplay
//   xvfb-run -a -s "-screen 0 1280x720x24" ./build/blinker_bench --benchmark_filter=AutoplayFrameDrawn
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "DrawnLevelFrames.h"
#include "LevelRuns.h"
#include "autopilot/Autopilot.h"

namespace blinker {
namespace {

constexpr double HeadlessFrame = 0.1;  // as --autoplay
constexpr double DrawnFrame = 1.0 / 60.0;

/// One level of mode 0 parking, 1 drift, 2 stunt, on a private store.
struct AutoplayRun : LevelRun {
    AutoplayRun(int mode, int level) : scene(mode == 0 ? ParkingSceneNumber : DriftStuntSceneNumber) {
        engine.store().setInt(keys::Modes, mode);
        engine.store().setInt(mode == 0   ? keys::ParkingRuleLevels
                              : mode == 1 ? keys::DriftLevels
                                          : keys::StuntLevels,
                              level);
    }
    /// Loads the level and seats the autopilot; it presses what the player would.
    void start() override {
        engine.scenes().loadNow(scene);
        engine.service<Autopilot>().drive();
    }
    int scene;
};

/// (s) CPU time of this thread: the figure a busy machine does not inflate.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_AutoplayRealTime(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    double game = 0.0, wall = 0.0, cpu = 0.0;
    for (auto _ : state) {
        AutoplayRun run(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        run.start();
        Autopilot& autopilot = run.engine.service<Autopilot>();
        const Clock::time_point begin = Clock::now();
        const double cpuBegin = threadSeconds();
        while (autopilot.active()) run.engine.frame(HeadlessFrame);
        cpu += threadSeconds() - cpuBegin;
        const double took = std::chrono::duration<double>(Clock::now() - begin).count();
        state.SetIterationTime(took);
        wall += took;
        game += autopilot.result() ? autopilot.result()->gameTime : 0.0;
        if (!autopilot.result() || autopilot.result()->outcome != AutopilotOutcome::Won) state.SkipWithError("not won");
    }
    state.counters["game_s"] = game / static_cast<double>(state.iterations());
    state.counters["realtime_factor"] = wall > 0 ? game / wall : 0.0;
    state.counters["realtime_factor_cpu"] = cpu > 0 ? game / cpu : 0.0;
}
// The heaviest level of each mode per physics step: parking 9 (the larger town,
// the longest route), drift 5 (the most street lights), stunt 9 (the longest track).
BENCHMARK(BM_AutoplayRealTime)
    ->Args({0, 9})
    ->Args({1, 5})
    ->Args({2, 9})
    ->ArgNames({"mode", "level"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_AutoplayFrameDrawn(benchmark::State& state) {
    AutoplayRun run(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    drawnLevelFrames(state, run, DrawnFrame);
}
// The levels heaviest to draw (as the scene benchmarks): 25 s of the autopilot's play each.
BENCHMARK(BM_AutoplayFrameDrawn)
    ->Args({0, 6})
    ->Args({1, 8})
    ->Args({2, 9})
    ->ArgNames({"mode", "level"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1500);

}  // namespace
}  // namespace blinker
