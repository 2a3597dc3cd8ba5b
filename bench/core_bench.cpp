// Frame cost of a level-sized scene, and the cost of many delayed calls.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace blinker;

namespace {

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
    engine.scenes().registerScene(0, [&](Scene& s) { pinger = &s.create("pinger").addComponent<Pinger>(); });
    engine.scenes().loadNow(0);
    engine.frame(0.02f);
    for (auto _ : state) {
        pinger->pings = 0;
        for (int i = 0; i < 10000; ++i) pinger->invoke("Ping", 0.0001f * float(i % 1000));
        while (pinger->pings < 10000) engine.frame(0.02f);
    }
}
BENCHMARK(BM_TenThousandDelayedCalls)->Unit(benchmark::kMillisecond);

}  // namespace
