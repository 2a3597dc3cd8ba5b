// Each step's traffic with Bullet: what game code changed since the last step
// (moved boxes, new masses, velocities and forces) goes in before the step, and
// the bodies' poses and velocities come back out after it.
#include <utility>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace blinker {

using namespace physics;

// Keeps separate boxes that ride on a dynamic body as awake as that body. Static boxes and those
// on kinematic bodies are left alone.
void PhysicsWorld::Impl::sleepRiders() {
    for (auto& owned : colliders) {
        ColliderEntry& e = *owned;
        if (e.dead || e.state != ColliderEntry::State::Standalone || !e.owner || !e.bullet || e.owner->dead ||
            !e.owner->body || e.owner->kinematic)
            continue;
        // Bullet skips pairs in which both sides are inactive. A box that stays awake with its
        // moving body keeps its overlaps current, and one asleep with it costs nothing.
        const int wanted = e.owner->body->isActive() ? DISABLE_DEACTIVATION : ISLAND_SLEEPING;
        // The plain setter in Bullet will not leave DISABLE_DEACTIVATION, so the state has to be
        // forced.
        if (e.bullet->getActivationState() != wanted) e.bullet->forceActivationState(wanted);
    }
}

// Looks for what game code changed and sorts it by cost. A box that only moved gets its new pose
// right here; anything that alters shape, owner or trigger state is queued or marked dirty for a
// rebuild. Members of a compound are checked in the second loop, through their body.
void PhysicsWorld::Impl::detectChanges() {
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
        // An unchanged version means the transform was not touched, which ends the work for most
        // still boxes before the owner and scale lookups.
        if (version == e.version) continue;
        // A new owner or scale cannot be expressed as a pose, so the box is queued instead of
        // moved.
        if (ownerOf(*o) != e.owner || o->transform().lossyScale() != e.scale) {
            dirtyColliders.push_back(c->handle());
            continue;
        }
        const btTransform pose = boxPose(*c);
        if (!finite(pose)) {
            Log::get().setupFault(
                "physics.box-pose." + std::to_string(keyOf(c->handle())),
                "BoxCollider on " + nameOf(o) + " was moved to a non-finite pose; it stays where it was");
            // Noting the version even after a refusal means the same bad pose is not examined
            // again until the transform changes once more.
            e.version = version;
            continue;
        }
        e.bullet->setWorldTransform(pose);
        // Moving the object does not move its bounds in the broadphase; without this, overlaps
        // would be sought at the old place.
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
        // Both changes affect how the body is built, so the finer checks below are skipped. A
        // non-finite centre of mass is ignored and the old one stays in use.
        if (rb->isKinematic_ != e.kinematic || (finite(rb->centerOfMass_) && rb->centerOfMass_ != e.com)) {
            e.shapeDirty = true;
            continue;
        }
        if (!e.kinematic) {
            // A new mass needs new inertia from the same shape, then a fresh world-space tensor.
            // Gravity is applied again because Bullet stores it as a force, already multiplied by
            // the old mass.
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
        // Only says that something moved. Whether the shape is affected is decided by comparing
        // parts at the end.
        bool moved = root->transform().version() != e.version;
        for (ColliderEntry* m : e.members) {
            BoxCollider* c = m->collider.get();
            GameObject* o = m->object.get();
            if (!c || !o || c->isTrigger() != m->trigger || c->center() != m->center || c->size() != m->size) {
                dirtyColliders.push_back(m->collider.handle());
                continue;
            }
            // Boxes on the root share its transform, which was compared just above. A moved box on
            // a child may also have been reparented, so its owner is looked up again.
            if (o != root && o->transform().version() != m->version) {
                moved = true;
                if (ownerOf(*o) != &e) dirtyColliders.push_back(c->handle());
            }
        }
        // Moving the whole body changes versions but not where its boxes sit relative to it.
        // Comparing the parts avoids a rebuild for every teleport, and they are only worked out
        // when something moved.
        if (moved && !sameParts(partsOf(e, *root, e.com), e.parts)) e.shapeDirty = true;
    }
}

