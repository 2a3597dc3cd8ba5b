/*
 * Owns one scene's objects, indexes them by tag, name and component class, and drives their
 * callbacks. New objects and components enter the lists at once; begin activates the objects,
 * runStarts marks components as started, and the update passes skip those that are not. A destroy
 * request only queues a handle: endFrame runs the callbacks, marks the dead, then sweeps the lists
 * and frees the memory. Callbacks may add objects or components at almost any point, so the loops
 * around them go by index and read the size again each time.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace blinker {

namespace {

// Callbacks of a dying subtree that keep making objects under it: after this
// many rounds the rest go without callbacks.
constexpr int MaxDestroyRounds = 16;

/// The subtree as its links stand now, parents before children.
std::vector<GameObject*> subtreeOf(GameObject& root) {
    std::vector<GameObject*> out{&root};
    // The vector serves as its own work queue: each visited object appends its children, level by
    // level. Indexes are needed because push_back may move the storage.
    for (std::size_t i = 0; i < out.size(); ++i)
        for (GameObject* child : out[i]->children()) out.push_back(child);
    return out;
}

// An object counts as within itself. destroyNow asks this again before each step, since a callback
// may have moved the object out in the meantime.
bool within(const GameObject* object, const GameObject& root) {
    for (const GameObject* p = object; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

}  // namespace

Scene::Scene(int number, Engine* engine) : number_(number), engine_(engine) {}

Engine& Scene::engineForCode() const { return engine_ ? *engine_ : Engine::get(); }

Scene::~Scene() {
    if (!unloading_) unload();
}

GameObject& Scene::create(std::string name, GameObject* parent) {
    GameObject& object = *objects_.emplace_back(std::make_unique<GameObject>(this, std::move(name)));
    // The order number must be set before index is called, which sorts by it.
    object.order_ = nextOrder_++;
    index(object);
    if (parent) object.setParent(parent, false);
    return object;
}

// A component joins only the per-frame lists its class asks for, and registration order becomes
// update order. Call it once per component, or the lists hold it twice.
void Scene::registerComponent(Component& component) {
    const ClassInfo& info = component.classInfo();
    component.hasUpdate_ = info.hasUpdate;
    component.hasLateUpdate_ = info.hasLateUpdate;
    component.hasFixedUpdate_ = info.hasFixedUpdate;
    components_.push_back(&component);
    if (info.hasUpdate) updaters_.push_back(&component);
    if (info.hasLateUpdate) lateUpdaters_.push_back(&component);
    if (info.hasFixedUpdate) fixedUpdaters_.push_back(&component);
    byClass_[info.name].push_back(&component);
}

void Scene::index(GameObject& object) {
    auto insert = [&object](std::vector<GameObject*>& list) {
        // Almost always the newest; a renamed old object goes back to its place.
        auto at = list.end();
        // With orders 2, 5 and 9 in the list, an object of order 4 finds 9 at the back, so
        // upper_bound places it before 5. The order matters because firstActive returns the first
        // match.
        if (!list.empty() && list.back()->order_ > object.order_)
            at = std::upper_bound(list.begin(), list.end(), object.order_,
                                  [](std::uint64_t order, const GameObject* o) { return order < o->order_; });
        list.insert(at, &object);
    };
    insert(byTag_[object.tag_]);
    insert(byName_[object.name_]);
}

// The current tag and name are the keys, so code that changes either must call this before the
// change and index after it.
void Scene::unindex(GameObject& object) {
    auto remove = [&object](TextIndex<GameObject>& index, const std::string& key) {
        auto it = index.find(key);
        if (it == index.end()) return;
        std::erase(it->second, &object);
        if (it->second.empty()) index.erase(it);
    };
    remove(byTag_, object.tag_);
    remove(byName_, object.name_);
}

// The shared empty list lets an unknown class return a reference too. Don't keep a returned list
// past endFrame or unload, which may erase its entry.
const std::vector<Component*>& Scene::ofClass(std::string_view className) const {
    static const std::vector<Component*> none;
    auto it = byClass_.find(className);
    return it == byClass_.end() ? none : it->second;
}

GameObject* Scene::firstActive(const TextIndex<GameObject>& index, std::string_view key) const {
    auto it = index.find(key);
    if (it == index.end()) return nullptr;
    for (GameObject* object : it->second)
        if (object->activeInHierarchy_ && !object->destroyed_) return object;
    return nullptr;
}

// The object stays in the scene until endFrame. Queueing a handle instead of a pointer means one
// freed by then is simply not found, and a second request for the same object is skipped there.
void Scene::destroy(GameObject& object) {
    if (object.scene_ != this || object.destroyed_) return;
    pendingDestroy_.push_back(object.handle());
}

void Scene::destroy(Component& component) {
    if (component.scene() != this || component.destroyed_) return;
    pendingDestroy_.push_back(component.handle());
}

GameObject* Scene::findWithTag(std::string_view tag) const { return firstActive(byTag_, tag); }

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return found;
    for (GameObject* object : it->second)
        if (object->activeInHierarchy_ && !object->destroyed_) found.push_back(object);
    return found;
}

GameObject* Scene::find(std::string_view name) const { return firstActive(byName_, name); }

// Prefers a component on an active object, then falls back to the first one on an inactive object,
// unlike the tag and name searches, which skip inactive objects. Whether the component itself is
// enabled is not asked.
Component* Scene::findComponent(std::string_view className) const {
    Component* fallback = nullptr;
    for (Component* c : ofClass(className)) {
        if (c->destroyed_) continue;
        if (c->gameObject().activeInHierarchy()) return c;
        if (!fallback) fallback = c;
    }
    return fallback;
}

// The resolver has the first say; if it is unset or returns null, the tag decides.
GameObject* Scene::player() const {
    if (playerResolver)
        if (GameObject* car = playerResolver()) return car;
    return findWithTag("Player");
}

void Scene::addBuildError(std::string error) {
    // Logged before the text is moved into the list below.
    Log::get().error("scene " + std::to_string(number_) + ": " + error);
    buildErrors_.push_back(std::move(error));
}

void Scene::begin() {
    live_ = true;
    // Activation may create objects and grow the vector. Those are visited too, and the reference
    // stays valid because each object has its own heap allocation.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& object = *objects_[i];
        if (object.activeInHierarchy_ && !object.destroyed_) object.activateComponents();
    }
}

// Each round takes the whole queue, so a Start that queues more components gets them started in a
// later round of the same call. A component that is inactive when its turn comes is dropped from
// the queue, not kept.
void Scene::runStarts() {
    while (!pendingStarts_.empty()) {
        std::vector<Handle> batch;
        batch.swap(pendingStarts_);
        for (Handle h : batch) {
            auto* c = dynamic_cast<Component*>(HandleTable::get().find(h));
            if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
            // Set before the call, so a second entry for the same component is skipped, even if
            // Start queues it again.
            c->started_ = true;
            c->Start();
        }
    }
}

void Scene::fixedUpdate(float step) {
    for (std::size_t i = 0; i < fixedUpdaters_.size(); ++i) {
        Component* c = fixedUpdaters_[i];
        if (c->started_ && c->hasFixedUpdate_ && c->isActiveAndEnabled()) c->FixedUpdate();
    }
    // Systems run after the last component's FixedUpdate, in the order of systemOrder_.
    for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->afterFixedUpdate(step);
}

void Scene::update() {
    for (std::size_t i = 0; i < updaters_.size(); ++i) {
        Component* c = updaters_[i];
        if (c->started_ && c->hasUpdate_ && c->isActiveAndEnabled()) c->Update();
    }
}

void Scene::lateUpdate(float deltaTime) {
    for (std::size_t i = 0; i < lateUpdaters_.size(); ++i) {
        Component* c = lateUpdaters_[i];
        if (c->started_ && c->hasLateUpdate_ && c->isActiveAndEnabled()) c->LateUpdate();
    }
    for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->afterLateUpdate(deltaTime);
}

// Only marks objects and components as destroyed; endFrame frees them, so pointers held by the
// running loops stay valid. The dying_ mark keeps an object from being collected twice, and the
// rounds end when a walk finds nothing unmarked.
void Scene::destroyNow(GameObject& root) {
    // The callbacks may make objects under the dying ones (they die too) or move
    // one out to a live parent (it lives on), so the subtree is walked again
    // until it stands still.
    std::vector<GameObject*> dying;
    for (int round = 0;; ++round) {
        std::vector<GameObject*> fresh;
        for (GameObject* object : subtreeOf(root))
            if (!object->dying_) fresh.push_back(object);
        if (fresh.empty()) break;
        // Rounds 0 to 15 run callbacks; round 16 logs the error and finishes its objects without
        // them, so that the subtree can settle.
        const bool callbacks = round < MaxDestroyRounds;
        if (round == MaxDestroyRounds)
            Log::get().error("\"" + root.name_ +
                             "\" kept making objects while it was destroyed; the last go without callbacks");
        for (GameObject* object : fresh) {
            object->dying_ = true;
            dying.push_back(object);
        }
        // The whole round is disabled before its first OnDestroy runs, so no OnDestroy in it meets
        // a sibling that is still waiting for its disable.
        if (callbacks)
            for (GameObject* object : fresh)
                if (within(object, root)) disableForDestroy(*object);
        for (GameObject* object : fresh)
            if (within(object, root)) destroyComponents(*object, callbacks);
    }
    // Those whose OnDestroy ran are gone wherever they are now; the rest were
    // moved out in time and live on, enabled again if they were disabled.
    for (GameObject* object : dying) object->destroyed_ = object->finished_;
    // The destroyed_ flags of the whole group are settled before this loop, because it asks them
    // of parents and children too.
    for (GameObject* object : dying) {
        if (object->destroyed_) {
            // Only a surviving parent needs its child list corrected; a destroyed one is freed
            // along with its list.
            if (object->parent_ && !object->parent_->destroyed_) std::erase(object->parent_->children_, object);
            // Loops over a copy, since setParent may change children_ on the way.
            for (GameObject* child : std::vector<GameObject*>(object->children_)) {
                if (child->destroyed_) continue;
                Log::get().error("\"" + child->name_ + "\" was left under \"" + object->name_ +
                                 "\" as it was destroyed; it moves to the top level");
                child->setParent(nullptr);
            }
        } else {
            object->dying_ = false;
            if (live_ && object->activeInHierarchy_) object->activateComponents();
        }
    }
    componentsDirty_ = true;
}

void Scene::disableForDestroy(GameObject& object) {
    if (!live_ || !object.activeInHierarchy_) return;
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component* c = object.components_[i].get();
        if (!c->destroyed_) c->sendDisable();
    }
}

void Scene::destroyComponents(GameObject& object, bool callbacks) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) finishComponent(*object.components_[i], callbacks);
    // destroyNow reads this mark to tell objects that were really finished from those moved out in
    // time.
    object.finished_ = true;
}

// Coroutines and delayed calls stop before OnDestroy, which goes only to a component that was
// awoken.
void Scene::finishComponent(Component& c, bool callbacks) {
    if (c.destroyed_) return;
    scheduler_.stopAll(c);
    scheduler_.cancelInvoke(c, {});
    c.enableSent_ = false;
    if (callbacks && c.awoken_) c.OnDestroy();
    // Set after the callback, so a destroy request made inside OnDestroy is still queued; endFrame
    // then finds the flag set and skips it.
    c.destroyed_ = true;
}

void Scene::endFrame() {
    // Repeats until the queue stays empty, so requests made by the callbacks are carried out in
    // the same frame.
    while (!pendingDestroy_.empty()) {
        std::vector<Handle> batch;
        batch.swap(pendingDestroy_);
        for (Handle h : batch) {
            Object* target = HandleTable::get().find(h);
            if (auto* object = dynamic_cast<GameObject*>(target)) {
                if (!object->destroyed_) destroyNow(*object);
            } else if (auto* c = dynamic_cast<Component*>(target); c && !c->destroyed_) {
                if (live_ && c->isActiveAndEnabled()) c->sendDisable();
                finishComponent(*c, true);
                componentsDirty_ = true;
            }
        }
    }
    if (!componentsDirty_) return;
    componentsDirty_ = false;
    // The pointer lists are swept before the components are freed below, because the tests read
    // destroyed_ through those pointers.
    for (std::vector<Component*>* list : {&components_, &updaters_, &lateUpdaters_, &fixedUpdaters_})
        std::erase_if(*list, [](Component* c) { return c->destroyed_; });
    for (auto& [name, list] : byClass_) std::erase_if(list, [](Component* c) { return c->destroyed_; });
    std::erase_if(byClass_, [](const auto& entry) { return entry.second.empty(); });
    for (auto& object : objects_) {
        std::erase_if(object->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
        // The indexes hold raw pointers, so a dead object must leave them before objects_ frees
        // it.
        if (object->destroyed_) unindex(*object);
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
}

void Scene::unload() {
    if (unloading_) return;
    // Set first, so a callback that calls unload again, or the destructor later, returns at once.
    unloading_ = true;
    const bool wasLive = live_;
    scheduler_.clear();
    // A scene that never began has no disables to send. Otherwise all of them go out while live_
    // is still true, before the first OnDestroy.
    if (wasLive) {
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i];
            if (!c->destroyed_) c->sendDisable();
        }
    }
    live_ = false;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c->destroyed_ && c->awoken_) c->OnDestroy();
    }
    // Anything the callbacks scheduled dies with the scene too.
    scheduler_.clear();
    // The lists that point into objects_ are emptied before it frees the objects, and systems_
    // goes last, after the objects are gone.
    components_.clear();
    updaters_.clear();
    lateUpdaters_.clear();
    fixedUpdaters_.clear();
    pendingStarts_.clear();
    pendingDestroy_.clear();
    byTag_.clear();
    byName_.clear();
    byClass_.clear();
    objects_.clear();
    systemOrder_.clear();
    systems_.clear();
}

}  // namespace blinker
