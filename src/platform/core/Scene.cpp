#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace blinker {

Scene::Scene(int number, Engine* engine) : number_(number), engine_(engine) {}

Scene::~Scene() {
    if (!unloading_) unload();
}

GameObject& Scene::create(std::string name, GameObject* parent) {
    GameObject& object = *objects_.emplace_back(std::make_unique<GameObject>(this, std::move(name)));
    if (parent) object.setParent(parent, false);
    return object;
}

void Scene::registerComponent(Component& component) {
    const ClassInfo& info = component.classInfo();
    component.hasUpdate_ = info.hasUpdate;
    component.hasLateUpdate_ = info.hasLateUpdate;
    component.hasFixedUpdate_ = info.hasFixedUpdate;
    components_.push_back(&component);
}

void Scene::destroy(GameObject& object) {
    if (object.scene_ != this || object.destroyed_) return;
    pendingDestroy_.push_back(object.handle());
}

void Scene::destroy(Component& component) {
    if (component.scene() != this || component.destroyed_) return;
    pendingDestroy_.push_back(component.handle());
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    for (const auto& object : objects_)
        if (object->activeInHierarchy_ && !object->destroyed_ && object->tag_ == tag) return object.get();
    return nullptr;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (const auto& object : objects_)
        if (object->activeInHierarchy_ && !object->destroyed_ && object->tag_ == tag) found.push_back(object.get());
    return found;
}

GameObject* Scene::find(std::string_view name) const {
    for (const auto& object : objects_)
        if (object->activeInHierarchy_ && !object->destroyed_ && object->name_ == name) return object.get();
    return nullptr;
}

Component* Scene::findComponent(std::string_view className) const {
    Component* fallback = nullptr;
    for (Component* c : components_) {
        if (c->destroyed_ || c->classInfo().name != className) continue;
        if (c->gameObject().activeInHierarchy()) return c;
        if (!fallback) fallback = c;
    }
    return fallback;
}

GameObject* Scene::player() const {
    if (playerResolver)
        if (GameObject* car = playerResolver()) return car;
    return findWithTag("Player");
}

void Scene::addBuildError(std::string error) {
    Log::get().error("scene " + std::to_string(number_) + ": " + error);
    buildErrors_.push_back(std::move(error));
}

void Scene::begin() {
    live_ = true;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& object = *objects_[i];
        if (object.activeInHierarchy_ && !object.destroyed_) object.activateComponents();
    }
}

void Scene::runStarts() {
    while (!pendingStarts_.empty()) {
        std::vector<Handle> batch;
        batch.swap(pendingStarts_);
        for (Handle h : batch) {
            auto* c = dynamic_cast<Component*>(HandleTable::get().find(h));
            if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

void Scene::fixedUpdate(float step) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ && c->hasFixedUpdate_ && c->isActiveAndEnabled()) c->FixedUpdate();
    }
    for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->afterFixedUpdate(step);
}

void Scene::update() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ && c->hasUpdate_ && c->isActiveAndEnabled()) c->Update();
    }
}

void Scene::lateUpdate(float deltaTime) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ && c->hasLateUpdate_ && c->isActiveAndEnabled()) c->LateUpdate();
    }
    for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->afterLateUpdate(deltaTime);
}

void Scene::destroyNow(GameObject& root) {
    // The whole subtree, parents before children.
    std::vector<GameObject*> doomed{&root};
    for (std::size_t i = 0; i < doomed.size(); ++i)
        for (GameObject* child : doomed[i]->children_) doomed.push_back(child);

    for (GameObject* object : doomed) {
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            Component* c = object->components_[i].get();
            if (c->destroyed_) continue;
            if (live_ && object->activeInHierarchy_ && c->awoken_ && c->enabled_) c->OnDisable();
        }
    }
    for (GameObject* object : doomed) {
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            Component* c = object->components_[i].get();
            if (c->destroyed_) continue;
            scheduler_.stopAll(*c);
            scheduler_.cancelInvoke(*c, {});
            if (c->awoken_) c->OnDestroy();
            c->destroyed_ = true;
        }
        object->destroyed_ = true;
    }
    if (root.parent_) std::erase(root.parent_->children_, &root);
    root.parent_ = nullptr;
    componentsDirty_ = true;
}

void Scene::endFrame() {
    while (!pendingDestroy_.empty()) {
        std::vector<Handle> batch;
        batch.swap(pendingDestroy_);
        for (Handle h : batch) {
            Object* target = HandleTable::get().find(h);
            if (auto* object = dynamic_cast<GameObject*>(target)) {
                if (!object->destroyed_) destroyNow(*object);
            } else if (auto* c = dynamic_cast<Component*>(target); c && !c->destroyed_) {
                if (live_ && c->isActiveAndEnabled() && c->awoken_) c->OnDisable();
                scheduler_.stopAll(*c);
                scheduler_.cancelInvoke(*c, {});
                if (c->awoken_) c->OnDestroy();
                c->destroyed_ = true;
                componentsDirty_ = true;
            }
        }
    }
    if (!componentsDirty_) return;
    componentsDirty_ = false;
    std::erase_if(components_, [](Component* c) { return c->destroyed_; });
    for (auto& object : objects_)
        std::erase_if(object->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
}

void Scene::unload() {
    if (unloading_) return;
    unloading_ = true;
    const bool wasLive = live_;
    scheduler_.clear();
    if (wasLive) {
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i];
            if (!c->destroyed_ && c->awoken_ && c->enabled_ && c->gameObject().activeInHierarchy()) c->OnDisable();
        }
    }
    live_ = false;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c->destroyed_ && c->awoken_) c->OnDestroy();
    }
    // Anything the callbacks scheduled dies with the scene too.
    scheduler_.clear();
    components_.clear();
    pendingStarts_.clear();
    pendingDestroy_.clear();
    objects_.clear();
    systemOrder_.clear();
    systems_.clear();
}

}  // namespace blinker
