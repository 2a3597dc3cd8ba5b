#include "app/Autoplay.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/App.h"
#include "app/GameView.h"
#include "app/HudLog.h"
#include "app/ReplayRun.h"
#include "autopilot/Autopilot.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/store/SettingsStore.h"
#include "platform/window/FrameLoop.h"
#include "replay/ReplayRecorder.h"
#include "state/SceneNumbers.h"
#include "state/StoreKeys.h"

namespace blinker {

namespace {

constexpr double HeadlessFrame = 0.1;  ///< (s) five physics steps a frame; the pilot decides each step

/// A settings store of its own in a fresh temporary folder, removed at the end.
class PrivateFolder {
public:
    // mkdtemp writes the real name over the X's, so it needs a buffer it may change. On failure
    // path_ stays empty, which is how runAutoplay learns of it.
    PrivateFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "blinker-autoplay-XXXXXX").string();
        if (const char* made = mkdtemp(pattern.data())) path_ = made;
    }
    ~PrivateFolder() {
        // The overload with an error code reports a failed removal there instead of throwing out
        // of the destructor.
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the folder while the other object still relies on it.
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Lists the levels in playing order, mode by mode: {-1, -1} gives all thirty, {1, -1} drift 0 to
// 9, and {2, 4} just stunt 4. The cast needs PlayMode to number its modes as AutoplayChoice does.
std::vector<AutopilotLevel> levelsOf(const AutoplayChoice& choice) {
    std::vector<AutopilotLevel> levels;
    for (int m = 0; m < 3; ++m) {
        if (choice.mode >= 0 && choice.mode != m) continue;
        for (int l = 0; l < 10; ++l)
            if (choice.level < 0 || choice.level == l) levels.push_back({static_cast<PlayMode>(m), l});
    }
    return levels;
}

std::string_view unlockKey(PlayMode mode) {
    switch (mode) {
        case PlayMode::Parking:
            return keys::UnlockParking;
        case PlayMode::Drift:
            return keys::UnlockDrift;
        case PlayMode::Stunt:
            return keys::UnlockStunt;
    }
    return keys::UnlockParking;
}

/// A level the run must reach is opened in the store first: a single level is
/// played as on a store where its mode is open up to it, and after a lost level
/// the run goes on to the next one.
void openUpTo(SettingsStore& store, const AutopilotLevel& level) {
    const std::string_view key = unlockKey(level.mode);
    if (store.getInt(key) >= level.level) return;
    Log::get().write("autoplay: " + std::string(playModeName(level.mode)) + " unlocked up to level " +
                     std::to_string(level.level));
    store.setInt(key, level.level);
}

/// Drives the engine's frames: fixed and as fast as it goes headless, paced
/// to the clock in the window.
class FrameLoop {
public:
    FrameLoop(Engine& engine, GameView* view, HudLog* hudLog) : engine_(engine), view_(view), hudLog_(hudLog) {
        if (view_) engine_.setMaxFixedStepsPerFrame(MostPhysicsStepsPerFrame);
        last_ = Clock::now();
    }
    /// One frame; false once the run should stop (a signal, the window closed).
    bool frame() {
        if (stopSignalled() || engine_.quitRequested() || (view_ && view_->closeRequested())) return false;
        double seconds = HeadlessFrame;
        if (view_ && !headlessFrames_ && fixed_) {
            seconds = 1.0 / 60.0;
        } else if (view_ && !headlessFrames_) {
            const auto now = Clock::now();
            seconds = std::min(LongestFrame, std::chrono::duration<double>(now - last_).count());
            last_ = now;
        }
        engine_.frame(seconds);
        if (hudLog_) hudLog_->afterFrame(engine_, seconds);
        if (view_) view_->present();
        return true;
    }
    /// Fixed 60 Hz frames drawn as fast as the machine goes (for a picture).
    void fixFrames() { fixed_ = true; }
    /// The headless run's fixed frames, each drawn: a page plays the same game
    /// as the desktop's headless run, so its lines are the same.
    void headlessFrames() { headlessFrames_ = true; }

private:
    using Clock = std::chrono::steady_clock;
    Engine& engine_;
    GameView* view_;
    HudLog* hudLog_;
    Clock::time_point last_;
    bool fixed_ = false;
    bool headlessFrames_ = false;
};

/// A whole autoplay run, level after level, one frame a step: in a browser
/// page the steps are its animation frames, after runAutoplay has returned.
/// Declared in the order the run makes them, so they go in the reverse order.
struct AutoplayRun {
    AutoplayRun(const CliOptions& given, std::ostream& out, std::ostream& err) : options(given), out(out), err(err) {}
    CliOptions options;
    std::ostream& out;
    std::ostream& err;
    PrivateFolder folder;
    Engine engine;
    std::unique_ptr<GameView> view;
    std::unique_ptr<ReplayRecorder> recorder;
    std::unique_ptr<HudLog> hudLog;
    std::optional<FrameLoop> loop;
    std::optional<double> shotAt;
    std::vector<AutopilotLevel> levels;
    std::size_t next = 0;  ///< the level the run plays (or starts) next
    bool levelOn = false;  ///< levels[next] was handed to the autopilot
    bool allWon = true;
    int exitCode = 0;

    /// Every end of the run: the recording written, and progress that could not be saved is a failed run.
    int finish(int code) {
        const bool saved = saveAtExit(engine, err);
        return finishRecording(recorder.get(), options, err, saved ? code : 1);
    }
    /// One frame of the run (or the move to the next level); false once it is over, with exitCode set.
    bool step();
};

bool AutoplayRun::step() {
    Autopilot& autopilot = engine.service<Autopilot>();
    if (!levelOn) {
        if (next == levels.size()) {
            exitCode = finish(allWon ? 0 : 1);
            return false;
        }
        openUpTo(engine.store(), levels[next]);
        autopilot.play(levels[next]);
        levelOn = true;
    }
    if (autopilot.active()) {
        if (!loop->frame()) {
            autopilot.stop();
            exitCode = finish(1);
            return false;
        }
        if (shotAt && engine.time().time() >= *shotAt) {
            std::string error;
            if (!view->saveLastFrame(*options.screenshot, error)) {
                err << "blinker: " << error << "\n";
                exitCode = 1;
                return false;
            }
            err << "blinker: saved " << *options.screenshot << "\n";
            exitCode = finish(0);
            return false;
        }
        return true;
    }
    const AutopilotResult& result = *autopilot.result();
    out << autoplayLine(result) << "\n";
    out.flush();
    allWon = allWon && result.outcome == AutopilotOutcome::Won;
    levelOn = false;
    ++next;
    return true;
}

}  // namespace

std::string autoplayLine(const AutopilotResult& r) {
    nlohmann::ordered_json line;
    line["mode"] = playModeName(r.level.mode);
    line["level"] = r.level.level;
    line["outcome"] = outcomeName(r.outcome);
    line["gameTime"] = std::round(r.gameTime * 100.0) / 100.0;
    line["coins"] = r.coins;
    line["barrierTouches"] = r.barrierTouches;
    line["ruleGains"] = r.ruleGains;
    line["ruleLosses"] = r.ruleLosses;
    line["driftPoints"] = r.driftPoints;
    line["timeLeft"] =
        r.timeLeft ? nlohmann::ordered_json(std::round(*r.timeLeft * 100.0) / 100.0) : nlohmann::ordered_json();
    return line.dump();
}

int runAutoplay(const CliOptions& givenOptions, std::ostream& out, std::ostream& err) {
    const auto run = std::make_shared<AutoplayRun>(givenOptions, out, err);
    const CliOptions& options = run->options;
    if (options.headless && options.window) {
        err << "blinker: --autoplay is headless unless --window is given; leave out --headless\n";
        return 2;
    }
    if (options.screenshot && !options.window) {
        err << "blinker: --screenshot with --autoplay needs --window\n";
        return 2;
    }
    const PrivateFolder& folder = run->folder;
    if (!options.dataDir && folder.path().empty()) {
        err << "blinker: cannot make a private folder for the autoplay's store\n";
        return 1;
    }
    SettingsStore::OpenResult opened =
        SettingsStore::open(defaultStorePath(options.dataDir ? options.dataDir : folder.path()));
    if (opened.status == SettingsStore::OpenStatus::Locked || opened.status == SettingsStore::OpenStatus::Failed) {
        if (!Log::get().echo()) err << "blinker: " << opened.message << "\n";
        return 1;
    }

    Engine& engine = run->engine;
    if (!startGameEngine(engine, std::move(opened.store), options, err)) return 1;

    std::string viewError;
    std::unique_ptr<GameView>& view = run->view;
    view = openGameView(engine, !options.window, options.window, viewError);
    if (options.window && !view) {
        err << "blinker: " << viewError << "; leave out --window to play headless\n";
        return 1;
    }
    run->recorder = startRecording(engine, options, "autoplay", MenuSceneNumber);
    if (!engine.scenes().loadNow(MenuSceneNumber)) {
        err << "blinker: the menu could not be loaded: " << engine.scenes().buildError() << "\n";
        return 1;
    }

    const WindowSize size = options.window.value_or(WindowSize{1280, 720});
    if (options.hudLog && !(run->hudLog = HudLog::open(options.hudLog->string(), size.width, size.height, err)))
        return 1;
    FrameLoop& loop = run->loop.emplace(engine, view.get(), run->hudLog.get());
    if (framesRunLater()) loop.headlessFrames();
    if (options.screenshot) {
        loop.fixFrames();
        engine.service<GraphicsSettings>().setTargetFrameRate(0);
        run->shotAt = engine.time().time() + options.after;
    }
    run->levels = levelsOf(*options.autoplay);
    runFrames([run] { return run->step(); });
    return run->exitCode;
}

}  // namespace blinker
