// The physics of one scene: a Bullet world stepped once per engine fixed step.
//
// Each step, after every component's FixedUpdate: objects that game code moved
// (their transform version changed) are pushed into Bullet, the world steps once
// by exactly the fixed step, dynamic bodies write their pose back to their
// transforms, and trigger and collision events are delivered. Same inputs give
// bit-identical results: no wall clock, no randomness, and every order the
// results depend on is the order objects were registered in.
//
// Events:
//   - A "side" of a contact is an object: the Rigidbody's object for a solid box
//     that belongs to a body, else the box's own object (a static box, or a
//     trigger, even one riding on a body). Two boxes of one side touching the
//     same other side make one pair.
//   - A trigger pair needs a trigger box on one side and a Rigidbody (dynamic or
//     kinematic) on at least one side. OnTriggerEnter comes on the first step of
//     the overlap, OnTriggerStay on every later step while it lasts (not on the
//     first), OnTriggerExit on the first step without it.
//   - OnCollisionEnter comes on the first step two solid sides touch, when at
//     least one is a dynamic body. relativeVelocity is the other side's velocity
//     minus the receiver's at the contact point, as they were before the step
//     resolved the contact.
//   - Each event goes to every active, enabled component of both sides, the lower
//     registered side first; each gets the other object.
//   - A pair whose object is deactivated or destroyed ends silently: no Exit.
//     Activated again, it enters again. A box disabled on an active object, or
//     a trigger turned solid, ends its overlap normally, with an Exit.
//   - Events are collected first and delivered after; before each call the
//     receiver is checked to be alive and active, so callbacks may deactivate or
//     destroy objects and add components freely.
//   - Order within a step: trigger events (by pair), then collision events (by
//     pair), then held triggers (in the order they were asked for).
//   - Bullet finds contacts at the start of its step, so a dynamic body's event
//     tells where it was before this step moved it; a kinematic body is seen
//     where its transform (or movePosition) put it for this step.
//
// Ray casts and bodyOf() see boxes added, removed or changed since the last
// step; a box moved by its transform is seen moved from the next step on.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>

#include "platform/core/Scene.h"

class btCollisionObject;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace blinker {

class BoxCollider;
class GameObject;
class Rigidbody;

enum class TriggerPhase { Enter, Stay, Exit };

struct RaycastHit {
    GameObject* object = nullptr;    ///< the hit box's own object
    Rigidbody* rigidbody = nullptr;  ///< the body the box belongs to, if any
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The scene's world if one was made (a physics component was enabled), else null.
    static PhysicsWorld* find(Scene& scene) { return scene.findSystem<PhysicsWorld>(); }
    /// The scene's world, made on first use.
    static PhysicsWorld& of(Scene& scene) { return scene.system<PhysicsWorld>(); }

    void afterFixedUpdate(float step) override;

    /// The Bullet world itself, for packages that add their own actions (vehicles).
    /// Objects the world did not make are stepped but get no events.
    btDiscreteDynamicsWorld& bullet();
    /// The Bullet body of a Rigidbody that is in the world, else null. It lives as
    /// long as the component; an action using it must be removed in its owner's
    /// OnDisable. Pending changes are applied first.
    btRigidBody* bodyOf(Rigidbody& rigidbody);
    /// The box a Bullet object of this world stands for: a static box, or child
    /// `part` of a body's compound shape (-1 for a body of one box). Null for an
    /// object the world did not make or a box since gone. For ray casts of
    /// their own, such as the wheels' (which read the box's surface).
    static BoxCollider* colliderOf(const btCollisionObject& object, int part);

    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& gravity);

    /// Nearest box hit along the ray within maxDistance (infinity allowed).
    /// Triggers are skipped unless hitTriggers is set.
    std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      bool hitTriggers = false);

    // Injection for headless runs: delivered exactly as real events are, to
    // both sides (a first, then b), each getting the other.
    void sendTrigger(TriggerPhase phase, GameObject& a, GameObject& b);
    void sendCollision(GameObject& a, GameObject& b, const glm::vec3& relativeVelocity);
    /// OnTriggerStay to both, at the event point of each of the next `steps` steps.
    void holdTrigger(GameObject& a, GameObject& b, int steps);

    /// Physics steps taken so far.
    std::uint64_t stepCount() const;
    /// A 64-bit FNV-1a hash of the exact bits of every body's pose (position and
    /// rotation, in registration order): two runs with equal hashes ended alike.
    std::uint64_t poseHash() const;

    /// What the last step had to do, to check that idle scenes stay cheap.
    struct Stats {
        int posesPushed = 0;    ///< boxes and bodies whose pose came from a transform
        int shapesBuilt = 0;    ///< boxes and bodies (re)made
        int bodiesPulled = 0;   ///< dynamic bodies written back to transforms
        int bulletObjects = 0;  ///< collision objects in the Bullet world
    };
    const Stats& stats() const;

    // Called by the components when something about them changed.
    void colliderChanged(BoxCollider& collider);
    void bodyChanged(Rigidbody& rigidbody);
    /// An object left the world (deactivated or destroyed): its pairs end without Exit.
    void forgetObject(GameObject& object);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace blinker
