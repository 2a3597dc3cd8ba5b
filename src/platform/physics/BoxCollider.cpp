/*
 * Keeps a box's shape and trigger flag, and reports changes to the scene's PhysicsWorld. Setters
 * log and refuse bad values, keeping the old ones. OnEnable reaches the world through
 * PhysicsWorld::of; the other paths use find and do nothing when it returns null.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace blinker {

namespace {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string text(const glm::vec3& v) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%g, %g, %g)", v.x, v.y, v.z);
    return buffer;
}

}  // namespace

// Binds the members directly, not through the setters, which is why hasValidShape repeats their
// checks.
void BoxCollider::reflect(Reflect<BoxCollider, ClassInfo>& r) {
    r.field("center", &BoxCollider::center_);
    r.field("size", &BoxCollider::size_);
    r.field("isTrigger", &BoxCollider::isTrigger_);
}

void BoxCollider::setCenter(const glm::vec3& center) {
    if (!finite(center)) {
        Log::get().error("BoxCollider on \"" + gameObject().name() + "\": center " + text(center) +
                         " refused, it must be finite");
        return;
    }
    center_ = center;
    changed();
}

void BoxCollider::setSize(const glm::vec3& size) {
    if (!finite(size) || size.x <= 0 || size.y <= 0 || size.z <= 0) {
        Log::get().error("BoxCollider on \"" + gameObject().name() + "\": size " + text(size) +
                         " refused, each edge must be finite and > 0");
        return;
    }
    size_ = size;
    changed();
}

void BoxCollider::setIsTrigger(bool trigger) {
    // Setting the same value again does not notify the world.
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    changed();
}

bool BoxCollider::hasValidShape() const {
    return finite(center_) && finite(size_) && size_.x > 0 && size_.y > 0 && size_.z > 0;
}

// Searches this object first, then its parents upwards, so the nearest live, enabled body wins;
// null when there is none.
Rigidbody* BoxCollider::attachedRigidbody() const {
    for (GameObject* o = &gameObject(); o; o = o->parent())
        for (Rigidbody* rb : o->getComponents<Rigidbody>())
            if (!rb->gone() && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void BoxCollider::changed() {
    if (Scene* s = scene())
        if (PhysicsWorld* world = PhysicsWorld::find(*s)) world->colliderChanged(*this);
}

void BoxCollider::OnEnable() {
    if (Scene* s = scene()) PhysicsWorld::of(*s).colliderChanged(*this);
}

void BoxCollider::OnDisable() {
    // Runs for a disabled component too; forgetObject follows only when the whole object is
    // inactive.
    changed();
    // The object itself went away: its pairs end without an Exit.
    if (!gameObject().activeInHierarchy())
        if (Scene* s = scene())
            if (PhysicsWorld* world = PhysicsWorld::find(*s)) world->forgetObject(gameObject());
}

void BoxCollider::OnDestroy() {
    // Set before changed(), so the collider is already marked gone when the world hears of it.
    gone_ = true;
    changed();
}

}  // namespace blinker
