#include "app/App.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ostream>
#include <thread>

#include "app/AudioNames.h"
#include "app/UiNames.h"
#include "app/ScenarioNames.h"
#include "platform/audio/AudioSystem.h"
#include "app/ScenarioRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "scenes/Scenes.h"

namespace blinker {

namespace {

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void onStopSignal(int) { stopRequested = 1; }

// SIGINT and SIGTERM end the frame loop, so the engine and the store close normally.
void catchStopSignals() {
    stopRequested = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

constexpr double FramesPerSecond = 60.0;
constexpr double LongestFrame = 0.1;  // after a stall the game slows down rather than leaping ahead

}  // namespace

void registerGameNames(Engine& engine, ScenarioNames& names) {
    // The engine's own names (store, scene, time, log, ads) come with ScenarioNames.
    // Each subsystem adds its names here.
    registerAudioNames(engine, names);
    registerUiNames(engine, names);
}

void setUpScenarioEngine(Engine& engine, ScenarioNames& names) {
    engine.service<AudioSystem>().setHeadless(true);  // scenarios never open the sound device
    registerGameScenes(engine.scenes());
    registerGameNames(engine, names);
}

int runScenarios(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    ScenarioRunner runner(setUpScenarioEngine, out, err);
    return runner.runFiles(files).exitCode();
}

int runGame(const CliOptions& options, std::ostream& out, std::ostream& err) {
    SettingsStore::OpenResult opened = SettingsStore::open(defaultStorePath(options.dataDir));
    switch (opened.status) {
        case SettingsStore::OpenStatus::Ok:
        case SettingsStore::OpenStatus::Recovered:  // the store already logged what it moved aside
            break;
        case SettingsStore::OpenStatus::Locked:
        case SettingsStore::OpenStatus::Failed:
            // open() logged the message already; say it here only when the log is not echoed.
            if (!Log::get().echo()) err << "blinker: " << opened.message << "\n";
            return 1;
    }

    Engine engine;
    engine.setStore(std::move(opened.store));
    if (options.headless) engine.service<AudioSystem>().setHeadless(true);
    registerGameScenes(engine.scenes());
    catchStopSignals();
    if (!engine.scenes().loadNow(0)) {
        err << "blinker: the first scene could not be loaded\n";
        return 1;
    }
    if (!options.headless) out << "blinker: there is no window yet, so the game runs headless\n";
    out.flush();

    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / FramesPerSecond));
    auto last = Clock::now();
    auto next = last + period;
    while (!stopRequested && !engine.quitRequested()) {
        const auto now = Clock::now();
        const double seconds = std::min(LongestFrame, std::chrono::duration<double>(now - last).count());
        last = now;
        engine.frame(static_cast<float>(seconds));
        std::this_thread::sleep_until(next);
        next += period;
        if (next < Clock::now()) next = Clock::now() + period;  // a stall is not caught up frame by frame
    }
    return 0;
}

int runApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const CliParse parse = parseCommandLine(args);
    if (!parse.ok()) {
        err << "blinker: " << parse.error << "\n\n" << usageText();
        return 2;
    }
    if (parse.options.help) {
        out << usageText();
        return 0;
    }
    if (!parse.options.scenarios.empty()) return runScenarios(parse.options.scenarios, out, err);
    return runGame(parse.options, out, err);
}

}  // namespace blinker
