// Contacts into events: this step's touching pairs compared with the last
// step's give the trigger and collision events, delivered once the step is done.
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace blinker::physics {

// Delivery touches nothing of the world: a callback may unload the scene, and
// with it the world. `alive` says whether the world still exists.
bool deliverTo(const Event& e, bool toA, const std::shared_ptr<bool>& alive) {
    // toA picks which of the two objects is told; the other becomes the callback's argument. The
    // result is false only when the world has gone. An object that has vanished still gives true,
    // so later events go on being delivered.
    const Ref<GameObject>& to = toA ? e.a : e.b;
    const Ref<GameObject>& other = toA ? e.b : e.a;
    GameObject* receiver = to.get();
    if (!receiver) return true;
    // Counted once before any callback runs, so a component that a callback appends does not hear
    // the event that led to it.
    const std::size_t count = receiver->components().size();
    for (std::size_t i = 0; i < count; ++i) {
        // Looked up afresh on each turn, since the previous callback may have destroyed or
        // deactivated either object. Delivery to this receiver then ends quietly.
        receiver = to.get();
        GameObject* o = other.get();
        if (!receiver || !o || receiver->destroyed() || o->destroyed() || !receiver->activeInHierarchy()) return true;
        // A callback may also have removed components, leaving the list shorter than the count
        // taken at the start.
        if (i >= receiver->components().size()) return true;
        Component* c = receiver->components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (e.kind == Event::Kind::Collision) {
            // The event stores b's velocity minus a's, so each side must see the other relative to
            // itself. With a at rest and b moving at (0, 0, -3), a is told (0, 0, -3) and b is
            // told (0, 0, 3).
            const Collision collision{*o, toA ? e.relativeVelocity : -e.relativeVelocity, e.point};
            c->OnCollisionEnter(collision);
        } else if (e.phase == TriggerPhase::Enter) {
            c->OnTriggerEnter(*o);
        } else if (e.phase == TriggerPhase::Stay) {
            c->OnTriggerStay(*o);
        } else {
            c->OnTriggerExit(*o);
        }
        // Has to follow every callback directly, before anything else runs. The flag is shared and
        // outlives the world, so it can be read even after the world is gone.
        if (!*alive) return false;
    }
    return true;
}

// For each event a hears first, then b. Once the world is gone the remaining events are dropped.
// The list must not belong to the world, or it would vanish in the middle of the loop.
void deliver(const std::vector<Event>& events, const std::shared_ptr<bool>& alive) {
    for (const Event& e : events) {
        if (!deliverTo(e, true, alive)) return;
        if (!deliverTo(e, false, alive)) return;
    }
}

}  // namespace blinker::physics

