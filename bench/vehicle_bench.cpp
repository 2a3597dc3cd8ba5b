// One physics step of a level-sized scene: six cars driving among about 2,000
// static boxes. Reported per step: the median and the 99th percentile, for the
// whole frame, for the cars' controllers alone, and for the same scene
// without cars (the difference is what the cars cost, bodies included).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "cars/CarCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleSettings.h"

using namespace blinker;

namespace {

using Clock = std::chrono::steady_clock;

constexpr float Step = 0.02f;
constexpr int Boxes = 2000;

/// Brackets the cars' FixedUpdate calls: components are called in creation order.
struct Stopwatch {
    Clock::time_point started;
    double seconds = 0.0;
};

class StartClock : public Behaviour<StartClock> {
public:
    static constexpr const char* typeName = "StartClock";
    explicit StartClock(Stopwatch* watch = nullptr) : watch_(watch) {}
    void FixedUpdate() override {
        if (watch_) watch_->started = Clock::now();
    }

private:
    Stopwatch* watch_;
};

// Has to be created after the last car: its FixedUpdate then runs once the controllers are done.
// It overwrites seconds, so the watch holds the latest step and not a sum.
class StopClock : public Behaviour<StopClock> {
public:
    static constexpr const char* typeName = "StopClock";
    explicit StopClock(Stopwatch* watch = nullptr) : watch_(watch) {}
    void FixedUpdate() override {
        if (watch_) watch_->seconds = std::chrono::duration<double>(Clock::now() - watch_->started).count();
    }

private:
    Stopwatch* watch_;
};

/// A small deterministic generator, so every run has the same scene.
struct Lcg {
    std::uint32_t state = 12345u;
    // Advances the state modulo 2^32 and returns its top 24 bits divided by 2^24: a value from 0
    // up to but not including 1, exact in a float.
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

struct Level {
    Engine engine;
    Stopwatch watch;
    std::vector<CarController*> cars;
    // Declared after engine because defaultFile asks the running engine for the path, so the
    // engine has to be constructed first.
    CarCatalogue catalogue = CarCatalogue::load(CarCatalogue::defaultFile());

    explicit Level(bool withCars) {
        Log::get().setEcho(false);
        engine.service<VehicleSettings>().selectPreset(4);
        // Captures by reference, the withCars parameter included, so the builder has to run before
        // the constructor returns.
        engine.scenes().registerScene(0, [&](Scene& s) {
            GameObject& floor = s.create("Floor");
            floor.transform().setPosition({0.0f, -0.5f, 0.0f});
            floor.addComponent<BoxCollider>().setSize({1000.0f, 1.0f, 1000.0f});
            // Props everywhere but on the six circles the cars drive.
            Lcg random;
            // Counts placed boxes, not attempts: a rejected spot is drawn again, so the scene gets
            // exactly 2000. The loop comes before the withCars test, which gives both benchmarks
            // identical props.
            for (int placed = 0; placed < Boxes;) {
                const glm::vec3 at{random.next() * 500.0f - 250.0f, 0.0f, random.next() * 500.0f - 250.0f};
                bool onTrack = false;
                // The circle centres lie at x = -150, -90, -30, 30, 90 and 150. A spot at (-100,
                // 0, 20) is about 22 from the second centre, under 45, and is rejected.
                for (int i = 0; i < 6; ++i)
                    onTrack = onTrack || glm::length(at - glm::vec3(-150.0f + 60.0f * i, 0, 0)) < 45.0f;
                if (onTrack) continue;
                GameObject& box = s.create("Prop");
                const glm::vec3 size{1.0f + 2.0f * random.next(), 0.5f + 2.0f * random.next(),
                                     1.0f + 2.0f * random.next()};
                // Lifts the centre by half the height so that the base rests on the floor's top at
                // y = 0.
                box.transform().setPosition(at + glm::vec3(0.0f, size.y / 2, 0.0f));
                box.addComponent<BoxCollider>().setSize(size);
                ++placed;
            }
            // Without cars the clocks are left out too, and watch.seconds stays 0.
            if (!withCars) return;
            s.create("Start clock").addComponent<StartClock>(&watch);
            for (int i = 0; i < 6; ++i) {
                GameObject& car = s.create("Car");
                car.transform().setPosition({-150.0f + 60.0f * i + 20.0f, 0.02f, 0.0f});
                cars.push_back(&buildCar(car, catalogue.carSettingsFor(i)));
            }
            s.create("Stop clock").addComponent<StopClock>(&watch);
        });
        // Runs the builder, which fills cars for the warm-up frames below; 150 frames of 0.02 make
        // 3 simulated seconds.
        engine.scenes().loadNow(0);
        // Up to speed and round the circles before anything is timed.
        for (int i = 0; i < 150; ++i) frame();
    }
    ~Level() { Log::get().setEcho(true); }

    void frame() {
        for (CarController* car : cars) car->setDriverInput({0.45f, 0.5f, 0.0f, 0.0f});
        engine.frame(Step);
    }
};

/// Median and 99th percentile of per-step times, as microsecond counters.
void report(benchmark::State& state, std::vector<double>& seconds, const char* name) {
    // After SkipWithError the timing loop runs no iterations, which leaves nothing to index.
    if (seconds.empty()) return;
    std::sort(seconds.begin(), seconds.end());
    // Takes element floor(q * n) of the sorted times, held to the last one: with 250 samples the
    // median is index 125 and the 99th percentile index 247.
    auto at = [&](double q) {
        return seconds[std::min(seconds.size() - 1, static_cast<std::size_t>(q * double(seconds.size())))];
    };
    state.counters[std::string(name) + "_p50_us"] = at(0.50) * 1e6;
    state.counters[std::string(name) + "_p99_us"] = at(0.99) * 1e6;
}

void BM_SixCarsAmong2000Boxes(benchmark::State& state) {
    Level level(true);
    if (!level.catalogue.ok()) state.SkipWithError(level.catalogue.error().c_str());
    std::vector<double> frames, controllers;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        level.frame();
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        // UseManualTime makes the library count just this value, so the push_back calls below stay
        // out of the result.
        state.SetIterationTime(took);
        frames.push_back(took);
        controllers.push_back(level.watch.seconds);
    }
    report(state, frames, "step");
    report(state, controllers, "cars");
}
BENCHMARK(BM_SixCarsAmong2000Boxes)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Reports frame times alone: there are no clocks to time controllers, and frame() has no cars to
// send input to.
void BM_SameSceneWithoutCars(benchmark::State& state) {
    Level level(false);
    std::vector<double> frames;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        level.frame();
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(took);
        frames.push_back(took);
    }
    report(state, frames, "step");
}
BENCHMARK(BM_SameSceneWithoutCars)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
