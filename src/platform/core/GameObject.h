// A scene object: name, tag, active flag, transform, components and children.
// Objects are created by their Scene, which owns them; children are links only.
#pragma once

#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace blinker {

class Scene;
namespace detail {
template <class T>
class ComponentStandIn;
}  // namespace detail

class GameObject : public Object {
public:
    /// Objects are made by Scene::create; a null scene makes a detached object
    /// that never receives callbacks (stand-ins and tests).
    GameObject(Scene* scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activating an object enables it and its children: their components get
    /// Awake (the first time) and OnEnable; deactivating gives OnDisable and
    /// stops the timed sequences of its components.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    /// Re-parents, keeping the world position and rotation when asked to. A
    /// stand-in (see sink()) or a destroyed object is never a parent or a child.
    void setParent(GameObject* parent, bool keepWorldPose = true);
    GameObject* findChild(std::string_view name) const;

    Scene* scene() const { return scene_; }
    bool destroyed() const { return destroyed_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        // A stand-in keeps nothing: the caller gets the inert component of that kind.
        if (standIn_) return standInComponent<T>(std::forward<Args>(args)...);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto* match = dynamic_cast<T*>(c.get())) return match;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto* match = dynamic_cast<T*>(c.get())) out.push_back(match);
        return out;
    }
    template <class T>
    T* getComponentInChildren() const {
        if (T* own = getComponent<T>()) return own;
        for (GameObject* child : children_)
            if (T* found = child->getComponentInChildren<T>()) return found;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// The stand-in that calls through an empty Ref<GameObject> reach. It is
    /// handed out fresh (no parent, no children, no components, default name,
    /// tag and pose) on every use, and refuses to join any hierarchy.
    static GameObject& sink();
    /// True for the stand-ins behind empty references.
    bool standIn() const { return standIn_; }

private:
    friend class Scene;
    friend class Transform;
    template <class T>
    friend class detail::ComponentStandIn;

    template <class T, class... Args>
    static T& standInComponent(Args&&... args);
    template <class T, class... Args>
    void remakeStandInComponent(T& component, Args&&... args);
    void resetStandIn();

    void attach(std::unique_ptr<Component> component);
    void propagateActive(bool parentActive);
    void activateComponents();
    void deactivateComponents();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool dying_ = false;       // in a subtree being destroyed at the end of this frame
    bool finished_ = false;    // its components had OnDestroy: it goes with the subtree
    bool standIn_ = false;     // behind an empty reference: never part of a scene tree
    std::uint64_t order_ = 0;  // creation order in its scene, for the lookups
    Transform transform_{*this};
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

/// Stands in for a component of a kind that cannot be made on its own.
class InertComponent : public Behaviour<InertComponent> {
public:
    static constexpr const char* typeName = "(missing)";
};

namespace detail {

/// The stand-in of one component kind: a detached, inactive holder and one
/// component on it that is made anew, in the same place, at every use. So no
/// use sees what an earlier one wrote, and a reference kept from an earlier
/// use still reaches a live object of its type.
template <class T>
class ComponentStandIn {
public:
    template <class... Args>
    static T& fresh(Args&&... args) {
        return slot().remake(std::forward<Args>(args)...);
    }

private:
    // One per kind, whatever arguments a call passes.
    static ComponentStandIn& slot() {
        static ComponentStandIn made;
        return made;
    }

    ComponentStandIn() : holder_(nullptr, "(missing)") { holder_.setActive(false); }

    template <class... Args>
    T& remake(Args&&... args) {
        holder_.resetStandIn();
        // A constructor that itself reaches an empty reference of its own kind gets the one being made.
        if (remaking_) return *component_;
        remaking_ = true;
        if (!component_) {
            component_ = &holder_.addComponent<T>(std::forward<Args>(args)...);
            holder_.standIn_ = true;
        } else {
            holder_.remakeStandInComponent(*component_, std::forward<Args>(args)...);
        }
        remaking_ = false;
        return *component_;
    }

    GameObject holder_;
    T* component_ = nullptr;
    bool remaking_ = false;
};

}  // namespace detail

template <class T>
T& refSink() {
    if constexpr (std::is_same_v<T, GameObject>) {
        return GameObject::sink();
    } else if constexpr (std::is_same_v<T, Component>) {
        return refSink<InertComponent>();
    } else {
        static_assert(!std::is_abstract_v<T>, "a Ref to an abstract component needs a stand-in");
        return detail::ComponentStandIn<T>::fresh();
    }
}

template <class T, class... Args>
T& GameObject::standInComponent(Args&&... args) {
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        return refSink<T>();
    } else {
        // A kind that needs arguments is made from those of this call.
        return detail::ComponentStandIn<T>::fresh(std::forward<Args>(args)...);
    }
}

template <class T, class... Args>
void GameObject::remakeStandInComponent(T& component, Args&&... args) {
    // The same storage, a new object of the same type: pointers to the old one reach the new one.
    component.~T();
    T* made = ::new (static_cast<void*>(&component)) T(std::forward<Args>(args)...);
    made->owner_ = this;
    made->classInfo().bindLabels(dynamic_cast<void*>(made));
}

}  // namespace blinker
