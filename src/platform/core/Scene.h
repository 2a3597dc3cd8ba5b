// One loaded scene: its objects, its scheduler and its systems (physics,
// tweens, ...). The engine drives it through the phases of a frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/schedule/Scheduler.h"

namespace blinker {

class Engine;
class Scene;

/// A per-scene service that takes part in the frame (the physics world, tweens).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// After the FixedUpdate of every component, once per physics step.
    virtual void afterFixedUpdate(float step) {}
    /// After LateUpdate, once per frame.
    virtual void afterLateUpdate(float deltaTime) {}
};

class Scene {
public:
    Scene(int number, Engine* engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int number() const { return number_; }
    Engine* engine() const { return engine_; }
    /// The engine its code runs under: its own, else the one running now.
    Engine& engineForCode() const;
    /// True once the scene's builder has run and its Awake calls are done.
    bool live() const { return live_; }

    /// A parent that is destroyed (or a stand-in) is refused, and the object
    /// made at the top level. An object made under one dying at the end of this
    /// frame dies with it.
    GameObject& create(std::string name, GameObject* parent = nullptr);
    /// Destroys at the end of the frame, children included. A child moved out
    /// of the subtree by the subtree's OnDisable / OnDestroy lives on.
    void destroy(GameObject& object);
    void destroy(Component& component);

    /// The first active object with the tag, in creation order.
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    GameObject* find(std::string_view name) const;
    /// The live component of a class: the first on an active object, else the first at all.
    Component* findComponent(std::string_view className) const;
    template <class T>
    T* findComponent() const {
        T* fallback = nullptr;
        for (Component* c : components_)
            if (auto* match = dynamic_cast<T*>(c); match && !c->destroyed_) {
                if (c->gameObject().activeInHierarchy()) return match;
                if (!fallback) fallback = match;
            }
        return fallback;
    }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    /// The player's car: what the scene's resolver names (the selected car of the
    /// level controller), else the first active object tagged "Player".
    GameObject* player() const;
    std::function<GameObject*()> playerResolver;

    Scheduler& scheduler() { return scheduler_; }

    template <class S>
    S& system() {
        auto& slot = systems_[std::type_index(typeid(S))];
        if (!slot) {
            slot = std::make_unique<S>(*this);
            systemOrder_.push_back(slot.get());
        }
        return static_cast<S&>(*slot);
    }
    template <class S>
    S* findSystem() const {
        auto it = systems_.find(std::type_index(typeid(S)));
        return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    /// Faults found while building (a button bound to an unknown method, ...).
    void addBuildError(std::string error);
    const std::vector<std::string>& buildErrors() const { return buildErrors_; }

    // Frame phases, in the order the engine calls them.
    void begin();  // after building: Awake and OnEnable of every active component
    void runStarts();
    void fixedUpdate(float step);
    void update();
    void lateUpdate(float deltaTime);
    void endFrame();  // destroys what was marked
    void unload();    // OnDisable, then OnDestroy, for every object

private:
    friend class GameObject;
    friend class Component;

    void registerComponent(Component& component);
    void queueStart(Component& component) { pendingStarts_.push_back(component.handle()); }
    void destroyNow(GameObject& object);
    void disableForDestroy(GameObject& object);
    void destroyComponents(GameObject& object, bool callbacks);
    void finishComponent(Component& component, bool callbacks);

    // Lookups by tag, name and class keep lists in creation order.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    template <class T>
    using TextIndex = std::unordered_map<std::string, std::vector<T*>, TextHash, std::equal_to<>>;
    void index(GameObject& object);
    void unindex(GameObject& object);
    const std::vector<Component*>& ofClass(std::string_view className) const;
    GameObject* firstActive(const TextIndex<GameObject>& index, std::string_view key) const;

    int number_;
    Engine* engine_;
    bool live_ = false;
    bool unloading_ = false;
    std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
    std::vector<SceneSystem*> systemOrder_;
    Scheduler scheduler_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order
    // Those of them with a per-frame callback, so the frame visits only them.
    std::vector<Component*> updaters_, lateUpdaters_, fixedUpdaters_;
    TextIndex<GameObject> byTag_;
    TextIndex<GameObject> byName_;
    TextIndex<Component> byClass_;
    std::uint64_t nextOrder_ = 0;
    std::vector<Handle> pendingStarts_;
    std::vector<Handle> pendingDestroy_;
    bool componentsDirty_ = false;
    std::vector<std::string> buildErrors_;
};

}  // namespace blinker
