// The game's own scenes 0 and 1, run headless frame by frame with the player's
// keys and fingers fed in, on a private in-memory store.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frontend/CarSelection.h"
#include "frontend/MenuManager.h"
#include "platform/ads/AdService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/links/WebLinks.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiSystem.h"
#include "scenes/Scenes.h"
#include "state/SceneNumbers.h"

namespace blinker::frontendtest {

inline constexpr float Frame = 0.02f;

struct Game {
    Engine engine;
    Input& input = engine.service<Input>();

    /// `seed` writes the store before the scene loads, as a saved game would hold it.
    explicit Game(int scene = MenuSceneNumber, const std::function<void(SettingsStore&)>& seed = {})
        : Game(nullptr, scene, seed) {}
    /// The same on `store` (a store file, say) in place of the private in-memory one.
    Game(std::unique_ptr<SettingsStore> store, int scene = MenuSceneNumber,
         const std::function<void(SettingsStore&)>& seed = {}) {
        if (store) engine.setStore(std::move(store));
        Log::get().setEcho(false);
        Log::get().take();
        engine.service<AudioSystem>().setHeadless(true);
        engine.service<WebLinks>().setOpener([](const std::string&) { return true; });
        input.setWindowSize(1280, 720);
        engine.onInput = [this] { runUiInput(engine); };
        if (seed) seed(engine.store());
        registerGameScenes(engine.scenes());
        EXPECT_TRUE(engine.scenes().loadNow(scene));
        frames(1);
    }
    ~Game() { Log::get().setEcho(true); }

    void frames(int count, const std::function<void(Input&)>& feed = {}) {
        for (int i = 0; i < count; ++i) {
            input.beginFrame();
            if (feed && i == 0) feed(input);
            engine.frame(Frame);
        }
    }
    void advance(float seconds) { frames(static_cast<int>(seconds / Frame + 0.5f)); }
    /// A key pressed and let go, one frame each.
    void key(Key k) {
        frames(1, [k](Input& in) { in.keyDown(k); });
        frames(1, [k](Input& in) { in.keyUp(k); });
    }

    Scene& scene() { return *engine.scenes().current(); }
    int sceneNumber() { return engine.scenes().current() ? engine.scenes().current()->number() : -1; }
    SettingsStore& store() { return engine.store(); }
    MenuManager& menu() { return *scene().findComponent<MenuManager>(); }
    CarSelection& garage() { return *scene().findComponent<CarSelection>(); }
    UiSystem& ui() { return scene().system<UiSystem>(); }
    AdService& ads() { return engine.service<AdService>(); }
};

}  // namespace blinker::frontendtest
