#include "platform/vehicle/CarRecovery.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"

namespace blinker {

namespace {

constexpr float UpsideDown = 0.3f;  // the car's up axis this little skyward: on its side or roof
constexpr float Upright = 0.9f;
constexpr float LongestDrop = 200.0f;  // m below the last good place: lost, whatever lies below

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// A heading about the vertical only.
glm::quat yawOnly(const glm::vec3& direction) {
    glm::vec3 flat(direction.x, 0.0f, direction.z);
    const float length = glm::length(flat);
    if (!(length > 1e-4f))
        flat = glm::vec3(0, 0, 1);
    else
        flat /= length;
    return glm::angleAxis(std::atan2(flat.x, flat.z), glm::vec3(0, 1, 0));
}

}  // namespace

void CarRecovery::reflect(Reflect<CarRecovery, ClassInfo>& r) {
    r.method("recover", &CarRecovery::recover);
    r.field("fallDepth", &CarRecovery::fallDepth).field("upsideDownTime", &CarRecovery::upsideDownTime);
}

CarRecovery::Place CarRecovery::here() const {
    Place p;
    p.position = transform().position();
    // Facing the way the car was going, or its nose when it hardly moved.
    glm::vec3 heading = transform().forward();
    if (const Rigidbody* body = getComponent<Rigidbody>()) {
        const glm::vec3 v = body->velocity();
        if (finite(v) && glm::length(glm::vec3(v.x, 0.0f, v.z)) > 3.0f) heading = glm::dot(v, heading) >= 0.0f ? v : -v;
    }
    p.rotation = yawOnly(heading);
    return p;
}

bool CarRecovery::onGoodRoad() const {
    const CarController* car = getComponent<CarController>();
    if (!car || car->wheels().empty() || transform().up().y < Upright) return false;
    for (const Wheel& w : car->wheels())
        if (!w.grounded() || w.surface() == Surface::Grass || w.surface() == Surface::Dirt) return false;
    return finite(transform().position());
}

void CarRecovery::Start() {
    // Until it has driven anywhere, the car goes back to where it started.
    latest_ = back_ = here();
    latest_.rotation = back_.rotation = yawOnly(transform().forward());
}

void CarRecovery::FixedUpdate() {
    const float dt = time().fixedDeltaTime();
    if (!(dt > 0.0f)) return;
    const glm::vec3 at = transform().position();
    // Well below the road and nothing under it to land on: it has left the world.
    // (A drop onto lower ground is no fall; a very long one is, whatever lies below.)
    const float below = latest_.position.y - at.y;
    bool fell = !finite(at) || below > LongestDrop;
    if (!fell && below > std::max(fallDepth, 0.5f)) {
        Scene* sc = scene();
        fell = !sc || !PhysicsWorld::of(*sc).raycast(at, glm::vec3(0, -1, 0), LongestDrop).has_value();
    }
    upsideDown_ = transform().up().y < UpsideDown ? upsideDown_ + dt : 0.0f;
    if (fell || upsideDown_ >= upsideDownTime) {
        recover();
        return;
    }
    sinceSample_ += dt;
    if (sinceSample_ >= sampleInterval && onGoodRoad()) {
        sinceSample_ = 0.0f;
        back_ = latest_;
        latest_ = here();
    }
}

void CarRecovery::recover() {
    const Place to = back_;
    transform().setPositionAndRotation(to.position + glm::vec3(0.0f, 0.05f, 0.0f), to.rotation);
    if (Rigidbody* body = getComponent<Rigidbody>()) {
        body->setVelocity(glm::vec3(0.0f));
        body->setAngularVelocity(glm::vec3(0.0f));
    }
    if (CarController* car = getComponent<CarController>()) car->setSpeed(0.0f);
    // It starts again from here: the place it was put on is good until it drives on.
    latest_ = to;
    upsideDown_ = 0.0f;
    sinceSample_ = 0.0f;
    ++recoveries_;
}

}  // namespace blinker
