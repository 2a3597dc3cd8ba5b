// The engine: time, scenes, the settings store and the frame loop. Whoever
// makes one holds it; components reach theirs through their scene
// (Component::engine()).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/EventBus.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace blinker {

class SettingsStore;

/// Facts about the device that the game reads.
struct DeviceInfo {
    int systemMemoryMB = 8192;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    explicit SceneManager(Engine& engine) : engine_(engine) {}
    ~SceneManager();

    void registerScene(int number, Builder builder);
    bool hasScene(int number) const { return builders_.count(number) != 0; }

    /// Asks for scene `number`; the change happens at the end of the frame.
    /// The last request of a frame wins.
    void load(int number);
    /// Unloads the current scene and builds `number` at once (start-up, tests).
    /// Asked for while scene code runs (a frame, a scene's start, a scenario
    /// step, a UI callback), it waits until that code has returned, since the
    /// scene is still in use; it then returns true for "asked".
    /// Returns false when the scene could not be built (buildError() says why),
    /// even though the menu (scene 1) is loaded in its place.
    bool loadNow(int number);
    bool loadPending() const { return pending_.has_value(); }
    /// Applies a pending load; returns true when a scene changed.
    bool applyPending();
    /// Refused (and logged) while scene code runs.
    void unload();

    Scene* current() const { return current_.get(); }
    /// Why the last scene asked for could not be built; empty when it was.
    const std::string& buildError() const { return buildError_; }

    /// Called after a scene is built and has begun (the scenario runner hooks it).
    std::function<void(Scene&)> onLoaded;
    /// Called when load() is asked for between frames, by what runs the game
    /// rather than by a scene (the replay recorder hooks it).
    std::function<void(int)> onAskedBetweenFrames;

private:
    friend class Engine;
    friend class SceneCodeScope;

    bool start(int number);
    void release();  // unloads whatever runs: start-up of another scene, teardown
    void applyAskedNow();

    Engine& engine_;
    std::map<int, Builder> builders_;
    std::unique_ptr<Scene> current_;
    std::optional<int> pending_;
    bool pendingNow_ = false;  // asked by loadNow: due as soon as scene code returns
    int chained_ = 0;          // scene changes asked for by the start of the one before
    std::string buildError_;
};

/// Marks scene code running: a frame, the start of a scene, a scenario step, a
/// UI callback, callbacks run by activating an object. A loadNow asked for
/// meanwhile takes effect when the outermost scope ends, so no scene is freed
/// under code that is still using it.
class SceneCodeScope {
public:
    explicit SceneCodeScope(Engine& engine);
    ~SceneCodeScope();
    SceneCodeScope(const SceneCodeScope&) = delete;
    SceneCodeScope& operator=(const SceneCodeScope&) = delete;

private:
    Engine& engine_;
    int exceptions_;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine that runs now (the last one made and not yet ended). Called
    /// while none runs, it says so on stderr and stops the program.
    static Engine& get();
    static Engine* current() { return current_; }

    Time& time() { return time_; }
    SceneManager& scenes() { return scenes_; }
    Scene* scene() const { return scenes_.current(); }
    SettingsStore& store() { return *store_; }
    void setStore(std::unique_ptr<SettingsStore> store);
    /// Puts `store` in place and hands back the one it replaces (null `store`: nothing changes).
    std::unique_ptr<SettingsStore> exchangeStore(std::unique_ptr<SettingsStore> store);
    DeviceInfo& device() { return device_; }
    /// The game's typed events (a judge's decisions, ...), heard across scenes.
    EventBus& events() { return events_; }

    /// One frame of `seconds` of unscaled time: input, fixed steps (FixedUpdate,
    /// physics, contacts), Update, delayed calls and sequences, LateUpdate,
    /// tweens, render, then the end of frame (destroys, scene change). Game time
    /// is summed in double precision, so long timers fire on the frame they are due.
    void frame(double seconds);
    bool inFrame() const { return inFrame_; }
    /// True while any scene code runs (see SceneCodeScope).
    bool runningSceneCode() const { return sceneCode_ > 0; }

    /// At most this many physics steps in one frame; 0 (the default) takes every
    /// step the frame's time needs. The window's loop sets a cap so that a long
    /// hitch slows game time for a moment instead of freezing the window; tests,
    /// scenarios and the autopilot keep the default and so exact game time.
    void setMaxFixedStepsPerFrame(int steps) { maxFixedSteps_ = steps > 0 ? steps : 0; }
    int maxFixedStepsPerFrame() const { return maxFixedSteps_; }

    std::function<void()> onInput;
    std::function<void()> onRender;

    /// An engine-wide service (audio, input, graphics settings, advertising),
    /// made on first use as `S(Engine&)` and kept until the engine ends.
    template <class S>
    S& service() {
        auto& slot = services_[std::type_index(typeid(S))];
        if (!slot) {
            slot = std::make_shared<S>(*this);
            serviceOrder_.push_back(slot);
        }
        return *static_cast<S*>(slot.get());
    }
    template <class S>
    S* findService() const {
        auto it = services_.find(std::type_index(typeid(S)));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    /// Quit requested by the game (the menu's quit button).
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    friend class SceneCodeScope;
    friend class SceneManager;

    static Engine* current_;
    Engine* previous_ = nullptr;
    Time time_;
    std::unique_ptr<SettingsStore> store_;
    DeviceInfo device_;
    EventBus events_;
    double fixedAccumulator_ = 0;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    int sceneCode_ = 0;
    int maxFixedSteps_ = 0;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::shared_ptr<void>> serviceOrder_;  // made in this order, released in reverse
    SceneManager scenes_{*this};                       // last: scenes unload before the store goes
};

}  // namespace blinker
