#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace blinker {

namespace {

// Collision filter bits. Bullet's default ray (group DefaultFilter) is what the
// vehicle's wheel casts use, so triggers leave that bit out of their mask and
// wheels never stand on a trigger zone.
constexpr int kSolidRayBit = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticBit = btBroadphaseProxy::StaticFilter;
constexpr int kKinematicBit = btBroadphaseProxy::KinematicFilter;
constexpr int kDynamicBit = 1 << 6;
constexpr int kAnyRayBit = 1 << 7;  // queries that see triggers too
constexpr int kBodyBits = kStaticBit | kKinematicBit | kDynamicBit;

// Marks on the Bullet objects this world made, so foreign ones are told apart.
constexpr int kColliderTag = 0x42580001;
constexpr int kBodyTag = 0x42580002;

// Boxes this close count as touching: resting contacts hover around zero.
constexpr float kTouchSlop = 0.005f;
constexpr float kDefaultHalfExtent = 0.05f;
constexpr float kMinHalfExtent = 1e-5f;
constexpr float kMaxHalfExtent = 1e5f;
constexpr float kMaxRayLength = 1e6f;
constexpr float kBoxMargin = 0.04f;

btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    const btQuaternion q = t.getRotation();
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.x()) &&
           std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

std::uint64_t keyOf(Handle h) { return (std::uint64_t(h.index) << 32) | h.generation; }

std::string nameOf(const GameObject* o) { return o ? "\"" + o->name() + "\"" : "(gone)"; }

btTransform poseOf(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(toBt(glm::normalize(rotation)), toBt(position));
}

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

struct BodyEntry;

struct ColliderEntry {
    enum class State { Out, Standalone, Member };
    Ref<BoxCollider> collider;
    Ref<GameObject> object;
    std::uint64_t serial = 0;  ///< the object's
    std::uint64_t order = 0;   ///< this entry's registration
    State state = State::Out;
    BodyEntry* owner = nullptr;
    bool trigger = false;
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};
    glm::vec3 scale{0.0f};
    std::uint64_t version = 0;  ///< the object's transform version when last pushed
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<btCollisionObject> bullet;
    bool dead = false;
};

struct ShapePart {
    btTransform local;
    btVector3 half;
};

struct BodyEntry {
    Ref<Rigidbody> rigidbody;
    Ref<GameObject> object;
    std::uint64_t serial = 0;
    std::uint64_t order = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<ShapePart> parts;
    std::vector<ColliderEntry*> members;  ///< in compound child order once built
    bool wanted = false;                  ///< the component is active and enabled
    bool inWorld = false;
    bool shapeDirty = true;
    bool solid = false;
    float mass = 1.0f;
    bool kinematic = false;
    bool useGravity = true;
    glm::vec3 gravity{0.0f};
    glm::vec3 com{0.0f};
    std::uint64_t version = 0;  ///< the object's transform version when last synced
    glm::vec3 velocitySeen{0.0f};
    glm::vec3 angularSeen{0.0f};
    bool moved = false;  ///< movePosition/moveRotation applied this step
    btTransform prePose = btTransform::getIdentity();
    // Velocities as the contact met them: before the step for dynamic bodies,
    // the step's own for kinematic ones.
    btVector3 contactLinear{0, 0, 0};
    btVector3 contactAngular{0, 0, 0};
    btVector3 contactOrigin{0, 0, 0};
    bool dead = false;
};

/// One side of a contact, as events see it.
struct Side {
    GameObject* object = nullptr;
    std::uint64_t serial = 0;
    BodyEntry* body = nullptr;
    bool trigger = false;
    bool dynamic = false;
};

struct Event {
    enum class Kind { Trigger, Collision };
    Kind kind = Kind::Trigger;
    TriggerPhase phase = TriggerPhase::Enter;
    Ref<GameObject> a;
    Ref<GameObject> b;
    glm::vec3 relativeVelocity{0.0f};  ///< as a sees it: b's velocity minus a's
    glm::vec3 point{0.0f};
};

