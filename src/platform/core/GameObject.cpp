/*
 * Keeps an object's name, tag, activity and place in the tree in step with its scene, and tells
 * its components when activity changes. Activity flows downward: setActive and setParent both end
 * in propagateActive, which recomputes the effective flag, runs component callbacks if the scene
 * is live, and recurses into the children. Those callbacks run inside a SceneCodeScope, so a
 * loadNow they ask for waits until they have returned.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace blinker {

GameObject::GameObject(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {}

// Links to parent and children are not touched here: the scene unlinks an
// object before freeing it, and frees a whole scene at once.
GameObject::~GameObject() = default;

GameObject& GameObject::sink() {
    static GameObject& object = []() -> GameObject& {
        static GameObject made(nullptr, "(missing)");
        made.standIn_ = true;
        return made;
    }();
    object.resetStandIn();
    return object;
}

void GameObject::resetStandIn() {
    // What one faulty use wrote is never seen by the next.
    name_ = "(missing)";
    tag_ = "Untagged";
    transform_.localPosition_ = glm::vec3(0.0f);
    transform_.localRotation_ = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    transform_.localScale_ = glm::vec3(1.0f);
}

void GameObject::setName(std::string name) {
    if (name == name_) return;
    // unindex is given only the object, so it runs while name_ still holds the old value; index
    // follows once the new one is in.
    if (scene_) scene_->unindex(*this);
    name_ = std::move(name);
    if (scene_) scene_->index(*this);
}

void GameObject::setTag(std::string tag) {
    if (tag == tag_) return;
    if (scene_) scene_->unindex(*this);
    tag_ = std::move(tag);
    if (scene_) scene_->index(*this);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active || standIn_) return;
    activeSelf_ = active;
    propagateActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::propagateActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // An unchanged effective flag ends the walk for the whole subtree. Under an inactive parent,
    // setActive(true) gives false && true = false, so nothing runs until the parent becomes
    // active.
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
    // Walks a copy because callbacks may re-parent children and so change children_ during the
    // loop.
    for (GameObject* child : children) child->propagateActive(activeInHierarchy_);
}

void GameObject::activateComponents() {
    SceneCodeScope busy(scene_->engineForCode());
    // Goes by index because a callback may attach components and reallocate the vector; the loop
    // reaches the added ones too.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            // Set before the call, so an Awake that switches the object off and on again is not
            // entered twice.
            c->awoken_ = true;
            c->Awake();
        }
        // Awake may have deactivated the object; components not yet reached then wait for the next
        // activation.
        if (!activeInHierarchy_) return;
        if (c->enabled_ && !c->destroyed_) c->sendEnable();
    }
}

void GameObject::deactivateComponents() {
    SceneCodeScope busy(scene_->engineForCode());
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->destroyed_) c->sendDisable();
        // Comes after sendDisable, so sequences started by that callback are stopped as well.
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
    // Otherwise awoken_ stays false, and activateComponents gives the component its Awake later.
    if (scene_->live() && activeInHierarchy_) {
        SceneCodeScope busy(scene_->engineForCode());
        c.awoken_ = true;
        c.Awake();
        if (c.enabled_ && activeInHierarchy_ && !c.destroyed_) c.sendEnable();
    }
}

void GameObject::setParent(GameObject* parent, bool keepWorldPose) {
    if (parent == parent_ || parent == this) return;
    // The use of the empty reference was already logged; a stand-in joins no tree.
    if (standIn_ || (parent && parent->standIn_)) return;
    if (destroyed_ || (parent && parent->destroyed_)) {
        Log::get().error(
            "\"" + name_ + "\" cannot be " +
            (destroyed_ ? "moved: it is destroyed" : "put under \"" + parent->name_ + "\": it is destroyed"));
        return;
    }
    if (parent && parent->scene_ != scene_) {
        Log::get().error("\"" + name_ + "\" cannot be put under \"" + parent->name_ + "\" of another scene");
        return;
    }
    // With A above B above C, putting A under C visits C, B, then A and returns before any link
    // has changed.
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read before the links change, since the world pose depends on the old parent.
    const glm::vec3 worldPosition = transform_.position();
    const glm::quat worldRotation = transform_.rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPose)
        transform_.setPositionAndRotation(worldPosition, worldRotation);
    else
        transform_.touch();
    // Comes last, so callbacks see the finished tree and pose.
    propagateActive(parent_ ? parent_->activeInHierarchy_ : true);
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (GameObject* child : children_)
        if (child->name_ == name && !child->destroyed_) return child;
    return nullptr;
}

}  // namespace blinker
