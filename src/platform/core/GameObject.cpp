#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Scene.h"

namespace blinker {

GameObject::GameObject(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {}

// Links to parent and children are not touched here: the scene unlinks an
// object before freeing it, and frees a whole scene at once.
GameObject::~GameObject() = default;

GameObject& GameObject::sink() {
    static GameObject object(nullptr, "(missing)");
    return object;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    propagateActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::propagateActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (scene_ && scene_->live()) {
        if (now)
            activateComponents();
        else
            deactivateComponents();
    }
    // A callback may have changed this object's state again; children follow what it is now.
    const std::vector<GameObject*> children = children_;
    for (GameObject* child : children)
        child->propagateActive(activeInHierarchy_);
}

void GameObject::activateComponents() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (!activeInHierarchy_) return;
        if (c->enabled_ && !c->destroyed_) {
            c->OnEnable();
            if (!c->started_) scene_->queueStart(*c);
        }
    }
}

void GameObject::deactivateComponents() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->awoken_ && c->enabled_ && !c->destroyed_) c->OnDisable();
        scene_->scheduler().stopAll(*c);
    }
}

void GameObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    // Field accessors expect the most-derived object, wherever Component sits in it.
    c.classInfo().bindLabels(dynamic_cast<void*>(&c));
    components_.push_back(std::move(component));
    if (!scene_) return;
    scene_->registerComponent(c);
    if (scene_->live() && activeInHierarchy_) {
        c.awoken_ = true;
        c.Awake();
        if (c.enabled_ && activeInHierarchy_ && !c.destroyed_) {
            c.OnEnable();
            scene_->queueStart(c);
        }
    }
}

void GameObject::setParent(GameObject* parent, bool keepWorldPose) {
    if (parent == parent_ || parent == this) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    const glm::vec3 worldPosition = transform_.position();
    const glm::quat worldRotation = transform_.rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPose)
        transform_.setPositionAndRotation(worldPosition, worldRotation);
    else
        transform_.touch();
    propagateActive(parent_ ? parent_->activeInHierarchy_ : true);
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (GameObject* child : children_)
        if (child->name_ == name && !child->destroyed_) return child;
    return nullptr;
}

}  // namespace blinker