// Delivery touches nothing of the world: a callback may unload the scene, and
// with it the world. `alive` says whether the world still exists.
bool deliverTo(const Event& e, bool toA, const std::shared_ptr<bool>& alive) {
    const Ref<GameObject>& to = toA ? e.a : e.b;
    const Ref<GameObject>& other = toA ? e.b : e.a;
    GameObject* receiver = to.get();
    if (!receiver) return true;
    const std::size_t count = receiver->components().size();
    for (std::size_t i = 0; i < count; ++i) {
        receiver = to.get();
        GameObject* o = other.get();
        if (!receiver || !o || receiver->destroyed() || o->destroyed() || !receiver->activeInHierarchy()) return true;
        if (i >= receiver->components().size()) return true;
        Component* c = receiver->components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (e.kind == Event::Kind::Collision) {
            const Collision collision{*o, toA ? e.relativeVelocity : -e.relativeVelocity, e.point};
            c->OnCollisionEnter(collision);
        } else if (e.phase == TriggerPhase::Enter) {
            c->OnTriggerEnter(*o);
        } else if (e.phase == TriggerPhase::Stay) {
            c->OnTriggerStay(*o);
        } else {
            c->OnTriggerExit(*o);
        }
        if (!*alive) return false;
    }
    return true;
}

void deliver(const std::vector<Event>& events, const std::shared_ptr<bool>& alive) {
    for (const Event& e : events) {
        if (!deliverTo(e, true, alive)) return;
        if (!deliverTo(e, false, alive)) return;
    }
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    int part = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // For a compound the shape info names the child box that was hit.
        part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
};

}  // namespace

constexpr int kContactPool = 512;

struct PhysicsWorld::Impl {
    Impl() {
        // Bullet's default pools (4096 contacts and pair algorithms) take 4.5 MB per world, written
        // at once; a level touches a few hundred, and a full pool spills to the heap.
        btDefaultCollisionConstructionInfo pools;
        pools.m_defaultMaxPersistentManifoldPoolSize = kContactPool;
        pools.m_defaultMaxCollisionAlgorithmPoolSize = kContactPool;
        config = std::make_unique<btDefaultCollisionConfiguration>(pools);
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        broadphase = std::make_unique<btDbvtBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        world =
            std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
        world->setGravity(toBt(gravity));
        // Static boxes sleep and are re-boxed only when they move.
        world->setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        for (auto& c : colliders)
            if (c->bullet) world->removeCollisionObject(c->bullet.get());
        for (auto& b : bodies)
            if (b->inWorld) world->removeRigidBody(b->body.get());
    }

    using PairKey = std::pair<std::uint64_t, std::uint64_t>;
    struct Pair {
        Ref<GameObject> a, b;
        float depth = 0;
        glm::vec3 point{0.0f};
        glm::vec3 relativeVelocity{0.0f};
    };
    struct Hold {
        Ref<GameObject> a, b;
        int steps = 0;
    };

    std::uint64_t serialOf(GameObject& o) {
        auto [it, added] = objectSerials.try_emplace(keyOf(o.handle()), nextSerial);
        if (added) ++nextSerial;
        return it->second;
    }

    BodyEntry* bodyEntry(const Rigidbody& rb) {
        auto it = bodyIndex.find(keyOf(rb.handle()));
        return it == bodyIndex.end() ? nullptr : it->second;
    }

    /// The body a box on `o` belongs to: the nearest active Rigidbody up the tree.
    BodyEntry* ownerOf(GameObject& o) {
        for (GameObject* p = &o; p; p = p->parent())
            if (Rigidbody* rb = firstBodyOn(*p)) {
                BodyEntry* e = bodyEntry(*rb);
                if (!e || !e->wanted) e = reconcileBody(rb->handle());
                return e && e->wanted ? e : nullptr;
            }
        return nullptr;
    }

    void markSubtree(GameObject& root) {
        std::vector<GameObject*> todo{&root};
        while (!todo.empty()) {
            GameObject* o = todo.back();
            todo.pop_back();
            for (BoxCollider* c : o->getComponents<BoxCollider>()) dirtyColliders.push_back(c->handle());
            for (GameObject* child : o->children()) todo.push_back(child);
        }
    }

    // ---- structure ------------------------------------------------------

