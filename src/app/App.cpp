#include "app/App.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <thread>
#include <utility>

#include "app/AudioNames.h"
#include "app/Autoplay.h"
#include "app/DemoNames.h"
#include "app/DeviceNames.h"
#include "app/FrontendNames.h"
#include "app/GameContent.h"
#include "app/GameView.h"
#include "app/HudLog.h"
#include "app/OutputFile.h"
#include "app/RenderNames.h"
#include "app/ReplayRun.h"
#include "app/ScenarioNames.h"
#include "app/ScenarioRunner.h"
#include "app/UiNames.h"
#include "app/VehicleNames.h"
#include "app/Version.h"
#include "cars/CarCatalogue.h"
#include "demo/DemoMode.h"
#include "frontend/ResolutionChoice.h"
#include "levels/LevelChecker.h"
#include "levels/LevelLoader.h"
#include "platform/ads/AdService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataFiles.h"
#include "platform/input/Input.h"
#include "platform/links/WebLinks.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/FrameLoop.h"
#include "platform/window/PageStatus.h"
#include "replay/ReplayRecorder.h"
#include "scenes/DriftStuntScene.h"
#include "scenes/ParkingScene.h"
#include "scenes/Scenes.h"
#include "scenes/TestGround.h"
#include "state/SceneNumbers.h"
#include "state/StoreKeys.h"

namespace blinker {

namespace {

// A signal handler may portably write only a few kinds of object, and volatile sig_atomic_t is one
// of them.
volatile std::sig_atomic_t stopRequested = 0;

// Does nothing but set the flag: files, locks and memory must not be touched from a handler, so
// closing down is left to the code after the loop.
extern "C" void onStopSignal(int) { stopRequested = 1; }

constexpr double FramesPerSecond = 60.0;

/// Everything a run of the game holds while its frames run: in a browser page
/// the frames run after runGame has returned. Declared in the order the run
/// makes them, so they go in the reverse order.
struct GameRun {
    explicit GameRun(const CliOptions& given) : options(given) {}
    CliOptions options;
    Engine engine;
    std::unique_ptr<GameView> view;
    std::unique_ptr<ReplayRecorder> recorder;
    std::unique_ptr<HudLog> hudLog;
    std::chrono::steady_clock::time_point lastFrame;
    int exitCode = 0;

