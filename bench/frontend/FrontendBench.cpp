// Front-end bench: starts the game as `blinker` does (store, data check,
// window, scene 0) and prints the time from process start to the splash's
// first presented frame; then draws the main menu and the garage for N frames
// each, unpaced at quality 0, and prints their median and p95 frame times.
//
//   frontend_bench [--frames N] [--size WxH]   (built with the benchmarks)
//
// Run it under a display (xvfb-run on a machine without one).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "app/App.h"
#include "app/GameContent.h"
#include "app/GameView.h"
#include "frontend/MenuManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/store/SettingsStore.h"
#include "scenes/Scenes.h"
#include "state/SceneNumbers.h"

using namespace blinker;
using namespace blinker::bench;
using Clock = std::chrono::steady_clock;

namespace {

void report(const char* what, const std::vector<double>& ms) {
    std::printf("%s: median %.2f ms/frame (p95 %.2f ms) over %zu frames\n", what, median(ms), percentile(ms, 0.95),
                ms.size());
}

std::vector<double> timeFrames(Engine& engine, GameView& view, int frames) {
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        engine.frame(1.0f / 60.0f);
        view.present();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 300;
    WindowOptions window;
    window.vsync = false;
    window.targetFrameRate = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            frames = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--size" && i + 1 < argc) {
            const auto size = parseWindowSize(argv[++i]);
            if (!size) return 2;
            window.width = size->width;
            window.height = size->height;
        } else {
            std::fprintf(stderr, "usage: frontend_bench [--frames N] [--size WxH]\n");
            return 2;
        }
    }
    Log::get().setEcho(false);
    // The player's store is left alone: a scratch one, opened as the game opens its own.
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "blinker-frontend-bench";
    std::filesystem::remove_all(scratch);
    SettingsStore::OpenResult opened = SettingsStore::open(scratch / "settings.db");
    Engine engine;
    installGameContent(engine);
    engine.setStore(std::move(opened.store));
    if (std::string error; !checkDataFiles(engine, error)) {
        std::fprintf(stderr, "frontend_bench: %s\n", error.c_str());
        return 1;
    }
    const double dataChecked = secondsSinceProcessStart();
    registerGameScenes(engine.scenes());
    std::string error;
    std::unique_ptr<GameView> view = GameView::open(engine, window, error);
    if (!view) {
        std::fprintf(stderr, "frontend_bench: %s\n", error.c_str());
        return 1;
    }
    const double windowOpen = secondsSinceProcessStart();
    engine.service<GraphicsSettings>().setQuality(0);
    engine.service<GraphicsSettings>().setTargetFrameRate(0);  // unpaced: the bench measures the work, not the pacing
    engine.scenes().loadNow(SplashSceneNumber);
    const double splashBuilt = secondsSinceProcessStart();
    engine.frame(1.0f / 60.0f);
    view->present();
    std::printf(
        "splash: first frame presented %.0f ms after process start (data checked at %.0f ms, window and GL "
        "ready at %.0f ms, scene 0 built at %.0f ms)\n",
        secondsSinceProcessStart() * 1000.0, dataChecked * 1000.0, windowOpen * 1000.0, splashBuilt * 1000.0);

    const auto loadStart = Clock::now();
    engine.scenes().loadNow(MenuSceneNumber);
    std::printf("menu: scene 1 built in %.1f ms\n",
                std::chrono::duration<double, std::milli>(Clock::now() - loadStart).count());
    timeFrames(engine, *view, 10);
    report("main menu at quality 0", timeFrames(engine, *view, frames));
    if (auto* menu = engine.scene()->findComponent<MenuManager>()) menu->PlayBtn();
    timeFrames(engine, *view, 60);  // the car slides in
    report("garage at quality 0", timeFrames(engine, *view, frames));
    std::filesystem::remove_all(scratch);
    return 0;
}
