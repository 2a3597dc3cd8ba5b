// The menu's demo: 30 s of game time alone with the main menu starts it (any
// input starts the count again), any touch, click, key or pad button hands
// control back to the menu, and it only ever plays levels the store unlocked.
#include "demo/DemoMode.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "autopilot/Autopilot.h"
#include "frontend/MenuIdle.h"
#include "frontend/MenuManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiSystem.h"
#include "scenes/Scenes.h"
#include "state/SceneNumbers.h"
#include "state/StoreKeys.h"

namespace blinker {
namespace {

constexpr double Frame = 0.02;

class DemoModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::get().setEcho(false);
        fresh();
    }
    /// A new engine on a fresh store, on the menu.
    void fresh() {
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        engine_->service<AudioSystem>().setHeadless(true);
        engine_->service<Input>().setWindowSize(1280, 720);
        registerGameScenes(engine_->scenes());
        engine_->service<DemoMode>();  // plugged into the menu, as the game sets its engine up
        engine_->onInput = [this] {
            Input& input = engine_->service<Input>();
            input.beginFrame();
            if (poke_) std::exchange(poke_, nullptr)(input);
            runUiInput(*engine_);
        };
        playerStore_ = &engine_->store();
        ASSERT_TRUE(engine_->scenes().loadNow(MenuSceneNumber));
    }
    void TearDown() override {
        engine_.reset();
        Log::get().take();
        Log::get().setEcho(true);
    }

    void advance(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / Frame + 0.5); i < n; ++i) engine_->frame(Frame);
    }
    /// Runs one frame in which `what` happens to the input.
    void frameWith(std::function<void(Input&)> what) {
        poke_ = std::move(what);
        engine_->frame(Frame);
    }
    DemoMode& demo() { return engine_->service<DemoMode>(); }
    int scene() const { return engine_->scene() ? engine_->scene()->number() : -1; }

    std::unique_ptr<Engine> engine_;
    std::function<void(Input&)> poke_;
    SettingsStore* playerStore_ = nullptr;
};

// Each kind of input a player has, as one frame's events; some last (a held key).
struct InputKind {
    const char* name;
    std::function<void(Input&)> begin;  // this frame
};
const InputKind inputKinds[] = {
    {"touch",
     [](Input& in) {
         in.touchDown(3, {640.0f, 650.0f});
     }},
    {"click",
     [](Input& in) {
         in.mouseDown({640.0f, 650.0f});
     }},
    {"key", [](Input& in) { in.keyDown(Key::Space); }},
    {"pad button",
     [](Input& in) {
         in.padConnected(0);
         in.padButton(0, PadButton::X, true);
     }},
};

TEST_F(DemoModeTest, ThirtySecondsAloneWithTheMainMenuStartIt) {
    ASSERT_TRUE(engine_->scene()->findComponent<MenuIdle>()->onMainMenu());
    advance(29.9);
    EXPECT_FALSE(demo().running());
    advance(Frame);
    EXPECT_FALSE(demo().running()) << "29.92 s";
    advance(0.08);
    EXPECT_TRUE(demo().running()) << "30 s";
    EXPECT_NE(&engine_->store(), playerStore_) << "the demo plays on a copy of the store";
}

TEST_F(DemoModeTest, AnyInputStartsTheCountAgain) {
    for (const InputKind& kind : inputKinds) {
        SCOPED_TRACE(kind.name);
        fresh();
        advance(20.0);
        frameWith(kind.begin);
        frameWith([](Input& in) { in.cancelAll(); });  // let go again at once: the last frame with input
        advance(29.9);
        EXPECT_FALSE(demo().running());
        advance(0.1);
        EXPECT_TRUE(demo().running());
    }
    // The mouse only moving over the menu counts too.
    fresh();
    advance(20.0);
    frameWith([](Input& in) { in.mouseMove({100.0f, 100.0f}); });
    advance(29.9);
    EXPECT_FALSE(demo().running());
}

TEST_F(DemoModeTest, NotWhileARunIsRecordedOrReplayed) {
    demo().allowed = false;
    advance(31.0);
    engine_->scene()->findComponent<MenuIdle>()->Demo();
    EXPECT_FALSE(demo().running());
}

