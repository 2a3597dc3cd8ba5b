// A component: behaviour attached to a scene object, called by the engine.
//
// Callbacks, in the order the engine gives them: Awake (when its object is
// first active), OnEnable, Start (before its first Update, after every Awake of
// the scene), FixedUpdate (each physics step), Update, LateUpdate, OnDisable,
// OnDestroy, and the trigger and collision callbacks. Disabled components and
// inactive objects get no calls.
//
// A component class derives from Behaviour<Self>, names itself in `typeName`
// and may list its methods and fields in `static void reflect(Reflect<Self, ClassInfo>&)`.
#pragma once

#include <glm/vec3.hpp>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Reflect.h"
#include "platform/schedule/Sequence.h"

namespace blinker {

class Engine;
class GameObject;
class Scene;
class SettingsStore;
class Time;
class Transform;
using SequenceId = std::uint64_t;

/// What a component learns of a collision: the other object and how fast the two met.
struct Collision {
    GameObject& other;
    glm::vec3 relativeVelocity{0.0f};
    glm::vec3 point{0.0f};
};

class Component : public Object {
public:
    ~Component() override;

    virtual const ClassInfo& classInfo() const = 0;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    /// The scene the object lives in; null for a detached object.
    Scene* scene() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(GameObject& other) {}
    virtual void OnTriggerStay(GameObject& other) {}
    virtual void OnTriggerExit(GameObject& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}

    /// Calls one of this component's registered methods by name after `seconds`
    /// of scaled time. An unknown name is logged and nothing is scheduled.
    /// Game code names the method by its member pointer instead (Behaviour's
    /// typed forms); the names are for scenarios and buttons.
    void invoke(std::string_view method, float seconds);
    void cancelInvoke(std::string_view method);
    void cancelInvoke();
    bool isInvoking(std::string_view method) const;

    /// Starts a timed sequence owned by this component; it runs at once up to
    /// its first wait.
    SequenceId startSequence(Sequence sequence);
    void stopSequence(SequenceId id);
    void stopAllSequences();

    template <class T>
    T* getComponent() const;

    Engine& engine() const;
    Time& time() const;
    SettingsStore& store() const;

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Scene;

    // OnEnable and OnDisable come in pairs, however callbacks nest.
    void sendEnable();
    void sendDisable();

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableSent_ = false;  // OnEnable given, OnDisable not yet
    bool started_ = false;
    bool destroyed_ = false;
    // Which per-frame callbacks the class overrides, cached when attached so the
    // frame loop skips the rest without a virtual call.
    bool hasUpdate_ = false;
    bool hasLateUpdate_ = false;
    bool hasFixedUpdate_ = false;
};

/// Base of every component class: gives it its ClassInfo.
template <class Self>
class Behaviour : public Component {
public:
    static const ClassInfo& staticClassInfo() {
        static const ClassInfo info = [] {
            ClassInfo built;
            built.name = Self::typeName;
            if constexpr (requires(Reflect<Self, ClassInfo> & r) { Self::reflect(r); }) {
                Reflect<Self, ClassInfo> r(built);
                Self::reflect(r);
            }
            // Only classes that override a per-frame callback are visited for it.
            built.hasUpdate = !std::is_same_v<decltype(&Self::Update), void (Component::*)()>;
            built.hasLateUpdate = !std::is_same_v<decltype(&Self::LateUpdate), void (Component::*)()>;
            built.hasFixedUpdate = !std::is_same_v<decltype(&Self::FixedUpdate), void (Component::*)()>;
            return built;
        }();
        return info;
    }
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    using Component::cancelInvoke;
    using Component::invoke;
    using Component::isInvoking;

    /// The delayed calls by member pointer: `invoke(&Splash::Splaash, 3.5f)`.
    /// They reach the method under the name the class registers it with, so
    /// they meet the calls made by name (a scenario's, a button's). A member
    /// the class does not register is a set-up fault at the call: nothing is
    /// scheduled or cancelled, and isInvoking answers false.
    template <class C>
    requires std::is_base_of_v<C, Self>
    void invoke(void (C::*method)(), float seconds) {
        if (const MethodInfo* info = registered(method, "invoke")) Component::invoke(info->name, seconds);
    }
    template <class C>
    requires std::is_base_of_v<C, Self>
    void cancelInvoke(void (C::*method)()) {
        if (const MethodInfo* info = registered(method, "cancelInvoke")) Component::cancelInvoke(info->name);
    }
    template <class C>
    requires std::is_base_of_v<C, Self>
    bool isInvoking(void (C::*method)()) const {
        const MethodInfo* info = registered(method, "isInvoking");
        return info && Component::isInvoking(info->name);
    }

protected:
    Behaviour() { static_cast<void>(registered_); }

private:
    template <class C>
    static const MethodInfo* registered(void (C::*method)(), const char* call) {
        const auto own = static_cast<void (Self::*)()>(method);
        if (const MethodInfo* info = staticClassInfo().findMethod(own)) return info;
        detail::reportUnregisteredMethod(staticClassInfo().name, call, &own, sizeof own);
        return nullptr;
    }

    // Made before main for every class the program constructs.
    static inline const bool registered_ = detail::registerClassInfo(staticClassInfo());
};

}  // namespace blinker

// Every file that sees a component class also sees the stand-ins an empty
// Ref<T> of it reaches (refSink, defined with GameObject).
#include "platform/core/GameObject.h"
