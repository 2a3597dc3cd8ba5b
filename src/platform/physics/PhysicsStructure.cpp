// Which boxes and bodies are in the Bullet world, and as what: a box on its own
// (static, or riding on a body as a trigger) or a child of its body's compound
// shape. Components report changes; the queue is worked off before each step
// and before each query.
#include <algorithm>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace blinker {

using namespace physics;

namespace {

/// Half extents of a box in world units, or false when the box has no usable size.
bool halfExtentsOf(const BoxCollider& c, btVector3& half) {
    if (!c.hasValidShape()) return false;
    const glm::vec3 h = glm::abs(c.size() * c.transform().lossyScale()) * 0.5f;
    if (!finite(h)) return false;
    for (int i = 0; i < 3; ++i)
        if (h[i] < kMinHalfExtent || h[i] > kMaxHalfExtent) return false;
    half = toBt(h);
    return true;
}

std::unique_ptr<btBoxShape> makeBox(const btVector3& half) {
    auto box = std::make_unique<btBoxShape>(half);
    // Bullet keeps the margin inside the box; a thin box needs a thinner one.
    box->setMargin(std::min(kBoxMargin, 0.25f * half.minAxis()));
    return box;
}

Rigidbody* firstBodyOn(const GameObject& o) {
    for (Rigidbody* rb : o.getComponents<Rigidbody>())
        if (!rb->gone() && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

}  // namespace

BodyEntry* PhysicsWorld::Impl::bodyEntry(const Rigidbody& rb) {
    auto it = bodyIndex.find(keyOf(rb.handle()));
    return it == bodyIndex.end() ? nullptr : it->second;
}

BodyEntry* PhysicsWorld::Impl::ownerOf(GameObject& o) {
    for (GameObject* p = &o; p; p = p->parent())
        if (Rigidbody* rb = firstBodyOn(*p)) {
            BodyEntry* e = bodyEntry(*rb);
            if (!e || !e->wanted) e = reconcileBody(rb->handle());
            return e && e->wanted ? e : nullptr;
        }
    return nullptr;
}

void PhysicsWorld::Impl::markSubtree(GameObject& root) {
    std::vector<GameObject*> todo{&root};
    while (!todo.empty()) {
        GameObject* o = todo.back();
        todo.pop_back();
        for (BoxCollider* c : o->getComponents<BoxCollider>()) dirtyColliders.push_back(c->handle());
        for (GameObject* child : o->children()) todo.push_back(child);
    }
}

BodyEntry* PhysicsWorld::Impl::reconcileBody(Handle h) {
    auto* rb = dynamic_cast<Rigidbody*>(HandleTable::get().find(h));
    auto it = bodyIndex.find(keyOf(h));
    BodyEntry* e = it == bodyIndex.end() ? nullptr : it->second;
    if (!rb || rb->gone()) {
        if (e) dropBody(*e);
        return nullptr;
    }
    bool want = rb->isActiveAndEnabled();
    if (want && firstBodyOn(rb->gameObject()) != rb) {
        Log::get().setupFault(
            "physics.second-body." + std::to_string(keyOf(h)),
            "object " + nameOf(&rb->gameObject()) + " has a second Rigidbody; only the first one is simulated");
        want = false;
    }
    if (!e) {
        if (!want) return nullptr;
        auto made = std::make_unique<BodyEntry>();
        e = made.get();
        e->rigidbody = rb;
        e->object = &rb->gameObject();
        e->serial = serialOf(rb->gameObject());
        e->order = nextOrder++;
        e->compound = std::make_unique<btCompoundShape>(false);
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, e->compound.get(), btVector3(1, 1, 1));
        e->body = std::make_unique<btRigidBody>(info);
        e->body->setUserIndex(kBodyTag);
        e->body->setUserPointer(e);
        e->velocitySeen = rb->velocity_;
        e->angularSeen = rb->angularVelocity_;
        // A velocity set before the body existed still counts.
        e->body->setLinearVelocity(toBt(rb->velocity_));
        e->body->setAngularVelocity(toBt(rb->angularVelocity_));
        bodies.push_back(std::move(made));
        bodyIndex[keyOf(h)] = e;
    }
    if (want == e->wanted) return e;
    e->wanted = want;
    if (want) {
        e->shapeDirty = true;
        e->version = 0;  // take the pose from the transform
        markSubtree(rb->gameObject());
    } else {
        takeOut(*e);
    }
    return e;
}

void PhysicsWorld::Impl::takeOut(BodyEntry& e) {
    for (auto& c : colliders)
        if (!c->dead && c->owner == &e) {
            detach(*c);
            dirtyColliders.push_back(c->collider.handle());
        }
    e.members.clear();
    if (e.inWorld) world->removeRigidBody(e.body.get());
    e.inWorld = false;
    e.wanted = false;
}

void PhysicsWorld::Impl::dropBody(BodyEntry& e) {
    takeOut(e);
    e.dead = true;
    bodyIndex.erase(keyOf(e.rigidbody.handle()));
    anyDead = true;
}

void PhysicsWorld::Impl::detach(ColliderEntry& c) {
    if (c.bullet) {
        world->removeCollisionObject(c.bullet.get());
        c.bullet.reset();
        c.shape.reset();
    }
    if (c.state == ColliderEntry::State::Member && c.owner) {
        std::erase(c.owner->members, &c);
        c.owner->shapeDirty = true;
    }
    c.state = ColliderEntry::State::Out;
    c.owner = nullptr;
}

void PhysicsWorld::Impl::dropCollider(ColliderEntry& c) {
    detach(c);
    c.dead = true;
    colliderIndex.erase(keyOf(c.collider.handle()));
    anyDead = true;
}

void PhysicsWorld::Impl::reconcileCollider(Handle h) {
    auto* c = dynamic_cast<BoxCollider*>(HandleTable::get().find(h));
    auto it = colliderIndex.find(keyOf(h));
    ColliderEntry* e = it == colliderIndex.end() ? nullptr : it->second;
    btVector3 half;
    bool want = c && !c->gone() && c->isActiveAndEnabled();
    if (want && !halfExtentsOf(*c, half)) {
        const glm::vec3 s = c->size() * c->transform().lossyScale();
        char size[96];
        std::snprintf(size, sizeof size, "(%g, %g, %g)", s.x, s.y, s.z);
        Log::get().setupFault("physics.box-size." + std::to_string(keyOf(h)),
                              "BoxCollider on " + nameOf(&c->gameObject()) + " has no usable size " + size +
                                  " after scaling; it stays out of the world");
        want = false;
    }
    if (!want) {
        if (e) dropCollider(*e);
        return;
    }
    if (!e) {
        auto made = std::make_unique<ColliderEntry>();
        e = made.get();
        e->collider = c;
        e->object = &c->gameObject();
        e->serial = serialOf(c->gameObject());
        e->order = nextOrder++;
        colliders.push_back(std::move(made));
        colliderIndex[keyOf(h)] = e;
    }
    BodyEntry* owner = ownerOf(c->gameObject());
    const bool trigger = c->isTrigger();
    const auto state = owner && !trigger ? ColliderEntry::State::Member : ColliderEntry::State::Standalone;
    const glm::vec3 scale = c->transform().lossyScale();
    if (e->state == state && e->owner == owner && e->trigger == trigger && e->center == c->center() &&
        e->size == c->size() && e->scale == scale) {
        // Same box in the same place in the tree: at most its body re-reads it.
        if (state == ColliderEntry::State::Member) owner->shapeDirty = true;
        return;
    }
    detach(*e);
    e->owner = owner;
    e->state = state;
    e->trigger = trigger;
    e->center = c->center();
    e->size = c->size();
    e->scale = scale;
    if (state == ColliderEntry::State::Member) {
        owner->members.push_back(e);
        owner->shapeDirty = true;
        e->version = c->transform().version();
    } else {
        makeStandalone(*e, *c, half);
    }
}

btTransform PhysicsWorld::Impl::boxPose(const BoxCollider& c) const {
    const Transform& t = c.transform();
    return poseOf(t.transformPoint(c.center()), t.rotation());
}

void PhysicsWorld::Impl::makeStandalone(ColliderEntry& e, BoxCollider& c, const btVector3& half) {
    e.shape = makeBox(half);
    e.bullet = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *e.bullet;
    o.setCollisionShape(e.shape.get());
    btTransform pose = boxPose(c);
    if (!finite(pose)) {
        Log::get().setupFault(
            "physics.box-pose." + std::to_string(keyOf(c.handle())),
            "BoxCollider on " + nameOf(&c.gameObject()) + " has a non-finite pose; it is kept at the origin");
        pose = btTransform::getIdentity();
    }
    o.setWorldTransform(pose);
    o.setUserIndex(kColliderTag);
    o.setUserPointer(&e);
    int flags = o.getCollisionFlags();
    int group = kStaticBit;
    int mask = kKinematicBit | kDynamicBit | kAnyRayBit;
    if (e.owner) {
        // Rides on a body: moved by the world every step it moves.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        group = e.owner->kinematic ? kKinematicBit : kDynamicBit;
        mask |= kStaticBit;
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    if (e.trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else
        mask |= kSolidRayBit;
    o.setCollisionFlags(flags);
    world->addCollisionObject(&o, group, mask);
    // Static boxes sleep so Bullet does not re-box them every step.
    o.forceActivationState(e.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    e.version = c.transform().version();
    ++stats.shapesBuilt;
}

std::vector<ShapePart> PhysicsWorld::Impl::partsOf(BodyEntry& e, GameObject& root, const glm::vec3& com) {
    std::vector<ShapePart> parts;
    const btTransform frameInverse = (poseOf(root.transform().position(), root.transform().rotation()) *
                                      btTransform(btQuaternion::getIdentity(), toBt(com)))
                                         .inverse();
    for (ColliderEntry* m : e.members) {
        BoxCollider* c = m->collider.get();
        GameObject* o = m->object.get();
        btVector3 half;
        if (!c || !o || !halfExtentsOf(*c, half)) continue;  // reconciled out at the next pass
        ShapePart part;
        if (o == &root) {
            // Exact for the body's own boxes: no trip through world space.
            part.local =
                btTransform(btQuaternion::getIdentity(), toBt(c->center() * root.transform().lossyScale() - com));
        } else {
            part.local = frameInverse * boxPose(*c);
        }
        part.half = half;
        parts.push_back(part);
    }
    return parts;
}

bool PhysicsWorld::Impl::sameParts(const std::vector<ShapePart>& a, const std::vector<ShapePart>& b) {
    if (a.size() != b.size()) return false;
    constexpr float eps = 1e-5f;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if ((a[i].half - b[i].half).length2() > eps * eps) return false;
        if ((a[i].local.getOrigin() - b[i].local.getOrigin()).length2() > eps * eps) return false;
        if (std::abs(std::abs(a[i].local.getRotation().dot(b[i].local.getRotation())) - 1.0f) > eps) return false;
    }
    return true;
}

float PhysicsWorld::Impl::validMass(BodyEntry& e, const Rigidbody& rb) {
    if (std::isfinite(rb.mass_) && rb.mass_ > 0) return rb.mass_;
    Log::get().setupFault("physics.mass." + std::to_string(keyOf(rb.handle())),
                          "Rigidbody on " + nameOf(&rb.gameObject()) + " has mass " + std::to_string(rb.mass_) +
                              ", which must be finite and > 0; using " + std::to_string(e.mass));
    return e.mass;
}

void PhysicsWorld::Impl::applyGravity(BodyEntry& e) {
    btRigidBody& b = *e.body;
    b.setGravity(e.useGravity && !e.kinematic ? toBt(gravity) : btVector3(0, 0, 0));
    e.gravity = gravity;
    b.activate(true);
}

void PhysicsWorld::Impl::rebuildBody(BodyEntry& e) {
    Rigidbody* rb = e.rigidbody.get();
    GameObject* root = e.object.get();
    e.shapeDirty = false;
    if (!rb || !root) {
        dirtyBodies.push_back(e.rigidbody.handle());  // gone: the next pass drops it
        return;
    }
    btRigidBody& b = *e.body;
    if (e.inWorld) world->removeRigidBody(&b);
    e.inWorld = false;
    std::sort(e.members.begin(), e.members.end(),
              [](const ColliderEntry* x, const ColliderEntry* y) { return x->order < y->order; });
    const bool wasKinematic = e.kinematic;
    e.kinematic = rb->isKinematic_;
    if (finite(rb->centerOfMass_) && rb->centerOfMass_ != e.com) {
        e.com = rb->centerOfMass_;
        e.version = 0;  // the body frame moved inside the object: re-read the pose
    }
    e.mass = validMass(e, *rb);
    e.useGravity = rb->useGravity_;

    // Members and parts go index by index: a ray names the hit box by it.
    std::vector<ColliderEntry*> kept;
    for (ColliderEntry* m : e.members) {
        btVector3 half;
        BoxCollider* c = m->collider.get();
        if (c && m->object.get() && halfExtentsOf(*c, half))
            kept.push_back(m);
        else
            dirtyColliders.push_back(m->collider.handle());
    }
    e.members = kept;
    e.parts = partsOf(e, *root, e.com);
    auto compound = std::make_unique<btCompoundShape>(false);
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    for (const ShapePart& part : e.parts) {
        shapes.push_back(makeBox(part.half));
        compound->addChildShape(part.local, shapes.back().get());
    }
    e.solid = !e.parts.empty();
    if (!e.solid) {
        // No solid box: a small one that touches nothing gives the body mass.
        shapes.push_back(makeBox(btVector3(kDefaultHalfExtent, kDefaultHalfExtent, kDefaultHalfExtent)));
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(-e.com)), shapes.back().get());
    }
    b.setCollisionShape(compound.get());
    e.compound = std::move(compound);
    e.shapes = std::move(shapes);

    int flags =
        b.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (e.kinematic) {
        b.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        btVector3 inertia(0, 0, 0);
        e.compound->calculateLocalInertia(e.mass, inertia);
        b.setMassProps(e.mass, inertia);
    }
    if (!e.solid) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.setCollisionFlags(flags);
    b.updateInertiaTensor();
    b.setDamping(0, 0);  // drag is applied by the world, see Rigidbody.h
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    applyGravity(e);
    // A kinematic body's velocity comes from its last pose to its new one:
    // start that from where it stands. (Turned dynamic, it keeps its velocity.)
    if (e.kinematic) b.setInterpolationWorldTransform(b.getWorldTransform());
    const int group = e.solid ? (e.kinematic ? kKinematicBit : kDynamicBit) : 0;
    const int mask = e.solid ? (kBodyBits | kSolidRayBit | kAnyRayBit) : 0;
    if (e.version == 0) {
        // New to the world: start from the transform, at rest relative to it,
        // so a kinematic body does not get the velocity of a jump from the origin.
        const btTransform pose = poseOf(root->transform().position(), root->transform().rotation()) *
                                 btTransform(btQuaternion::getIdentity(), toBt(e.com));
        if (finite(pose)) {
            b.setWorldTransform(pose);
            b.setInterpolationWorldTransform(pose);
        }
        e.version = root->transform().version();
    }
    world->addRigidBody(&b, group, mask);
    // A dynamic body at rest (a cone, a street light) sleeps until something
    // meets it or game code moves or pushes it (pushBodies wakes it then);
    // a kinematic one is moved by game code and stays awake.
    b.forceActivationState(e.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    e.inWorld = true;
    e.shapeDirty = false;
    for (ColliderEntry* m : e.members)
        if (GameObject* o = m->object.get()) m->version = o->transform().version();
    if (wasKinematic != e.kinematic) {
        // Riding triggers change filter group with the body's kind.
        for (auto& c : colliders)
            if (!c->dead && c->owner == &e && c->state == ColliderEntry::State::Standalone) {
                detach(*c);
                dirtyColliders.push_back(c->collider.handle());
            }
    }
    ++stats.shapesBuilt;
}

void PhysicsWorld::Impl::syncStructure() {
    for (int guard = 0; guard < 64 && (!dirtyBodies.empty() || !dirtyColliders.empty() || anyShapeDirty()); ++guard) {
        std::vector<Handle> batch;
        batch.swap(dirtyBodies);
        for (Handle h : batch) reconcileBody(h);
        batch.clear();
        batch.swap(dirtyColliders);
        for (Handle h : batch) reconcileCollider(h);
        for (std::size_t i = 0; i < bodies.size(); ++i)
            if (!bodies[i]->dead && bodies[i]->wanted && bodies[i]->shapeDirty) rebuildBody(*bodies[i]);
    }
    if (anyDead) {
        anyDead = false;
        std::erase_if(colliders, [](const std::unique_ptr<ColliderEntry>& c) { return c->dead; });
        std::erase_if(bodies, [](const std::unique_ptr<BodyEntry>& b) { return b->dead; });
        std::erase_if(objectSerials, [](const auto& kv) {
            return HandleTable::get().find(Handle{std::uint32_t(kv.first >> 32), std::uint32_t(kv.first)}) == nullptr;
        });
    }
}

bool PhysicsWorld::Impl::anyShapeDirty() const {
    for (const auto& b : bodies)
        if (!b->dead && b->wanted && b->shapeDirty) return true;
    return false;
}

}  // namespace blinker
