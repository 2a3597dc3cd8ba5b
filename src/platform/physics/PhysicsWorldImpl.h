// The inside of PhysicsWorld, shared by its files and by nothing else:
//   PhysicsWorld.cpp     the world itself, and the order of one step
//   PhysicsStructure.cpp which boxes and bodies are in the Bullet world, and their shapes
//   PhysicsPoses.cpp     each step's changes and poses, to Bullet and back
//   PhysicsEvents.cpp    contacts into trigger and collision events, and their delivery
//   PhysicsQueries.cpp   ray casts, the Bullet objects' boxes, the pose hash
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace blinker::physics {

// Collision filter bits. Bullet's default ray (group DefaultFilter) is what the
// vehicle's wheel casts use, so triggers leave that bit out of their mask and
// wheels never stand on a trigger zone.
inline constexpr int kSolidRayBit = btBroadphaseProxy::DefaultFilter;
inline constexpr int kStaticBit = btBroadphaseProxy::StaticFilter;
inline constexpr int kKinematicBit = btBroadphaseProxy::KinematicFilter;
inline constexpr int kDynamicBit = 1 << 6;
inline constexpr int kAnyRayBit = 1 << 7;  // queries that see triggers too
inline constexpr int kBodyBits = kStaticBit | kKinematicBit | kDynamicBit;

// Marks on the Bullet objects this world made, so foreign ones are told apart.
inline constexpr int kColliderTag = 0x42580001;
inline constexpr int kBodyTag = 0x42580002;

// Boxes this close count as touching: resting contacts hover around zero.
inline constexpr float kTouchSlop = 0.005f;
inline constexpr float kDefaultHalfExtent = 0.05f;
inline constexpr float kMinHalfExtent = 1e-5f;
inline constexpr float kMaxHalfExtent = 1e5f;
inline constexpr float kMaxRayLength = 1e6f;
inline constexpr float kBoxMargin = 0.04f;

inline btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

inline bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool finite(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    const btQuaternion q = t.getRotation();
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.x()) &&
           std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

inline std::uint64_t keyOf(Handle h) { return (std::uint64_t(h.index) << 32) | h.generation; }

inline std::string nameOf(const GameObject* o) { return o ? "\"" + o->name() + "\"" : "(gone)"; }

inline btTransform poseOf(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(toBt(glm::normalize(rotation)), toBt(position));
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

/// Delivers the events in order, each to both sides; stops once a callback
/// ends the world (`alive` turns false).
void deliver(const std::vector<Event>& events, const std::shared_ptr<bool>& alive);

}  // namespace blinker::physics

namespace blinker {

struct PhysicsWorld::Impl {
    using BodyEntry = physics::BodyEntry;
    using ColliderEntry = physics::ColliderEntry;
    using ShapePart = physics::ShapePart;
    using Side = physics::Side;
    using Event = physics::Event;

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

    Impl();
    ~Impl();
    std::uint64_t serialOf(GameObject& o);
    BodyEntry* bodyEntry(const Rigidbody& rb);
    /// The body a box on `o` belongs to: the nearest active Rigidbody up the tree.
    BodyEntry* ownerOf(GameObject& o);
    void markSubtree(GameObject& root);

    // ---- structure (PhysicsStructure.cpp) ----------------------------------

    BodyEntry* reconcileBody(Handle h);
    /// The body leaves the world; its boxes look for a new home.
    void takeOut(BodyEntry& e);
    void dropBody(BodyEntry& e);
    void detach(ColliderEntry& c);
    void dropCollider(ColliderEntry& c);
    void reconcileCollider(Handle h);
    btTransform boxPose(const BoxCollider& c) const;
    void makeStandalone(ColliderEntry& e, BoxCollider& c, const btVector3& half);
    /// Where each member box sits in the body's frame.
    std::vector<ShapePart> partsOf(BodyEntry& e, GameObject& root, const glm::vec3& com);
    static bool sameParts(const std::vector<ShapePart>& a, const std::vector<ShapePart>& b);
    float validMass(BodyEntry& e, const Rigidbody& rb);
    void applyGravity(BodyEntry& e);
    void rebuildBody(BodyEntry& e);
    void syncStructure();
    bool anyShapeDirty() const;

    // ---- per step (PhysicsPoses.cpp) ---------------------------------------

    /// A box riding on a dynamic body sleeps while its body sleeps, so a resting
    /// street light's trigger is not tested against the ground it stands on
    /// each step; anything awake that meets it is still tested, and wakes nothing.
    void sleepRiders();
    /// Finds what game code changed since the last step: moved boxes are pushed
    /// at once, anything that changes the structure is queued.
    void detectChanges();
    void pushBodies(float dt);
    void pullBodies();

    // ---- events (PhysicsEvents.cpp) ----------------------------------------

    bool sideOf(const btCollisionObject* o, Side& side);
    static glm::vec3 pointVelocity(const Side& s, const btVector3& p);
    /// Compares this step's contacts with the last step's and lists the events.
    std::vector<Event> gatherEvents();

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

}  // namespace blinker
