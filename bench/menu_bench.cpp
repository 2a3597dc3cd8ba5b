// Building scene 1 (the menu, the garage and its six cars) headless: what a
// scene change to the menu costs before its first frame.
#include <benchmark/benchmark.h>

#include "app/GameContent.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "scenes/Scenes.h"
#include "state/SceneNumbers.h"

using namespace blinker;

static void BM_MenuSceneLoad(benchmark::State& state) {
    Log::get().setEcho(false);
    Engine engine;
    installGameContent(engine);
    engine.service<AudioSystem>().setHeadless(true);
    registerGameScenes(engine.scenes());
    for (auto _ : state) {
        engine.scenes().loadNow(MenuSceneNumber);
        engine.frame(1.0f / 60.0f);
    }
    Log::get().setEcho(true);
}
BENCHMARK(BM_MenuSceneLoad)->Unit(benchmark::kMillisecond);
