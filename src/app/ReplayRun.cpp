/*
 * Records a run to a file, and plays such a file back in a fresh engine to see whether it ends the
 * same way. startRecording and finishRecording stand around a run made elsewhere, and a null
 * recorder passes through the pair as "not recording". runReplay builds its own engine, lets
 * ReplayPlayer advance it frame by frame and turns the comparison of the two endings into the exit
 * code.
 */
#include "app/ReplayRun.h"

#include <ostream>

#include "app/App.h"
#include "app/GameContent.h"
#include "app/GameView.h"
#include "demo/DemoMode.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"
#include "scenes/Scenes.h"

namespace blinker {

std::unique_ptr<ReplayRecorder> startRecording(Engine& engine, const CliOptions& options, std::string source,
                                               int firstScene) {
    if (!options.record) return nullptr;
    auto recorder = std::make_unique<ReplayRecorder>(engine, std::move(source), firstScene);
    // The demo stays off here and in runReplay alike, so that both runs go under the same
    // condition.
    engine.service<DemoMode>().allowed = false;
    return recorder;
}

// Keeps the run's own exit code unless the file cannot be written, which makes it 1. `options`
// must be those given to startRecording, since a recorder implies that `options.record` is set.
int finishRecording(const ReplayRecorder* recorder, const CliOptions& options, std::ostream& err, int exitCode) {
    if (!recorder) return exitCode;
    const std::filesystem::path& file = *options.record;
    const ReplayRecord record = recorder->finish();
    std::string error;
    if (!ReplayFile::write(file, record, error)) {
        err << "blinker: " << error << "\n";
        return 1;
    }
    err << "blinker: recorded " << file.string() << ": " << RunEnd::recorded(record).describe() << "\n";
    return exitCode;
}

int runReplay(const CliOptions& options, std::ostream& out, std::ostream& err) {
    std::string error;
    std::optional<ReplayRecord> record = ReplayFile::read(*options.replay, error);
    if (!record) {
        err << "blinker: " << error << "\n";
        return 2;
    }
    // Declared before the view and the player, so it is destroyed after them; the view's
    // destructor still uses it.
    Engine engine;
    installGameContent(engine);
    engine.setStore(ReplayPlayer::storeFor(*record));
    applyEngineOptions(engine, options);
    ReplayPlayer::setUpEngine(engine, *record);  // after the options: the recording's adverts switch holds
    if (!checkDataFiles(engine, error)) {
        err << "blinker: " << error << "\n";
        return 1;
    }
    registerGameScenes(engine.scenes());
    engine.service<DemoMode>().allowed = false;  // as in the recording

    std::unique_ptr<GameView> view = openGameView(engine, !options.window, options.window, error);
    // A missing view is an error only when a window was asked for; otherwise the replay goes on
    // without one.
    if (options.window && !view) {
        err << "blinker: " << error << "; leave out --window to replay headless\n";
        return 1;
    }
    if (view) view->setPlayerInput(false);

    ReplayPlayer player(engine, std::move(*record));
    if (!player.start()) {
        err << "blinker: " << options.replay->string()
            << ": its first scene could not be built: " << engine.scenes().buildError() << "\n";
        return 1;
    }
    while (player.playFrame()) {
        // Without a view there is no swap and no pacing, so the frames run as fast as they can be
        // computed.
        if (!view) continue;
        view->present();
        if (view->closeRequested()) break;
    }
    // Read through the player, because `record` was moved into it.
    const std::size_t frames = player.record().frames.size();
    const RunEnd end = player.end();
    const RunEnd wanted = player.recordedEnd();
    err << "blinker: replayed " << options.replay->string() << ": " << end.describe();
    // Covers a closed window as well as a player that stopped early: closing after 120 of 600
    // frames gives "stopped after 120 of 600 frames" and 1. Closing on the last frame still goes
    // on to the comparison.
    if (player.framesPlayed() < frames) {
        err << ", stopped after " << player.framesPlayed() << " of " << frames << " frames\n";
        return 1;
    }
    const std::string fault = player.fault();
    // Both must hold: a matching end with a fault noted on the way still returns 1.
    if (end.sameAs(wanted) && fault.empty()) {
        err << ", as recorded\n";
        return 0;
    }
    err << ", but the recording ended with " << wanted.describe();
    if (!fault.empty()) err << " (" << fault << ")";
    err << "\n";
    return 1;
}

}  // namespace blinker