    BodyEntry* reconcileBody(Handle h) {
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

    /// The body leaves the world; its boxes look for a new home.
    void takeOut(BodyEntry& e) {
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

    void dropBody(BodyEntry& e) {
        takeOut(e);
        e.dead = true;
        bodyIndex.erase(keyOf(e.rigidbody.handle()));
        anyDead = true;
    }

    void detach(ColliderEntry& c) {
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

    void dropCollider(ColliderEntry& c) {
        detach(c);
        c.dead = true;
        colliderIndex.erase(keyOf(c.collider.handle()));
        anyDead = true;
    }

    void reconcileCollider(Handle h) {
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

    btTransform boxPose(const BoxCollider& c) const {
        const Transform& t = c.transform();
        return poseOf(t.transformPoint(c.center()), t.rotation());
    }

    void makeStandalone(ColliderEntry& e, BoxCollider& c, const btVector3& half) {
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

    /// Where each member box sits in the body's frame.
    std::vector<ShapePart> partsOf(BodyEntry& e, GameObject& root, const glm::vec3& com) {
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

    static bool sameParts(const std::vector<ShapePart>& a, const std::vector<ShapePart>& b) {
        if (a.size() != b.size()) return false;
        constexpr float eps = 1e-5f;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if ((a[i].half - b[i].half).length2() > eps * eps) return false;
            if ((a[i].local.getOrigin() - b[i].local.getOrigin()).length2() > eps * eps) return false;
            if (std::abs(std::abs(a[i].local.getRotation().dot(b[i].local.getRotation())) - 1.0f) > eps) return false;
        }
        return true;
    }

    float validMass(BodyEntry& e, const Rigidbody& rb) {
        if (std::isfinite(rb.mass_) && rb.mass_ > 0) return rb.mass_;
        Log::get().setupFault("physics.mass." + std::to_string(keyOf(rb.handle())),
                              "Rigidbody on " + nameOf(&rb.gameObject()) + " has mass " + std::to_string(rb.mass_) +
                                  ", which must be finite and > 0; using " + std::to_string(e.mass));
        return e.mass;
    }

    void applyGravity(BodyEntry& e) {
        btRigidBody& b = *e.body;
        b.setGravity(e.useGravity && !e.kinematic ? toBt(gravity) : btVector3(0, 0, 0));
        e.gravity = gravity;
        b.activate(true);
    }

    void rebuildBody(BodyEntry& e) {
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

        int flags = b.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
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

    void syncStructure() {
        for (int guard = 0; guard < 64 && (!dirtyBodies.empty() || !dirtyColliders.empty() || anyShapeDirty());
             ++guard) {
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
                return HandleTable::get().find(Handle{std::uint32_t(kv.first >> 32), std::uint32_t(kv.first)}) ==
                       nullptr;
            });
        }
    }

    bool anyShapeDirty() const {
        for (const auto& b : bodies)
            if (!b->dead && b->wanted && b->shapeDirty) return true;
        return false;
    }

    // ---- per step -------------------------------------------------------

    /// A box riding on a dynamic body sleeps while its body sleeps, so a resting
    /// street light's trigger is not tested against the ground it stands on
    /// each step; anything awake that meets it is still tested, and wakes nothing.
    void sleepRiders() {
        for (auto& owned : colliders) {
            ColliderEntry& e = *owned;
            if (e.dead || e.state != ColliderEntry::State::Standalone || !e.owner || !e.bullet || e.owner->dead ||
                !e.owner->body || e.owner->kinematic)
                continue;
            const int wanted = e.owner->body->isActive() ? DISABLE_DEACTIVATION : ISLAND_SLEEPING;
            if (e.bullet->getActivationState() != wanted) e.bullet->forceActivationState(wanted);
        }
    }

    /// Finds what game code changed since the last step: moved boxes are pushed
    /// at once, anything that changes the structure is queued.
    void detectChanges() {
        // By index: looking up an owner may register a body (never a box) on the way.
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            ColliderEntry& e = *colliders[i];
            if (e.dead || e.state != ColliderEntry::State::Standalone) continue;  // members: their body looks
            // This runs for every static box every step: one handle lookup, then
            // the component and its object (which owns it, so is alive with it).
            BoxCollider* c = e.collider.get();
            if (!c) {
                dirtyColliders.push_back(e.collider.handle());
                continue;
            }
            if (c->isTrigger() != e.trigger || c->center() != e.center || c->size() != e.size) {
                dirtyColliders.push_back(c->handle());
                continue;
            }
            GameObject* o = &c->gameObject();
            const std::uint64_t version = o->transform().version();
            if (version == e.version) continue;
            if (ownerOf(*o) != e.owner || o->transform().lossyScale() != e.scale) {
                dirtyColliders.push_back(c->handle());
                continue;
            }
            const btTransform pose = boxPose(*c);
            if (!finite(pose)) {
                Log::get().setupFault(
                    "physics.box-pose." + std::to_string(keyOf(c->handle())),
                    "BoxCollider on " + nameOf(o) + " was moved to a non-finite pose; it stays where it was");
                e.version = version;
                continue;
            }
            e.bullet->setWorldTransform(pose);
            world->updateSingleAabb(e.bullet.get());
            e.version = version;
            ++stats.posesPushed;
        }
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            BodyEntry& e = *bodies[i];
            if (e.dead || !e.wanted) continue;
            Rigidbody* rb = e.rigidbody.get();
            GameObject* root = e.object.get();
            if (!rb || !root || rb->gone() || !rb->isActiveAndEnabled()) {
                dirtyBodies.push_back(e.rigidbody.handle());
                continue;
            }
            if (rb->isKinematic_ != e.kinematic || (finite(rb->centerOfMass_) && rb->centerOfMass_ != e.com)) {
                e.shapeDirty = true;
                continue;
            }
            if (!e.kinematic) {
                const float mass = validMass(e, *rb);
                if (mass != e.mass) {
                    e.mass = mass;
                    btVector3 inertia(0, 0, 0);
                    e.compound->calculateLocalInertia(mass, inertia);
                    e.body->setMassProps(mass, inertia);
                    e.body->updateInertiaTensor();
                    applyGravity(e);
                }
            }
            if (rb->useGravity_ != e.useGravity || gravity != e.gravity) {
                e.useGravity = rb->useGravity_;
                applyGravity(e);
            }
            bool moved = root->transform().version() != e.version;
            for (ColliderEntry* m : e.members) {
                BoxCollider* c = m->collider.get();
                GameObject* o = m->object.get();
                if (!c || !o || c->isTrigger() != m->trigger || c->center() != m->center || c->size() != m->size) {
                    dirtyColliders.push_back(m->collider.handle());
                    continue;
                }
                if (o != root && o->transform().version() != m->version) {
                    moved = true;
                    if (ownerOf(*o) != &e) dirtyColliders.push_back(c->handle());
                }
            }
            if (moved && !sameParts(partsOf(e, *root, e.com), e.parts)) e.shapeDirty = true;
        }
    }

    void pushBodies(float dt) {
        for (auto& owned : bodies) {
            BodyEntry& e = *owned;
            e.moved = false;
            if (e.dead || !e.inWorld) continue;
            Rigidbody* rb = e.rigidbody.get();
            GameObject* root = e.object.get();
            if (!rb || !root) continue;
            btRigidBody& b = *e.body;
            const btTransform toBody(btQuaternion::getIdentity(), toBt(e.com));
            Transform& t = root->transform();
            const bool teleported = t.version() != e.version;
            const auto pushed = [](const Rigidbody::Pending& p) {
                return p.force != glm::vec3(0.0f) || p.acceleration != glm::vec3(0.0f) ||
                       p.impulse != glm::vec3(0.0f) || p.velocityChange != glm::vec3(0.0f);
            };
            if (!e.kinematic && (teleported || rb->movePosition_ || rb->moveRotation_ || rb->velocitySet_ ||
                                 rb->angularVelocitySet_ || rb->velocity_ != e.velocitySeen ||
                                 rb->angularVelocity_ != e.angularSeen || pushed(rb->linear_) || pushed(rb->angular_)))
                b.activate(true);
            if (rb->movePosition_ || rb->moveRotation_ || teleported) {
                const glm::vec3 p = rb->movePosition_.value_or(t.position());
                const glm::quat q = rb->moveRotation_.value_or(t.rotation());
                const btTransform pose = poseOf(p, q) * toBody;
                if (finite(pose)) {
                    b.setWorldTransform(pose);
                    // A kinematic body keeps the old pose as its start, so Bullet
                    // gives it the velocity of the move and it pushes what it meets.
                    if (!e.kinematic) b.setInterpolationWorldTransform(pose);
                    ++stats.posesPushed;
                } else {
                    Log::get().setupFault(
                        "physics.body-pose." + std::to_string(keyOf(rb->handle())),
                        "Rigidbody on " + nameOf(root) + " was moved to a non-finite pose; it stays where it was");
                }
                e.moved = rb->movePosition_ || rb->moveRotation_;
                rb->movePosition_.reset();
                rb->moveRotation_.reset();
                e.version = t.version();
            }
            e.prePose = b.getWorldTransform();

            const Rigidbody::Pending linear = std::exchange(rb->linear_, {});
            const Rigidbody::Pending angular = std::exchange(rb->angular_, {});
            if (!e.kinematic) {
                if (rb->velocitySet_ || rb->velocity_ != e.velocitySeen) {
                    if (finite(rb->velocity_))
                        b.setLinearVelocity(toBt(rb->velocity_));
                    else
                        rb->velocity_ = toGlm(b.getLinearVelocity());
                }
                if (rb->angularVelocitySet_ || rb->angularVelocity_ != e.angularSeen) {
                    if (finite(rb->angularVelocity_))
                        b.setAngularVelocity(toBt(rb->angularVelocity_));
                    else
                        rb->angularVelocity_ = toGlm(b.getAngularVelocity());
                }
                b.applyCentralForce(toBt(linear.force + linear.acceleration * e.mass));
                b.applyCentralImpulse(toBt(linear.impulse));
                b.setLinearVelocity(b.getLinearVelocity() + toBt(linear.velocityChange));
                b.applyTorque(toBt(angular.force));
                b.applyTorqueImpulse(toBt(angular.impulse));
                b.setAngularVelocity(b.getAngularVelocity() + toBt(angular.velocityChange + angular.acceleration * dt));

                const float linearDrag = std::isfinite(rb->drag_) && rb->drag_ > 0 ? rb->drag_ : 0.0f;
                const float angularDrag =
                    std::isfinite(rb->angularDrag_) && rb->angularDrag_ > 0 ? rb->angularDrag_ : 0.0f;
                b.setLinearVelocity(b.getLinearVelocity() * (1.0f / (1.0f + linearDrag * dt)));
                b.setAngularVelocity(b.getAngularVelocity() * (1.0f / (1.0f + angularDrag * dt)));

                e.contactLinear = b.getLinearVelocity();
                e.contactAngular = b.getAngularVelocity();
                e.contactOrigin = b.getWorldTransform().getOrigin();
            }
            rb->velocitySet_ = false;
            rb->angularVelocitySet_ = false;
        }
    }

    void pullBodies() {
        for (auto& owned : bodies) {
            BodyEntry& e = *owned;
            if (e.dead || !e.inWorld) continue;
            Rigidbody* rb = e.rigidbody.get();
            GameObject* root = e.object.get();
            if (!rb || !root) continue;
            btRigidBody& b = *e.body;
            if (e.kinematic) {
                e.contactLinear = b.getLinearVelocity();
                e.contactAngular = b.getAngularVelocity();
                e.contactOrigin = b.getWorldTransform().getOrigin();
            }
            // A sleeping body has not moved: its transform already holds its pose.
            if ((!e.kinematic && b.isActive()) || e.moved) {
                if (!finite(b.getWorldTransform()) || !finite(toGlm(b.getLinearVelocity())) ||
                    !finite(toGlm(b.getAngularVelocity()))) {
                    Log::get().error("Rigidbody on " + nameOf(root) +
                                     " reached a non-finite state; it is put back where it was and stopped");
                    b.setWorldTransform(e.prePose);
                    b.setInterpolationWorldTransform(e.prePose);
                    b.setLinearVelocity(btVector3(0, 0, 0));
                    b.setAngularVelocity(btVector3(0, 0, 0));
                }
                const btTransform object =
                    b.getWorldTransform() * btTransform(btQuaternion::getIdentity(), toBt(-e.com));
                root->transform().setPositionAndRotation(toGlm(object.getOrigin()), toGlm(object.getRotation()));
                ++stats.bodiesPulled;
            }
            e.version = root->transform().version();
            for (ColliderEntry* m : e.members)
                if (GameObject* o = m->object.get()) m->version = o->transform().version();
            rb->velocity_ = toGlm(b.getLinearVelocity());
            rb->angularVelocity_ = toGlm(b.getAngularVelocity());
            e.velocitySeen = rb->velocity_;
            e.angularSeen = rb->angularVelocity_;
        }
    }

    bool sideOf(const btCollisionObject* o, Side& side) {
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
            side.body = c->owner;
            side.trigger = c->trigger;
            side.dynamic = false;
        } else {
            return false;
        }
        return side.object != nullptr;
    }

    static glm::vec3 pointVelocity(const Side& s, const btVector3& p) {
        if (!s.body) return glm::vec3(0.0f);
        const BodyEntry& b = *s.body;
        return toGlm(b.contactLinear + b.contactAngular.cross(p - b.contactOrigin));
    }

    /// Compares this step's contacts with the last step's and lists the events.
    std::vector<Event> gatherEvents() {
        std::map<PairKey, Pair> triggersNow;
        std::map<PairKey, Pair> collisionsNow;
        const int manifolds = dispatcher->getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            int best = -1;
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
            if (!a.body && !b.body) continue;
            if (a.serial == b.serial) continue;
            const btManifoldPoint& pt = m->getContactPoint(best);
            const btVector3 point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            if (a.serial > b.serial) std::swap(a, b);
            const PairKey key{a.serial, b.serial};
            if (a.trigger || b.trigger) {
                triggersNow.try_emplace(key, Pair{a.object, b.object});
            } else if (a.dynamic || b.dynamic) {
                auto [it, added] = collisionsNow.try_emplace(key, Pair{a.object, b.object});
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
            if (collisionPairs.count(key)) continue;
            Event e;
            e.kind = Event::Kind::Collision;
            e.a = pair.a;
            e.b = pair.b;
            e.relativeVelocity = pair.relativeVelocity;
            e.point = pair.point;
            events.push_back(e);
        }
        triggerPairs = std::move(triggersNow);
        collisionPairs = std::move(collisionsNow);

        // Held triggers, in the order they were asked for.
        std::vector<Hold> held;
        held.swap(holds);
        for (Hold& h : held) {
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

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    // Registration order throughout: it, not addresses or handle slots, decides
    // every order results depend on.
    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::unordered_map<std::uint64_t, ColliderEntry*> colliderIndex;
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::unordered_map<std::uint64_t, BodyEntry*> bodyIndex;
    std::vector<Handle> dirtyColliders;
    std::vector<Handle> dirtyBodies;
    std::unordered_map<std::uint64_t, std::uint64_t> objectSerials;
    std::uint64_t nextSerial = 1;
    std::uint64_t nextOrder = 1;
    bool anyDead = false;

    std::map<PairKey, Pair> triggerPairs;
    std::map<PairKey, Pair> collisionPairs;
    std::vector<Hold> holds;
    std::uint64_t steps = 0;
    Stats stats;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

PhysicsWorld::PhysicsWorld(Scene&) : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() { *impl_->alive = false; }

void PhysicsWorld::afterFixedUpdate(float step) {
    if (!std::isfinite(step) || step <= 0) {
        Log::get().setupFault("physics.step",
                              "physics step " + std::to_string(step) + " s refused; the world does not move");
        return;
    }
    Impl& w = *impl_;
    w.stats = Stats{};
    w.syncStructure();
    w.detectChanges();
    w.syncStructure();
    w.pushBodies(step);
    w.sleepRiders();
    w.world->stepSimulation(step, 0);
    ++w.steps;
    w.pullBodies();
    w.stats.bulletObjects = w.world->getNumCollisionObjects();
    const std::vector<Event> events = w.gatherEvents();
    const std::shared_ptr<bool> alive = w.alive;
    deliver(events, alive);  // nothing of the world may be touched after this
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return *impl_->world; }

btRigidBody* PhysicsWorld::bodyOf(Rigidbody& rigidbody) {
    impl_->syncStructure();
    BodyEntry* e = impl_->bodyEntry(rigidbody);
    return e && e->inWorld ? e->body.get() : nullptr;
}

BoxCollider* PhysicsWorld::colliderOf(const btCollisionObject& o, int part) {
    if (o.getUserIndex() == kColliderTag) return static_cast<const ColliderEntry*>(o.getUserPointer())->collider.get();
    if (o.getUserIndex() != kBodyTag) return nullptr;
    const auto* b = static_cast<const BodyEntry*>(o.getUserPointer());
    if (b->members.empty()) return nullptr;
    const std::size_t index = part < 0 ? 0 : std::size_t(part);
    return index < b->members.size() ? b->members[index]->collider.get() : nullptr;
}

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(const glm::vec3& gravity) {
    if (!finite(gravity)) {
        Log::get().error("gravity refused, it must be finite");
        return;
    }
    impl_->gravity = gravity;
    impl_->world->setGravity(toBt(gravity));
}

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                bool hitTriggers) {
    const float length = glm::length(direction);
    if (!finite(origin) || !std::isfinite(length) || length < 1e-9f || std::isnan(maxDistance) || maxDistance <= 0) {
        Log::get().error(
            "raycast refused: origin and direction must be finite, the direction non-zero and the distance > 0");
        return std::nullopt;
    }
    Impl& w = *impl_;
    w.syncStructure();
    const float distance = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + direction / length * distance);
    RayCallback callback(from, to);
    callback.m_collisionFilterGroup = hitTriggers ? kAnyRayBit : kSolidRayBit;
    callback.m_collisionFilterMask = kBodyBits;
    w.world->rayTest(from, to, callback);
    if (!callback.hasHit() || !callback.m_collisionObject) return std::nullopt;

    RaycastHit hit;
    const btCollisionObject* o = callback.m_collisionObject;
    if (o->getUserIndex() == kBodyTag) {
        auto* b = static_cast<BodyEntry*>(o->getUserPointer());
        hit.rigidbody = b->rigidbody.get();
        hit.object = b->object.get();
        if (callback.part >= 0 && std::size_t(callback.part) < b->members.size())
            if (GameObject* part = b->members[std::size_t(callback.part)]->object.get()) hit.object = part;
    } else if (o->getUserIndex() == kColliderTag) {
        auto* c = static_cast<ColliderEntry*>(o->getUserPointer());
        hit.object = c->object.get();
        hit.rigidbody = c->owner ? c->owner->rigidbody.get() : nullptr;
    } else {
        return std::nullopt;  // a foreign object: not one of the scene's boxes
    }
    if (!hit.object) return std::nullopt;
    hit.point = toGlm(callback.m_hitPointWorld);
    hit.normal = glm::normalize(toGlm(callback.m_hitNormalWorld));
    hit.distance = callback.m_closestHitFraction * distance;
    return hit;
}

void PhysicsWorld::sendTrigger(TriggerPhase phase, GameObject& a, GameObject& b) {
    if (&a == &b) {
        Log::get().error("sendTrigger refused: " + nameOf(&a) + " cannot touch itself");
        return;
    }
    Event e;
    e.phase = phase;
    e.a = &a;
    e.b = &b;
    const std::shared_ptr<bool> alive = impl_->alive;
    deliver({e}, alive);
}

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
    if (steps == 0) return;
    impl_->holds.push_back(Impl::Hold{&a, &b, steps});
}

std::uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

std::uint64_t PhysicsWorld::poseHash() const {
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i, bits >>= 8) hash = (hash ^ (bits & 0xffu)) * 1099511628211ull;
    };
    for (const auto& entry : impl_->bodies) {
        if (entry->dead || !entry->body) continue;
        const btTransform& pose = entry->body->getWorldTransform();
        const btQuaternion rotation = pose.getRotation();
        for (int i = 0; i < 3; ++i) mix(static_cast<float>(pose.getOrigin()[i]));
        mix(static_cast<float>(rotation.x()));
        mix(static_cast<float>(rotation.y()));
        mix(static_cast<float>(rotation.z()));
        mix(static_cast<float>(rotation.w()));
    }
    return hash;
}

const PhysicsWorld::Stats& PhysicsWorld::stats() const { return impl_->stats; }

// Objects are numbered when first heard of, so the one enabled first hears first.
void PhysicsWorld::colliderChanged(BoxCollider& collider) {
    impl_->serialOf(collider.gameObject());
    impl_->dirtyColliders.push_back(collider.handle());
}

void PhysicsWorld::bodyChanged(Rigidbody& rigidbody) {
    impl_->serialOf(rigidbody.gameObject());
    impl_->dirtyBodies.push_back(rigidbody.handle());
}

void PhysicsWorld::forgetObject(GameObject& object) {
    auto it = impl_->objectSerials.find(keyOf(object.handle()));
    if (it == impl_->objectSerials.end()) return;
    const std::uint64_t serial = it->second;
    auto involves = [serial](const auto& kv) { return kv.first.first == serial || kv.first.second == serial; };
    std::erase_if(impl_->triggerPairs, involves);
    std::erase_if(impl_->collisionPairs, involves);
}

}  // namespace blinker
