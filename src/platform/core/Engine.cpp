#include "platform/core/Engine.h"

#include <exception>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace blinker {

Engine* Engine::current_ = nullptr;

SceneManager::~SceneManager() { unload(); }

void SceneManager::registerScene(int number, Builder builder) { builders_[number] = std::move(builder); }

void SceneManager::load(int number) {
    if (!hasScene(number)) {
        Log::get().error("there is no scene " + std::to_string(number) + " to load");
        return;
    }
    pending_ = number;
}

void SceneManager::unload() {
    if (!current_) return;
    if (engine_.inFrame()) {
        Log::get().error("a scene cannot be unloaded in the middle of a frame; load another one instead");
        return;
    }
    current_->unload();
    current_.reset();
}

bool SceneManager::loadNow(int number) {
    auto it = builders_.find(number);
    if (it == builders_.end()) {
        Log::get().error("there is no scene " + std::to_string(number) + " to load");
        return false;
    }
    if (engine_.inFrame()) {
        load(number);
        return true;
    }
    pending_.reset();
    unload();
    Log::get().clearOnce();
    current_ = std::make_unique<Scene>(number, &engine_);
    try {
        it->second(*current_);
    } catch (const std::exception& e) {
        // A scene that cannot be built (a bad level file) never runs half-made:
        // the error is logged and the player goes back to the menu.
        Log::get().error("scene " + std::to_string(number) + " could not be built: " + e.what());
        unload();
        if (number != 1 && hasScene(1)) return loadNow(1);
        return false;
    }
    current_->begin();
    if (onLoaded) onLoaded(*current_);
    return true;
}

bool SceneManager::applyPending() {
    if (!pending_) return false;
    const int number = *pending_;
    pending_.reset();
    return loadNow(number);
}

Engine::Engine() : previous_(current_), store_(SettingsStore::inMemory()) { current_ = this; }

Engine::~Engine() {
    // Scenes go first: their components may still use the engine while they unload.
    scenes_.unload();
    services_.clear();
    while (!serviceOrder_.empty()) serviceOrder_.pop_back();
    current_ = previous_;
}

Engine& Engine::get() {
    if (current_) return *current_;
    static Engine fallback;
    return fallback;
}

void Engine::setStore(std::unique_ptr<SettingsStore> store) {
    if (store) store_ = std::move(store);
}

void Engine::frame(float seconds) {
    inFrame_ = true;
    time_.beginFrame(seconds);
    if (onInput) onInput();
    if (Scene* s = scenes_.current()) {
        s->scheduler().advance(time_.deltaTime());
        s->runStarts();
        fixedAccumulator_ += time_.deltaTime();
        const double step = time_.fixedDeltaTime();
        while (fixedAccumulator_ + 1e-6 >= step) {
            fixedAccumulator_ -= step;
            time_.setInFixedStep(true);
            s->fixedUpdate(static_cast<float>(step));
            time_.setInFixedStep(false);
        }
        s->runStarts();
        s->update();
        s->scheduler().tick();
        s->lateUpdate(time_.deltaTime());
    }
    if (onRender) onRender();
    if (Scene* s = scenes_.current()) s->endFrame();
    inFrame_ = false;
    scenes_.applyPending();
}

}  // namespace blinker
