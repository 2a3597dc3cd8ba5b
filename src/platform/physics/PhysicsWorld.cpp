#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace blinker {

using namespace physics;

constexpr int kContactPool = 512;

PhysicsWorld::Impl::Impl() {
    // Bullet's default pools (4096 contacts and pair algorithms) take 4.5 MB per world, written
    // at once; a level touches a few hundred, and a full pool spills to the heap.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kContactPool;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kContactPool;
    config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    world->setGravity(toBt(gravity));
    // Static boxes sleep and are re-boxed only when they move.
    world->setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& c : colliders)
        if (c->bullet) world->removeCollisionObject(c->bullet.get());
    for (auto& b : bodies)
        if (b->inWorld) world->removeRigidBody(b->body.get());
}

std::uint64_t PhysicsWorld::Impl::serialOf(GameObject& o) {
    auto [it, added] = objectSerials.try_emplace(keyOf(o.handle()), nextSerial);
    if (added) ++nextSerial;
    return it->second;
}

PhysicsWorld::PhysicsWorld(Scene&) : impl_(std::make_unique<Impl>()) {}

// Set before the members are destroyed; a deliver call further up the stack sees it and stops.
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

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(const glm::vec3& gravity) {
    if (!finite(gravity)) {
        Log::get().error("gravity refused, it must be finite");
        return;
    }
    // Bodies ignore the Bullet world's gravity, so they take this value over when detectChanges
    // next compares it with theirs.
    impl_->gravity = gravity;
    impl_->world->setGravity(toBt(gravity));
}

std::uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

const PhysicsWorld::Stats& PhysicsWorld::stats() const { return impl_->stats; }

// Objects are numbered when first heard of, so the one enabled first hears first.
void PhysicsWorld::colliderChanged(BoxCollider& collider) {
    impl_->serialOf(collider.gameObject());
    // Only queued: Bullet is not touched here, so several changes before the next step or query
    // are settled together.
    impl_->dirtyColliders.push_back(collider.handle());
}

void PhysicsWorld::bodyChanged(Rigidbody& rigidbody) {
    impl_->serialOf(rigidbody.gameObject());
    impl_->dirtyBodies.push_back(rigidbody.handle());
}

}  // namespace blinker
