/*
 * Holds what game code asks of a body until the physics step uses it; no Bullet call is made here.
 * Values are checked first, and a refused one is logged and leaves the stored state as it was.
 * Forces and torques add up in linear_ and angular_, while velocities and target poses simply
 * replace the earlier ones. PhysicsWorld, a friend class, reads these members directly, so the
 * setters do not notify it. Only the enable, disable and destroy hooks do.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"

namespace blinker {

namespace {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void Rigidbody::reflect(Reflect<Rigidbody, ClassInfo>& r) {
    r.field("mass", &Rigidbody::mass_);
    r.field("drag", &Rigidbody::drag_);
    r.field("angularDrag", &Rigidbody::angularDrag_);
    r.field("useGravity", &Rigidbody::useGravity_);
    r.field("isKinematic", &Rigidbody::isKinematic_);
    r.field("velocity", &Rigidbody::velocity_);
    r.field("angularVelocity", &Rigidbody::angularVelocity_);
}

void Rigidbody::setMass(float mass) {
    // The finite test is needed for NaN, which would pass the comparison: NaN <= 0 is false.
    if (!std::isfinite(mass) || mass <= 0) {
        Log::get().error("Rigidbody on \"" + gameObject().name() + "\": mass " + std::to_string(mass) +
                         " refused, it must be finite and > 0; keeping " + std::to_string(mass_));
        return;
    }
    mass_ = mass;
}

void Rigidbody::setDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0) {
        Log::get().error("Rigidbody on \"" + gameObject().name() + "\": drag " + std::to_string(drag) +
                         " refused, it must be finite and >= 0");
        return;
    }
    drag_ = drag;
}

void Rigidbody::setAngularDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0) {
        Log::get().error("Rigidbody on \"" + gameObject().name() + "\": angular drag " + std::to_string(drag) +
                         " refused, it must be finite and >= 0");
        return;
    }
    angularDrag_ = drag;
}

void Rigidbody::setCenterOfMass(const glm::vec3& offset) {
    if (!finite(offset)) {
        Log::get().error("Rigidbody on \"" + gameObject().name() + "\": centre of mass refused, it must be finite");
        return;
    }
    centerOfMass_ = offset;
}

void Rigidbody::setVelocity(const glm::vec3& velocity) {
    if (!finite(velocity)) {
        Log::get().error("Rigidbody on \"" + gameObject().name() + "\": velocity refused, it must be finite");
        return;
    }
    velocity_ = velocity;
    // Set only after the check, so a refused velocity raises no flag and leaves the last one
    // standing.
    velocitySet_ = true;
}

void Rigidbody::setAngularVelocity(const glm::vec3& velocity) {
    if (!finite(velocity)) {
        Log::get().error("Rigidbody on \"" + gameObject().name() + "\": angular velocity refused, it must be finite");
        return;
    }
    angularVelocity_ = velocity;
    angularVelocitySet_ = true;
}

namespace {

// Adds the value to the one sum its mode selects, so calls between steps accumulate: forces of 10
// and 5 along x leave 15. The sums stay apart because mass and step length count differently for
// each mode. False means nothing was added.
bool addTo(Rigidbody& rb, const char* what, const glm::vec3& value, ForceMode mode, glm::vec3& force,
           glm::vec3& acceleration, glm::vec3& impulse, glm::vec3& velocityChange) {
    if (!finite(value)) {
        Log::get().error("Rigidbody on \"" + rb.gameObject().name() + "\": " + what + " refused, it must be finite");
        return false;
    }
    switch (mode) {
        case ForceMode::Force:
            force += value;
            break;
        case ForceMode::Acceleration:
            acceleration += value;
            break;
        case ForceMode::Impulse:
            impulse += value;
            break;
        case ForceMode::VelocityChange:
            velocityChange += value;
            break;
    }
    return true;
}

}  // namespace

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
    addTo(*this, "force", force, mode, linear_.force, linear_.acceleration, linear_.impulse, linear_.velocityChange);
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
    addTo(*this, "torque", torque, mode, angular_.force, angular_.acceleration, angular_.impulse,
          angular_.velocityChange);
}

void Rigidbody::addForceAtPosition(const glm::vec3& force, const glm::vec3& point, ForceMode mode) {
    // Checked before anything is added, so a bad point does not leave a push without its turn.
    if (!finite(point)) {
        Log::get().error("Rigidbody on \"" + gameObject().name() + "\": force position refused, it must be finite");
        return;
    }
    if (!addTo(*this, "force", force, mode, linear_.force, linear_.acceleration, linear_.impulse,
               linear_.velocityChange))
        return;
    // The off-centre part turns the body about its centre of mass.
    const glm::vec3 centre = transform().position() + transform().rotation() * centerOfMass_;
    // The lever arm crossed with the force: 10 along y applied 1 along x from the centre gives a
    // torque of 10 about z. A push through the centre gives zero.
    addTo(*this, "torque", glm::cross(point - centre, force), mode, angular_.force, angular_.acceleration,
          angular_.impulse, angular_.velocityChange);
}

void Rigidbody::movePosition(const glm::vec3& position) {
    if (!finite(position)) {
        Log::get().error("Rigidbody on \"" + gameObject().name() + "\": move position refused, it must be finite");
        return;
    }
    // Overwrites, so the last call before a step wins.
    movePosition_ = position;
}

void Rigidbody::moveRotation(const glm::quat& rotation) {
    const float n = glm::length(rotation);
    // One test covers all four components, since a NaN or infinity in any makes the length
    // non-finite. The lower bound keeps the division below from blowing up.
    if (!std::isfinite(n) || n < 1e-6f) {
        Log::get().error("Rigidbody on \"" + gameObject().name() +
                         "\": move rotation refused, it must be a finite, non-zero quaternion");
        return;
    }
    moveRotation_ = rotation / n;
}

// Uses find, not of, so a body being disabled or destroyed never creates a world just to report to
// it.
void Rigidbody::changed() {
    if (Scene* s = scene())
        if (PhysicsWorld* world = PhysicsWorld::find(*s)) world->bodyChanged(*this);
}

void Rigidbody::OnEnable() {
    if (Scene* s = scene()) PhysicsWorld::of(*s).bodyChanged(*this);
}

void Rigidbody::OnDisable() {
    changed();
    // Switching off the component alone leaves the object active, and its pairs are then not
    // forgotten here.
    if (!gameObject().activeInHierarchy())
        if (Scene* s = scene())
            if (PhysicsWorld* world = PhysicsWorld::find(*s)) world->forgetObject(gameObject());
}

void Rigidbody::OnDestroy() {
    // Set before changed(), so the flag is already true when the world is told.
    gone_ = true;
    changed();
}

}  // namespace blinker
