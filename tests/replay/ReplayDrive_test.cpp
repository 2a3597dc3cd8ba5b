// A player's run of a level, recorded and played back: keys, a click and
// uneven frame times go in; the replay, on a fresh engine, must end on the
// same outcome and the same pose hash of every rigid body.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "car_controls/DrivingKeyShortcuts.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiSystem.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"
#include "scenes/Scenes.h"
#include "state/SceneNumbers.h"
#include "state/StoreKeys.h"

namespace blinker {
namespace {

/// An engine as the game's headless loop has it; `script(frame, input)` plays the player.
struct Game {
    Engine engine;
    std::function<void(int, Input&)> script;
    int frame = 0;

    explicit Game(std::unique_ptr<SettingsStore> store = SettingsStore::inMemory()) {
        engine.setStore(std::move(store));
        engine.service<AudioSystem>().setHeadless(true);
        registerGameScenes(engine.scenes());
        engine.service<Input>().setWindowSize(1280, 720);
        engine.onInput = [this] {
            Input& input = engine.service<Input>();
            input.beginFrame();
            if (script) script(frame, input);
            runUiInput(engine);
        };
    }
};

// Uneven frames, as a window gives them, with a hitch now and then.
double frameTime(int frame) { return frame % 97 == 0 ? 0.1 : frame % 3 == 0 ? 1.0 / 50.0 : 1.0 / 60.0; }

/// Engine start and seat belt by Enter, then throttle and a right turn by the
/// arrows; a pause by Escape, ended by a click on the pause panel's Resume.
void playerScript(Game& game, int frame, Input& input) {
    const auto tap = [&](int at, Key key) {
        if (frame == at) input.keyDown(key);
        if (frame == at + 1) input.keyUp(key);
    };
    tap(20, Key::Enter);
    tap(30, Key::Enter);
    if (frame == 40) input.keyDown(Key::Up);
    if (frame == 120) input.keyDown(Key::Right);
    if (frame == 170) input.keyUp(Key::Right);
    tap(200, Key::Escape);
    if (frame == 230 || frame == 231) {
        const DrivingKeyShortcuts* keys = game.engine.scene()->findComponent<DrivingKeyShortcuts>();
        const GameObject* resume = keys ? keys->resumeButton.get() : nullptr;
        const auto box = resume ? game.engine.scene()->system<UiSystem>().windowBoxOf(*resume) : std::nullopt;
        ASSERT_TRUE(box) << "the pause panel's Resume button shows";
        const glm::vec2 centre = box->min + (box->max - box->min) * 0.5f;
        frame == 230 ? input.mouseDown(centre) : input.mouseUp(centre);
    }
    if (frame == 260) input.keyUp(Key::Up);
}

class ReplayDrive : public ::testing::Test {
protected:
    void SetUp() override { Log::get().setEcho(false); }
    void TearDown() override {
        Log::get().take();
        Log::get().setEcho(true);
    }
};

TEST_F(ReplayDrive, APlayersRunReplaysToTheSamePoses) {
    constexpr int Frames = 300;
    ReplayRecord recorded;
    {
        Game game;
        game.engine.store().setInt(keys::ParkingRuleLevels, 0);
        game.engine.store().setInt(keys::Cars, 0);
        game.script = [&game](int frame, Input& input) { playerScript(game, frame, input); };
        ReplayRecorder recorder(game.engine, "play parking:0", ParkingSceneNumber);
        ASSERT_TRUE(game.engine.scenes().loadNow(ParkingSceneNumber));
        for (game.frame = 0; game.frame < Frames; ++game.frame) game.engine.frame(frameTime(game.frame));
        recorded = recorder.finish();
    }
    // The run drove, and the recording caught the key shortcuts and the click.
    EXPECT_NE(recorded.poseHash, 0u);
    ASSERT_EQ(recorded.frames.size(), static_cast<std::size_t>(Frames));
    bool clicked = false, keyed = false;
    for (const ReplayCall& call : recorded.calls) {
        clicked = clicked || call.phase == ReplayPhase::Input;
        keyed = keyed || call.phase == ReplayPhase::Frame;
    }
    EXPECT_TRUE(clicked && keyed) << recorded.calls.size() << " calls";

    std::string error;
    const auto decoded = ReplayFile::decode(ReplayFile::encode(recorded), error);
    ASSERT_TRUE(decoded) << error;
    const auto replay = [](const ReplayRecord& record) {
        Game game(ReplayPlayer::storeFor(record));
        ReplayPlayer::setUpEngine(game.engine, record);
        ReplayPlayer player(game.engine, record);
        EXPECT_TRUE(player.start());
        while (player.playFrame()) {
        }
        return std::pair{player.end(), player.fault()};
    };
    const auto [end, fault] = replay(*decoded);
    EXPECT_EQ(fault, "");
    EXPECT_EQ(end.outcome, recorded.outcome);
    EXPECT_EQ(end.poseHash, recorded.poseHash);
    EXPECT_DOUBLE_EQ(end.gameTime, recorded.gameTime);

    // The inputs are what the hash rests on: one step steered otherwise ends elsewhere.
    ReplayRecord nudged = *decoded;
    nudged.inputs[nudged.inputs.size() / 2].steer = -1.0f;
    EXPECT_NE(replay(nudged).first.poseHash, recorded.poseHash);
    // And without the engine start button's calls the engine stays off: nothing moves as recorded.
    ReplayRecord unstarted = *decoded;
    std::erase_if(unstarted.calls, [](const ReplayCall& call) { return call.frame == 20; });
    EXPECT_NE(replay(unstarted).first.poseHash, recorded.poseHash);
}

}  // namespace
}  // namespace blinker