TEST_F(DemoModeTest, OnlyTheMainMenuCounts) {
    engine_->scene()->findComponent<MenuManager>()->SettingBtn();
    advance(40.0);
    EXPECT_FALSE(demo().running());
    EXPECT_EQ(engine_->scene()->findComponent<MenuIdle>()->idleTime, 0.0);
}

TEST_F(DemoModeTest, EachKindOfInputHandsBackToTheMenu) {
    for (const InputKind& kind : inputKinds) {
        SCOPED_TRACE(kind.name);
        fresh();
        engine_->scene()->findComponent<MenuIdle>()->Demo();
        EXPECT_TRUE(demo().running());
        advance(8.0);  // through the menu's buttons into the level
        ASSERT_TRUE(demo().running());
        ASSERT_NE(scene(), MenuSceneNumber);
        frameWith(kind.begin);
        EXPECT_FALSE(demo().running());
        EXPECT_FALSE(engine_->service<Autopilot>().active());
        EXPECT_EQ(&engine_->store(), playerStore_);
        advance(Frame);
        EXPECT_EQ(scene(), MenuSceneNumber);
        // Back at the menu, the player drives: nothing starts again by itself at once.
        advance(1.0);
        EXPECT_FALSE(demo().running());
    }
}

TEST_F(DemoModeTest, TheDemoButtonsOwnClickIsNoHandBack) {
    // The button is pressed the way a finger presses it: down, then up over it.
    advance(Frame);  // laid out
    GameObject* button = engine_->scene()->find("Demo");
    ASSERT_TRUE(button);
    const auto box = engine_->scene()->system<UiSystem>().windowBoxOf(*button);
    ASSERT_TRUE(box);
    const glm::vec2 centre = box->min + box->size() * 0.5f;
    frameWith([centre](Input& in) { in.touchDown(1, centre); });
    frameWith([centre](Input& in) { in.touchUp(1, centre); });
    EXPECT_TRUE(demo().running());
    advance(1.0);
    EXPECT_TRUE(demo().running());
}

TEST_F(DemoModeTest, ChoosesOnlyUnlockedLevels) {
    SettingsStore& store = engine_->store();
    store.setInt(keys::UnlockParking, 3);
    store.setInt(keys::UnlockStunt, 9);
    std::set<std::pair<int, int>> allowed;
    for (int l = 0; l <= 3; ++l) allowed.insert({0, l});
    allowed.insert({1, 0});  // drift: level 0 only
    for (int l = 0; l <= 9; ++l) allowed.insert({2, l});

    std::set<std::pair<int, int>> listed;
    for (const AutopilotLevel& level : DemoMode::unlockedLevels(store))
        listed.insert({static_cast<int>(level.mode), level.level});
    EXPECT_EQ(listed, allowed);

    std::set<std::pair<int, int>> chosen;
    demo().seed(7);
    for (int i = 0; i < 400; ++i) {
        const AutopilotLevel level = demo().chooseLevel(store);
        chosen.insert({static_cast<int>(level.mode), level.level});
    }
    EXPECT_EQ(chosen, allowed) << "every unlocked level, and no other, comes up";
}

TEST_F(DemoModeTest, AWholeDemoLeavesThePlayersProgressAlone) {
    // A demo of parking level 0, played to its end.
    for (std::uint32_t seed = 0;; ++seed) {
        demo().seed(seed);
        const AutopilotLevel level = demo().chooseLevel(engine_->store());
        if (level.mode == PlayMode::Parking && level.level == 0) {
            demo().seed(seed);
            break;
        }
    }
    engine_->scene()->findComponent<MenuIdle>()->Demo();
    for (int i = 0; i < 6000 && demo().running(); ++i) engine_->frame(Frame);
    EXPECT_FALSE(demo().running());
    ASSERT_TRUE(engine_->service<Autopilot>().result());
    EXPECT_EQ(engine_->service<Autopilot>().result()->outcome, AutopilotOutcome::Won);
    advance(Frame);
    EXPECT_EQ(scene(), MenuSceneNumber);
    EXPECT_EQ(&engine_->store(), playerStore_);
    EXPECT_EQ(engine_->store().getInt(keys::Coins), 0);
    EXPECT_EQ(engine_->store().getInt(keys::UnlockParking), 0);
}

}  // namespace
}  // namespace blinker