// The order matters: wake the body, place it, set its velocity, add forces and impulses, apply
// drag, then save the velocities for the contact events.
void PhysicsWorld::Impl::pushBodies(float dt) {
    for (auto& owned : bodies) {
        BodyEntry& e = *owned;
        e.moved = false;
        if (e.dead || !e.inWorld) continue;
        Rigidbody* rb = e.rigidbody.get();
        GameObject* root = e.object.get();
        if (!rb || !root) continue;
        btRigidBody& b = *e.body;
        // Bullet puts a body's origin at its centre of mass. With com (0, 1, 0), an unrotated
        // object at (5, 0, 0) has its body at (5, 1, 0).
        const btTransform toBody(btQuaternion::getIdentity(), toBt(e.com));
        Transform& t = root->transform();
        // pullBodies noted the version after its own write, so a difference means other code has
        // moved the object since.
        const bool teleported = t.version() != e.version;
        const auto pushed = [](const Rigidbody::Pending& p) {
            return p.force != glm::vec3(0.0f) || p.acceleration != glm::vec3(0.0f) || p.impulse != glm::vec3(0.0f) ||
                   p.velocityChange != glm::vec3(0.0f);
        };
        // Bullet does not move a sleeping body, so any new input has to wake it first. Comparing
        // the velocities with the values last seen also catches writes that did not raise a flag.
        if (!e.kinematic && (teleported || rb->movePosition_ || rb->moveRotation_ || rb->velocitySet_ ||
                             rb->angularVelocitySet_ || rb->velocity_ != e.velocitySeen ||
                             rb->angularVelocity_ != e.angularSeen || pushed(rb->linear_) || pushed(rb->angular_)))
            b.activate(true);
        if (rb->movePosition_ || rb->moveRotation_ || teleported) {
            // A requested move wins over the transform, and the part not requested comes from the
            // transform.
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
            // A requested move is not in the transform yet, so pullBodies must write it back even
            // for a kinematic body. After a plain teleport the transform already holds the pose.
            e.moved = rb->movePosition_ || rb->moveRotation_;
            rb->movePosition_.reset();
            rb->moveRotation_.reset();
            e.version = t.version();
        }
        // The pose pullBodies falls back to if the step ends in a non-finite state.
        e.prePose = b.getWorldTransform();

        // Taken and cleared in one go, so each request acts for one step. Kinematic bodies discard
        // theirs here instead of saving them up.
        const Rigidbody::Pending linear = std::exchange(rb->linear_, {});
        const Rigidbody::Pending angular = std::exchange(rb->angular_, {});
        if (!e.kinematic) {
            // A non-finite request is replaced by the velocity Bullet already has, so the bad
            // number does not linger in the component.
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
            // Acceleration is turned into force through the mass: 3 m/s² on 2 kg is 6 N. Bullet
            // integrates it during the step, while impulses and velocity changes act at once.
            b.applyCentralForce(toBt(linear.force + linear.acceleration * e.mass));
            b.applyCentralImpulse(toBt(linear.impulse));
            b.setLinearVelocity(b.getLinearVelocity() + toBt(linear.velocityChange));
            b.applyTorque(toBt(angular.force));
            b.applyTorqueImpulse(toBt(angular.impulse));
            // Angular acceleration skips the inertia and goes straight into the velocity: 10
            // rad/s² over 0.02 s adds 0.2 rad/s.
            b.setAngularVelocity(b.getAngularVelocity() + toBt(angular.velocityChange + angular.acceleration * dt));

            const float linearDrag = std::isfinite(rb->drag_) && rb->drag_ > 0 ? rb->drag_ : 0.0f;
            const float angularDrag = std::isfinite(rb->angularDrag_) && rb->angularDrag_ > 0 ? rb->angularDrag_ : 0.0f;
            // Dividing by 1 + drag * dt slows the body but can never reverse it, however large the
            // drag. Drag 1 at 0.02 s keeps 1 / 1.02, about 98 percent. Negative or non-finite drag
            // counts as none.
            b.setLinearVelocity(b.getLinearVelocity() * (1.0f / (1.0f + linearDrag * dt)));
            b.setAngularVelocity(b.getAngularVelocity() * (1.0f / (1.0f + angularDrag * dt)));

            // Saved before the solver changes them, so pointVelocity can tell how fast the two
            // sides were closing.
            e.contactLinear = b.getLinearVelocity();
            e.contactAngular = b.getAngularVelocity();
            e.contactOrigin = b.getWorldTransform().getOrigin();
        }
        rb->velocitySet_ = false;
        rb->angularVelocitySet_ = false;
    }
}

void PhysicsWorld::Impl::pullBodies() {
    for (auto& owned : bodies) {
        BodyEntry& e = *owned;
        if (e.dead || !e.inWorld) continue;
        Rigidbody* rb = e.rigidbody.get();
        GameObject* root = e.object.get();
        if (!rb || !root) continue;
        btRigidBody& b = *e.body;
        // Bullet works out a kinematic body's velocity from its move during the step, so it can
        // only be read afterwards.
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
                // Both transforms go back together, and the velocities are zeroed so that the bad
                // state does not carry into the next step.
                b.setWorldTransform(e.prePose);
                b.setInterpolationWorldTransform(e.prePose);
                b.setLinearVelocity(btVector3(0, 0, 0));
                b.setAngularVelocity(btVector3(0, 0, 0));
            }
            // Undoes the centre-of-mass shift: a body at (5, 1, 0) with com (0, 1, 0) and no
            // rotation puts its object at (5, 0, 0).
            const btTransform object = b.getWorldTransform() * btTransform(btQuaternion::getIdentity(), toBt(-e.com));
            root->transform().setPositionAndRotation(toGlm(object.getOrigin()), toGlm(object.getRotation()));
            ++stats.bodiesPulled;
        }
        // Must follow the write above. Otherwise the next step would take this pose for a teleport
        // by game code and push it straight back.
        e.version = root->transform().version();
        for (ColliderEntry* m : e.members)
            if (GameObject* o = m->object.get()) m->version = o->transform().version();
        rb->velocity_ = toGlm(b.getLinearVelocity());
        rb->angularVelocity_ = toGlm(b.getAngularVelocity());
        // Remembering what was handed out lets the next step tell a velocity changed by game code
        // from one that is merely Bullet's own result.
        e.velocitySeen = rb->velocity_;
        e.angularSeen = rb->angularVelocity_;
    }
}

}  // namespace blinker