namespace blinker {

using namespace physics;

// The user index tells which entry type the user pointer leads to, so it must be checked before
// the cast. Fails for objects with neither tag and for entries whose game object no longer exists.
bool PhysicsWorld::Impl::sideOf(const btCollisionObject* o, Side& side) {
    if (!o) return false;
    if (o->getUserIndex() == kBodyTag) {
        auto* b = static_cast<BodyEntry*>(o->getUserPointer());
        side.object = b->object.get();
        side.serial = b->serial;
        side.body = b;
        side.trigger = false;
        side.dynamic = !b->kinematic;
    } else if (o->getUserIndex() == kColliderTag) {
        auto* c = static_cast<ColliderEntry*>(o->getUserPointer());
        side.object = c->object.get();
        side.serial = c->serial;
        // A box that rides with a body names that body here, which lets gatherEvents skip contacts
        // between a body and its own trigger. A static box has no owner.
        side.body = c->owner;
        side.trigger = c->trigger;
        side.dynamic = false;
    } else {
        return false;
    }
    return side.object != nullptr;
}

// Linear velocity plus spin times lever arm. Spinning at (0, 2, 0) with the point 1 m along +X
// from the origin adds (0, 0, -2). For a dynamic body the values were saved by pushBodies before
// the step, so they show the speed before the impact changed it. A side without a body counts as
// still.
glm::vec3 PhysicsWorld::Impl::pointVelocity(const Side& s, const btVector3& p) {
    if (!s.body) return glm::vec3(0.0f);
    const BodyEntry& b = *s.body;
    return toGlm(b.contactLinear + b.contactAngular.cross(p - b.contactOrigin));
}

// Must run once per step: it replaces the remembered pairs and uses up one step of every hold, so
// a second call would turn Enter into Stay and shorten the holds.
std::vector<Event> PhysicsWorld::Impl::gatherEvents() {
    std::map<PairKey, Pair> triggersNow;
    std::map<PairKey, Pair> collisionsNow;
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        int best = -1;
        // Bullet also keeps points that are close but not yet touching, with a positive distance.
        // Starting from the slop means only points nearer than that count, and a manifold with
        // none is skipped.
        float depth = kTouchSlop;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const float d = m->getContactPoint(j).getDistance();
            if (d < depth) {
                depth = d;
                best = j;
            }
        }
        if (best < 0) continue;
        Side a, b;
        if (!sideOf(m->getBody0(), a) || !sideOf(m->getBody1(), b)) continue;
        if (a.body && a.body == b.body) continue;  // a body's own boxes
        // Two boxes without a body give no events, even when one is a trigger.
        if (!a.body && !b.body) continue;
        if (a.serial == b.serial) continue;
        const btManifoldPoint& pt = m->getContactPoint(best);
        const btVector3 point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
        // Bullet may name the two in either order. Putting the lower serial first gives 9 against
        // 4 and 4 against 9 the same key (4, 9). The swap must come before the velocities are
        // subtracted, so that the result is b minus a for the stored order.
        if (a.serial > b.serial) std::swap(a, b);
        const PairKey key{a.serial, b.serial};
        if (a.trigger || b.trigger) {
            triggersNow.try_emplace(key, Pair{a.object, b.object});
        } else if (a.dynamic || b.dynamic) {
            // Contacts where neither side is dynamic, such as a kinematic body against a static
            // box, give no collision event.
            auto [it, added] = collisionsNow.try_emplace(key, Pair{a.object, b.object});
            // Several manifolds can belong to one pair, and the deepest one supplies the point and
            // velocity. Depth is a signed distance, so -0.03 replaces -0.01.
            if (added || depth < it->second.depth) {
                it->second.depth = depth;
                it->second.point = toGlm(point);
                it->second.relativeVelocity = pointVelocity(b, point) - pointVelocity(a, point);
            }
        }
    }

    std::vector<Event> events;
    auto present = [](const Ref<GameObject>& r) {
        GameObject* o = r.get();
        return o && !o->destroyed() && o->activeInHierarchy();
    };
    // Both maps are sorted by key: walk them together.
    auto old = triggerPairs.begin();
    auto now = triggersNow.begin();
    while (old != triggerPairs.end() || now != triggersNow.end()) {
        Event e;
        // The smaller key moves on first. If the last step had 1-2 and 1-5 and this one has 1-5
        // and 2-3, then 1-2 exits, 1-5 stays and 2-3 enters. An exit is only sent while both
        // objects still exist and are active.
        if (now == triggersNow.end() || (old != triggerPairs.end() && old->first < now->first)) {
            if (present(old->second.a) && present(old->second.b)) {
                e.phase = TriggerPhase::Exit;
                e.a = old->second.a;
                e.b = old->second.b;
                events.push_back(e);
            }
            ++old;
            continue;
        }
        const bool known = old != triggerPairs.end() && old->first == now->first;
        e.phase = known ? TriggerPhase::Stay : TriggerPhase::Enter;
        e.a = now->second.a;
        e.b = now->second.b;
        events.push_back(e);
        if (known) ++old;
        ++now;
    }
    for (const auto& [key, pair] : collisionsNow) {
        // A collision is reported on its first step only; a contact that lasts stays silent until
        // it breaks and forms again.
        if (collisionPairs.count(key)) continue;
        Event e;
        e.kind = Event::Kind::Collision;
        e.a = pair.a;
        e.b = pair.b;
        e.relativeVelocity = pair.relativeVelocity;
        e.point = pair.point;
        events.push_back(e);
    }
    // Stored before the events are returned, so a callback that leads to forgetObject edits the
    // new pairs and not ones about to be overwritten.
    triggerPairs = std::move(triggersNow);
    collisionPairs = std::move(collisionsNow);

    // Held triggers, in the order they were asked for.
    std::vector<Hold> held;
    // Swapping empties holds first, so those with steps left can be put back without changing the
    // list being walked. A hold of 3 gives a Stay in three gathers: 3 to 2, 2 to 1, then 0 and it
    // is not put back.
    held.swap(holds);
    for (Hold& h : held) {
        // If either object is gone the hold simply ends, with no Exit event.
        if (!h.a.get() || !h.b.get()) continue;
        Event e;
        e.phase = TriggerPhase::Stay;
        e.a = h.a;
        e.b = h.b;
        events.push_back(e);
        if (--h.steps > 0) holds.push_back(h);
    }
    return events;
}

// Delivered before the call returns and not recorded as a touching pair, so no Stay or Exit
// follows from it.
void PhysicsWorld::sendTrigger(TriggerPhase phase, GameObject& a, GameObject& b) {
    if (&a == &b) {
        Log::get().error("sendTrigger refused: " + nameOf(&a) + " cannot touch itself");
        return;
    }
    Event e;
    e.phase = phase;
    e.a = &a;
    e.b = &b;
    // A local copy keeps the flag readable if a callback destroys this world. For the same reason
    // nothing of the world may be used after deliver.
    const std::shared_ptr<bool> alive = impl_->alive;
    deliver({e}, alive);
}

// relativeVelocity is b's velocity as seen from a, the same sense as in a real contact.
void PhysicsWorld::sendCollision(GameObject& a, GameObject& b, const glm::vec3& relativeVelocity) {
    if (&a == &b || !finite(relativeVelocity)) {
        Log::get().error("sendCollision refused: it needs two different objects and a finite velocity");
        return;
    }
    Event e;
    e.kind = Event::Kind::Collision;
    e.a = &a;
    e.b = &b;
    e.relativeVelocity = relativeVelocity;
    // No real contact: the point halfway between the two objects stands in.
    e.point = (a.transform().position() + b.transform().position()) * 0.5f;
    const std::shared_ptr<bool> alive = impl_->alive;
    deliver({e}, alive);
}

void PhysicsWorld::holdTrigger(GameObject& a, GameObject& b, int steps) {
    if (&a == &b || steps < 0) {
        Log::get().error("holdTrigger refused: it needs two different objects and a step count >= 0");
        return;
    }
    // Zero steps is a valid request for nothing, so it is not logged as an error.
    if (steps == 0) return;
    impl_->holds.push_back(Impl::Hold{&a, &b, steps});
}

// Drops the object from the last step's pairs. If it is touching again at the next gather, that
// counts as a fresh Enter or collision; if not, no Exit is sent. An object without a serial was
// never in a pair.
void PhysicsWorld::forgetObject(GameObject& object) {
    auto it = impl_->objectSerials.find(keyOf(object.handle()));
    if (it == impl_->objectSerials.end()) return;
    const std::uint64_t serial = it->second;
    auto involves = [serial](const auto& kv) { return kv.first.first == serial || kv.first.second == serial; };
    std::erase_if(impl_->triggerPairs, involves);
    std::erase_if(impl_->collisionPairs, involves);
}

}  // namespace blinker