    void frame(double seconds) {
        engine.frame(seconds);
        if (hudLog) hudLog->afterFrame(engine, seconds);
    }
    /// The run's end: the recording, when one is made, is written then, and the store saved for the last time.
    int finish(int code, std::ostream& err) {
        saveAtExit(engine, err);
        return finishRecording(recorder.get(), options, err, code);
    }
};

/// "parking:3" for --play parking:3.
std::string playChoice(const CliOptions& options) {
    // The options are tested for presence, not value, so level 0 counts as a choice and gives
    // "parking:0". Parking comes before drift and drift before stunt; with none of them the text
    // is empty.
    if (options.playParking) return "parking:" + std::to_string(*options.playParking);
    if (options.playDrift) return "drift:" + std::to_string(*options.playDrift);
    if (options.playStunt) return "stunt:" + std::to_string(*options.playStunt);
    return {};
}

}  // namespace

// SIGINT and SIGTERM end the frame loop, so the engine and the store close normally.
void listenForStopSignals() {
    // Cleared first, so that a stop signal from an earlier run in the same process does not end
    // this one at once.
    stopRequested = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// The flag itself is private to this source file; other frame loops have to ask here.
bool stopSignalled() { return stopRequested != 0; }

bool startGameEngine(Engine& engine, std::unique_ptr<SettingsStore> store, const CliOptions& options,
                     std::ostream& err) {
    installGameContent(engine);
    engine.setStore(std::move(store));
    // In a browser page, the device it runs on (a phone draws the levels lighter).
    if (const int memoryMB = pageDeviceMemoryMB(); memoryMB > 0) engine.device().systemMemoryMB = memoryMB;
    applyEngineOptions(engine, options);
    if (std::string error; !checkDataFiles(engine, error)) {
        err << "blinker: " << error << "\n";
        return false;
    }
    registerGameScenes(engine.scenes());
    engine.service<DemoMode>();  // the menu's Demo button and idle timer find it plugged in
    listenForStopSignals();
    return true;
}

std::unique_ptr<GameView> openGameView(Engine& engine, bool headless, const std::optional<WindowSize>& size,
                                       std::string& error) {
    if (headless) {
        engine.service<AudioSystem>().setHeadless(true);
        engine.onInput = [&engine] {
            engine.service<Input>().beginFrame();
            runUiInput(engine);
        };
        return nullptr;
    }
    error = GameView::displayFault();
    if (!error.empty()) return nullptr;
    WindowOptions window;
    if (size) {
        window.width = size->width;
        window.height = size->height;
    }
    return GameView::open(engine, window, error);
}

bool saveAtExit(Engine& engine, std::ostream& err) {
    SettingsStore& store = engine.store();
    store.retrySaving();
    const std::optional<SettingsStore::SaveTrouble> trouble = store.saveTrouble();
    if (!trouble) return true;
    err << "blinker: progress could not be saved in " << store.path().string() << " (" << trouble->detail << "); "
        << (trouble->unsaved == 0 ? std::string("nothing changed in this run")
                                  : std::to_string(trouble->unsaved) + (trouble->unsaved == 1 ? " value" : " values") +
                                        " of this run are lost")
        << "\n";
    return trouble->unsaved == 0;
}

void registerGameNames(Engine& engine, ScenarioNames& names) {
    // The engine's own names (store, scene, time, log, ads) come with ScenarioNames.
    // Each subsystem adds its names here.
    registerAudioNames(engine, names);
    registerUiNames(engine, names);
    registerRenderNames(engine, names);
    registerVehicleNames(engine, names);
    registerFrontendNames(engine, names);
    registerDeviceNames(engine, names);
    registerDemoNames(engine, names);
}

void applyEngineOptions(Engine& engine, const CliOptions& options) {
    if (options.assets) engine.service<DataFiles>().setRoot(*options.assets);
    engine.service<AdService>().setEnabled(!options.noAds);
    // The settings' resolution, unless the command line fixes the scale.
    GraphicsSettings& graphics = engine.service<GraphicsSettings>();
    applyStoredResolution(engine);
    if (options.renderScale) graphics.setRenderScale(*options.renderScale);
    if (options.fps) graphics.setFrameRateOverride(*options.fps);
}

// Tells a missing data folder from a car file that does not load, each with its own message. The
// catalogue read here is dropped again; only its ok() matters.
bool checkDataFiles(Engine& engine, std::string& error) {
    const DataFiles& data = engine.service<DataFiles>();
    if (data.root().empty()) {
        error = data.notFoundMessage("cars.json");
        return false;
    }
    const CarCatalogue cars = CarCatalogue::load(data.file("cars.json"));
    if (!cars.ok()) {
        error = cars.error();
        return false;
    }
    return true;
}

void setUpScenarioEngine(Engine& engine, ScenarioNames& names) {
    installGameContent(engine);
    engine.service<AudioSystem>().setHeadless(true);  // scenarios never open the sound device
    // Nor a browser: the addresses the menu opens are only recorded.
    engine.service<WebLinks>().setOpener([](const std::string&) { return true; });
    names.screenshot = [&engine](const std::string& path, int width, int height) -> std::string {
        // A hidden window just for the picture: the scenario itself stays headless.
        WindowOptions window;
        window.width = width;
        window.height = height;
        window.hidden = true;
        std::string error;
        auto view = GameView::open(engine, window, error, false);
        if (!view) return "cannot draw: " + error;
        if (!view->capture(path, error)) return error;
        return {};
    };
    registerGameScenes(engine.scenes());
    engine.service<DemoMode>();  // as in the game: the menu's Demo button and idle timer find it
    registerGameNames(engine, names);
}

int runScenarios(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    ScenarioRunner runner(setUpScenarioEngine, out, err);
    return runner.runFiles(files).exitCode();
}

// Applies the command line's options to each engine the runner sets up, ahead of the common
// set-up. The overload without options leaves the data folder and adverts at their defaults.
int runScenarios(const CliOptions& options, std::ostream& out, std::ostream& err) {
    ScenarioRunner runner(
        [&options](Engine& engine, ScenarioNames& names) {
            applyEngineOptions(engine, options);
            setUpScenarioEngine(engine, names);
        },
        out, err);
    return runner.runFiles(options.scenarios).exitCode();
}

int runGame(const CliOptions& givenOptions, std::ostream& out, std::ostream& err) {
    const auto run = std::make_shared<GameRun>(givenOptions);
    const CliOptions& options = run->options;
    if (options.screenshot && options.headless) {
        err << "blinker: --screenshot needs the window; leave out --headless\n";
        return 2;
    }
    // --play keeps the player's progress out of it: a private store, unless a folder is named.
    const bool playing = options.playParking || options.playDrift || options.playStunt;
    if (options.record && !playing) {
        err << "blinker: --record needs --play MODE:N (or --autoplay)\n";
        return 2;
    }
    const bool privateStore = playing && !options.dataDir;
    SettingsStore::OpenResult opened =
        privateStore ? SettingsStore::OpenResult{SettingsStore::inMemory(), SettingsStore::OpenStatus::Ok, {}, {}}
                     : SettingsStore::open(defaultStorePath(options.dataDir));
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

    Engine& engine = run->engine;
    if (!startGameEngine(engine, std::move(opened.store), options, err)) return 1;

    std::string viewError;
    std::unique_ptr<GameView>& view = run->view;
    view = openGameView(engine, options.headless, options.window, viewError);
    if (!view && !options.headless) {
        err << "blinker: " << viewError << "; --headless runs the game without a window\n";
        return 1;
    }

    if (options.testdrive) {
        TestDriveChoice& choice = engine.service<TestDriveChoice>();
        choice.car = options.car;
        choice.preset = options.preset;
    }
    if (options.playParking) engine.store().setInt(keys::ParkingRuleLevels, *options.playParking);
    if (options.playDrift) {
        engine.store().setInt(keys::Modes, 1);
        engine.store().setInt(keys::DriftLevels, *options.playDrift);
    }
    if (options.playStunt) {
        engine.store().setInt(keys::Modes, 2);
        engine.store().setInt(keys::StuntLevels, *options.playStunt);
    }
    if (playing && options.carGiven) engine.store().setInt(keys::Cars, options.car);
    const int firstScene = options.showcase                         ? ShowcaseSceneNumber
                           : options.testdrive                      ? TestGroundSceneNumber
                           : options.playParking                    ? ParkingSceneNumber
                           : options.playDrift || options.playStunt ? DriftStuntSceneNumber
                                                                    : SplashSceneNumber;
    run->recorder = startRecording(engine, options, "play " + playChoice(options), firstScene);
    const auto finish = [&](int exitCode) { return run->finish(exitCode, err); };
    // A first scene that cannot be built leaves the menu in its place (logged); only no scene at all stops here.
    if (!engine.scenes().loadNow(firstScene) && !engine.scene()) {
        err << "blinker: the first scene could not be loaded\n";
        return 1;
    }
    if (options.headless) out << "blinker: running headless, with no window or sound\n";
    out.flush();
    const WindowSize size = options.window.value_or(WindowSize{1280, 720});
    std::unique_ptr<HudLog>& hudLog = run->hudLog;
    if (options.hudLog && !(hudLog = HudLog::open(options.hudLog->string(), size.width, size.height, err))) return 1;
    const auto frame = [&](double seconds) { run->frame(seconds); };

    if (options.screenshot) {
        // Fixed 60 Hz frames and the full picture (unless --render-scale says
        // otherwise), so the picture is the same however slow the machine draws.
        if (!options.renderScale) engine.service<GraphicsSettings>().setRenderScale(1.0);
        const int frames = std::max(1, static_cast<int>(std::lround(options.after * 60.0)));
        for (int i = 0; i < frames && !stopRequested; ++i) {
            frame(1.0f / 60.0f);
            if (i + 1 < frames) view->present();
        }
        std::string error;
        if (!view->saveLastFrame(*options.screenshot, error)) {
            err << "blinker: " << error << "\n";
            return 1;
        }
        out << "blinker: saved " << *options.screenshot << "\n";
        return finish(0);
    }

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    if (view) {
        engine.setMaxFixedStepsPerFrame(MostPhysicsStepsPerFrame);
        // The window paces the frames (vsync, or a sleep to the target frame rate; a page's animation frames).
        run->lastFrame = last;
        runFrames([run, errors = &err] {
            if (stopRequested || run->engine.quitRequested() || run->view->closeRequested()) {
                run->exitCode = run->finish(0, *errors);
                return false;
            }
            const auto now = Clock::now();
            const double seconds = std::min(LongestFrame, std::chrono::duration<double>(now - run->lastFrame).count());
            run->lastFrame = now;
            run->frame(static_cast<float>(seconds));
            run->view->present();
            return true;
        });
        return run->exitCode;
    }
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / FramesPerSecond));
    auto next = last + period;
    while (!stopRequested && !engine.quitRequested()) {
        const auto now = Clock::now();
        const double seconds = std::min(LongestFrame, std::chrono::duration<double>(now - last).count());
        last = now;
        frame(static_cast<float>(seconds));
        std::this_thread::sleep_until(next);
        next += period;
        if (next < Clock::now()) next = Clock::now() + period;  // a stall is not caught up frame by frame
    }
    return finish(0);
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
    if (parse.options.version) {
        out << "blinker " << gameVersion() << "\n";
        return 0;
    }
    // What a run writes at its end is checked before it starts: a device or a FIFO is never replaced.
    const std::pair<const char*, std::optional<std::filesystem::path>> outputs[] = {
        {"--record", parse.options.record},
        {"--screenshot", parse.options.screenshot},
        {"--hud-log", parse.options.hudLog}};
    for (const auto& [option, file] : outputs) {
        if (!file) continue;
        if (const std::string fault = outputFileFault(*file); !fault.empty()) {
            err << "blinker: " << option << " " << file->string() << ": " << fault
                << ", wanted a regular file or a new path\n";
            return 2;
        }
    }
    if (!parse.options.scenarios.empty()) return runScenarios(parse.options, out, err);
    if (parse.options.autoplay) return runAutoplay(parse.options, out, err);
    if (parse.options.replay) return runReplay(parse.options, out, err);
    if (parse.options.checkLevels) {
        Engine engine;  // it knows where the game's data files are
        const std::filesystem::path dir = parse.options.checkLevels->empty()
                                              ? LevelLoader::defaultDir()
                                              : std::filesystem::path(*parse.options.checkLevels);
        return LevelChecker::check(dir, out).faults == 0 ? 0 : 1;
    }
    return runGame(parse.options, out, err);
}

}  // namespace blinker
