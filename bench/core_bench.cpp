// Frame cost of a level-sized scene, the cost of many delayed calls, and lookups
// by tag, name and class in a scene of a few thousand objects.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace blinker;

namespace {

// Times a frame in which some components update, calls queued by method name, and lookups by tag,
// name and class. Each benchmark builds its own engine, registers a builder as scene 0, loads it
// and runs one frame before the timed loop, which keeps first-frame work out of the figures. The
// builders attach Spinner for per-frame work, Inert for a component without an update, and Pinger
// for delayed calls that can be counted and for a class found on a single object.
class Spinner : public Behaviour<Spinner> {
public:
    static constexpr const char* typeName = "Spinner";
    void Update() override { angle += time().deltaTime() * 30.0f; }
    float angle = 0;
};

class Pinger : public Behaviour<Pinger> {
public:
    static constexpr const char* typeName = "Pinger";
    void Ping() { ++pings; }
    // The string must match the one passed to invoke below, which finds the method by name.
    static void reflect(Reflect<Pinger, ClassInfo>& r) { r.method("Ping", &Pinger::Ping); }
    int pings = 0;
};

class Inert : public Behaviour<Inert> {
public:
    static constexpr const char* typeName = "Inert";
};

void BM_FrameOf2000Objects200Updating(benchmark::State& state) {
    Log::get().setEcho(false);
    Engine engine;
    engine.scenes().registerScene(0, [](Scene& s) {
        GameObject* group = nullptr;
        for (int i = 0; i < 2000; ++i) {
            if (i % 50 == 0) group = &s.create("group");
            GameObject& o = s.create("prop", group);
            o.transform().setLocalPosition({float(i), 0, 0});
            if (i % 10 == 0)
                o.addComponent<Spinner>();
            else
                o.addComponent<Inert>();
        }
    });
    engine.scenes().loadNow(0);
    engine.frame(0.02f);
    for (auto _ : state) engine.frame(0.02f);
}
BENCHMARK(BM_FrameOf2000Objects200Updating)->Unit(benchmark::kMicrosecond);

void BM_TenThousandDelayedCalls(benchmark::State& state) {
    Log::get().setEcho(false);
    Engine engine;
    Pinger* pinger = nullptr;
    // Captures by reference, so the pointer is filled while the scene loads and is good only as
    // long as that scene stays loaded.
    engine.scenes().registerScene(0, [&](Scene& s) { pinger = &s.create("pinger").addComponent<Pinger>(); });
    engine.scenes().loadNow(0);
    engine.frame(0.02f);
    for (auto _ : state) {
        pinger->pings = 0;
        // Delays run from 0 to 0.0999 s and repeat every 1,000 calls, so ten calls share each
        // delay and a batch spreads over about five frames of 0.02 s.
        for (int i = 0; i < 10000; ++i) pinger->invoke("Ping", 0.0001f * float(i % 1000));
        while (pinger->pings < 10000) engine.frame(0.02f);
    }
}
BENCHMARK(BM_TenThousandDelayedCalls)->Unit(benchmark::kMillisecond);

/// 5,000 objects under 100 groups, a tenth of them tagged among ten tags, one
/// "Player" made last, with a component of a rare class on it.
void buildCrowd(Scene& s) {
    GameObject* group = nullptr;
    for (int i = 0; i < 5000; ++i) {
        if (i % 50 == 0) group = &s.create("group");
        std::string name = "prop ";
        name += std::to_string(i);
        GameObject& o = s.create(std::move(name), group);
        // Only multiples of ten get here: i = 250 gives 50 / 10 = 5, hence Volume5. Each of the
        // ten tags lands on 50 objects.
        if (i % 10 == 0) o.setTag("Volume" + std::to_string(i % 100 / 10));
        o.addComponent<Inert>();
    }
    GameObject& player = s.create("PlayerCar");
    player.setTag("Player");
    player.addComponent<Pinger>();
}

void BM_TagLookupIn5000Objects(benchmark::State& state) {
    Log::get().setEcho(false);
    Engine engine;
    engine.scenes().registerScene(0, buildCrowd);
    engine.scenes().loadNow(0);
    engine.frame(0.02f);
    Scene& scene = *engine.scene();
    for (auto _ : state) benchmark::DoNotOptimize(scene.findWithTag("Player"));
}
BENCHMARK(BM_TagLookupIn5000Objects)->Unit(benchmark::kNanosecond);

void BM_NameAndClassLookupIn5000Objects(benchmark::State& state) {
    Log::get().setEcho(false);
    Engine engine;
    engine.scenes().registerScene(0, buildCrowd);
    engine.scenes().loadNow(0);
    engine.frame(0.02f);
    Scene& scene = *engine.scene();
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.find("PlayerCar"));
        benchmark::DoNotOptimize(scene.findComponent("Pinger"));
    }
}
BENCHMARK(BM_NameAndClassLookupIn5000Objects)->Unit(benchmark::kNanosecond);

}  // namespace
