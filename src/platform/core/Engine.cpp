#include "platform/core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace blinker {

namespace {
// Scenes whose start asks for yet another scene at once: after this many in a
// row the next waits for the end of the next frame, so two such scenes cannot
// bounce forever.
constexpr int MaxChainedLoads = 8;
}  // namespace

Engine* Engine::current_ = nullptr;

SceneCodeScope::SceneCodeScope(Engine& engine) : engine_(engine), exceptions_(std::uncaught_exceptions()) {
    ++engine_.sceneCode_;
}

SceneCodeScope::~SceneCodeScope() {
    if (--engine_.sceneCode_ > 0) return;
    // Leaving on an exception, the change waits for the end of the next frame.
    if (std::uncaught_exceptions() != exceptions_) {
        engine_.scenes_.pendingNow_ = false;
        return;
    }
    engine_.scenes_.applyAskedNow();
}

SceneManager::~SceneManager() { release(); }

void SceneManager::registerScene(int number, Builder builder) { builders_[number] = std::move(builder); }

void SceneManager::load(int number) {
    if (!hasScene(number)) {
        Log::get().error("there is no scene " + std::to_string(number) + " to load");
        return;
    }
    pending_ = number;
    pendingNow_ = false;
    if (onAskedBetweenFrames && !engine_.runningSceneCode()) onAskedBetweenFrames(number);
}

void SceneManager::unload() {
    if (!current_) return;
    if (engine_.runningSceneCode()) {
        Log::get().error("a scene cannot be unloaded while its code runs; load another one instead");
        return;
    }
    release();
}

void SceneManager::release() {
    if (!current_) return;
    // The leaving scene's OnDisable / OnDestroy is scene code too, but what it asks
    // for is dropped: the scene that replaces it (or none, at teardown) decides.
    ++engine_.sceneCode_;
    struct Done {
        SceneManager& scenes;
        ~Done() {
            --scenes.engine_.sceneCode_;
            scenes.pending_.reset();
            scenes.pendingNow_ = false;
        }
    } done{*this};
    current_->unload();
    current_.reset();
}

bool SceneManager::loadNow(int number) {
    if (!hasScene(number)) {
        Log::get().error("there is no scene " + std::to_string(number) + " to load");
        return false;
    }
    if (engine_.runningSceneCode()) {
        pending_ = number;
        pendingNow_ = true;
        return true;
    }
    pending_.reset();
    pendingNow_ = false;
    if (start(number)) return true;
    // A scene that cannot be built (a bad level file) never runs half-made:
    // the error is logged and the player goes back to the menu.
    const std::string error = buildError_;
    if (number != 1 && hasScene(1) && start(1)) buildError_ = error;
    return false;
}

bool SceneManager::start(int number) {
    SceneCodeScope busy(engine_);
    release();
    Log::get().clearOnce();
    buildError_.clear();
    current_ = std::make_unique<Scene>(number, &engine_);
    try {
        builders_.at(number)(*current_);
    } catch (const std::exception& e) {
        buildError_ = e.what();
        Log::get().error("scene " + std::to_string(number) + " could not be built: " + buildError_);
        release();
        return false;
    }
    current_->begin();
    if (onLoaded) onLoaded(*current_);
    return true;
}

void SceneManager::applyAskedNow() {
    if (!pendingNow_ || !pending_) return;
    if (chained_ >= MaxChainedLoads) {
        Log::get().error("scene " + std::to_string(*pending_) + " was asked for by " + std::to_string(MaxChainedLoads) +
                         " scene starts in a row; it loads at the end of the next frame");
        pendingNow_ = false;
        return;
    }
    ++chained_;
    struct Unchain {
        int& count;
        ~Unchain() { --count; }
    } unchain{chained_};
    // Called from a scope's end, which cannot throw: a scene that fails to start is logged.
    try {
        applyPending();
    } catch (const std::exception& e) {
        Log::get().error(std::string("a scene change failed: ") + e.what());
    }
}

bool SceneManager::applyPending() {
    if (!pending_) return false;
    const int number = *pending_;
    pending_.reset();
    pendingNow_ = false;
    return loadNow(number);
}

Engine::Engine() : previous_(current_), store_(SettingsStore::inMemory()) { current_ = this; }

Engine::~Engine() {
    // Scenes go first: their components may still use the services while they unload.
    scenes_.release();
    services_.clear();
    while (!serviceOrder_.empty()) serviceOrder_.pop_back();
    current_ = previous_;
}

Engine& Engine::get() {
    if (current_) return *current_;
    // Code that needs the engine runs under one; a call from outside any is a
    // fault of the program, never papered over with an engine of its own.
    std::fputs("blinker: Engine::get() was called while no engine runs\n", stderr);
    std::abort();
}

void Engine::setStore(std::unique_ptr<SettingsStore> store) {
    if (store) store_ = std::move(store);
}

std::unique_ptr<SettingsStore> Engine::exchangeStore(std::unique_ptr<SettingsStore> store) {
    if (!store) return nullptr;
    std::swap(store, store_);
    return store;
}

void Engine::frame(double seconds) {
    {
        SceneCodeScope busy(*this);
        // Whatever leaves the frame, an exception included, leaves it closed.
        struct Closer {
            Engine& engine;
            ~Closer() {
                engine.inFrame_ = false;
                engine.time_.setInFixedStep(false);
            }
        } closer{*this};
        inFrame_ = true;
        const double step = time_.fixedDeltaTime();
        double most = std::numeric_limits<double>::infinity();
        if (maxFixedSteps_ > 0) most = std::max(0.0, maxFixedSteps_ * step - fixedAccumulator_);
        time_.beginFrame(seconds, most);
        if (onInput) onInput();
        if (Scene* s = scenes_.current()) {
            s->scheduler().advance(time_.preciseDeltaTime());
            s->runStarts();
            fixedAccumulator_ += time_.preciseDeltaTime();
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
    }
    scenes_.applyPending();
    // Values the file refused (a full disk) are tried again every few seconds.
    if (store_) store_->retryWhenDue();
}

}  // namespace blinker
