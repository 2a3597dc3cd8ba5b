// The engine: time, scenes, the settings store and the frame loop. One runs
// per process; components reach it through Engine::get().
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <vector>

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
    /// Asked for inside a frame, it waits for the end of that frame instead,
    /// since the scene is still in use.
    bool loadNow(int number);
    bool loadPending() const { return pending_.has_value(); }
    /// Applies a pending load; returns true when a scene changed.
    bool applyPending();
    void unload();

    Scene* current() const { return current_.get(); }

    /// Called after a scene is built and has begun (the scenario runner hooks it).
    std::function<void(Scene&)> onLoaded;

private:
    Engine& engine_;
    std::map<int, Builder> builders_;
    std::unique_ptr<Scene> current_;
    std::optional<int> pending_;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The running engine. When none runs, a private default one is made so
    /// that a stray call finds something inert rather than nothing.
    static Engine& get();
    static Engine* current() { return current_; }

    Time& time() { return time_; }
    SceneManager& scenes() { return scenes_; }
    Scene* scene() const { return scenes_.current(); }
    SettingsStore& store() { return *store_; }
    void setStore(std::unique_ptr<SettingsStore> store);
    DeviceInfo& device() { return device_; }

    /// One frame of `seconds` of unscaled time: input, fixed steps (FixedUpdate,
    /// physics, contacts), Update, delayed calls and sequences, LateUpdate,
    /// tweens, render, then the end of frame (destroys, scene change).
    void frame(float seconds);
    bool inFrame() const { return inFrame_; }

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
    static Engine* current_;
    Engine* previous_ = nullptr;
    Time time_;
    std::unique_ptr<SettingsStore> store_;
    DeviceInfo device_;
    double fixedAccumulator_ = 0;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::shared_ptr<void>> serviceOrder_;  // made in this order, released in reverse
    SceneManager scenes_{*this};  // last: scenes unload before the store goes
};

}  // namespace blinker
