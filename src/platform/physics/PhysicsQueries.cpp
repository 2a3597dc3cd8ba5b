// What game code asks of the world between steps: ray casts, the body of a
// Rigidbody, the box a Bullet object stands for, and the hash of every pose.
#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace blinker {

using namespace physics;

namespace {

// Turns Bullet's view of the world back into the game's: a tag on each collision object says
// whether its user pointer leads to a body entry or a lone box entry. Ray casts and body lookups
// first work off queued changes, so they see what game code did since the last step; the collider
// lookup and the pose hash read the entries as they stand. The child index kept by the ray
// callback picks a member of the body, which works because a rebuild lays out members and child
// shapes in the same order.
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

btRigidBody* PhysicsWorld::bodyOf(Rigidbody& rigidbody) {
    impl_->syncStructure();
    BodyEntry* e = impl_->bodyEntry(rigidbody);
    // A disabled Rigidbody can keep its entry and Bullet body, so having an entry is not enough.
    return e && e->inWorld ? e->body.get() : nullptr;
}

BoxCollider* PhysicsWorld::colliderOf(const btCollisionObject& o, int part) {
    if (o.getUserIndex() == kColliderTag) return static_cast<const ColliderEntry*>(o.getUserPointer())->collider.get();
    if (o.getUserIndex() != kBodyTag) return nullptr;
    const auto* b = static_cast<const BodyEntry*>(o.getUserPointer());
    if (b->members.empty()) return nullptr;
    // Without a child index the first member stands in: with three members, -1 gives member 0 and
    // 3 gives null.
    const std::size_t index = part < 0 ? 0 : std::size_t(part);
    return index < b->members.size() ? b->members[index]->collider.get() : nullptr;
}

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                bool hitTriggers) {
    const float length = glm::length(direction);
    // An infinite maxDistance passes and is clamped below; NaN needs its own test because it
    // compares false with 0.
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
    // Trigger boxes leave kSolidRayBit out of their mask, so a solid ray passes through them to
    // what lies behind.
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
        // The hit object becomes the one carrying the struck box, often a child, while the
        // rigidbody stays that of the whole compound.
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
    // The fraction is of the clamped ray: 0.25 on a 40 unit ray gives 10.
    hit.distance = callback.m_closestHitFraction * distance;
    return hit;
}

// Order and exact bits both count: the same poses in another order, or 0 against -0, give another
// hash.
std::uint64_t PhysicsWorld::poseHash() const {
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i, bits >>= 8) hash = (hash ^ (bits & 0xffu)) * 1099511628211ull;
    };
    for (const auto& entry : impl_->bodies) {
        // Dead entries linger until the next structure sync; disabled bodies are still hashed, at
        // their last pose.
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

}  // namespace blinker
