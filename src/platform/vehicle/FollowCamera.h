// The chase camera: a rig that trails the car, behind and above it, and looks
// a little ahead of it the faster it goes. The camera's place is held relative
// to the car, so speed never leaves it behind: the car stays about the same size
// on screen, with the distance and the field of view growing a little with speed
// for its sense. The swing round behind the car in turns and the aim follow
// critically damped springs, so the camera eases in without overshoot.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace blinker {

class Camera;

class FollowCamera : public Behaviour<FollowCamera> {
public:
    static constexpr const char* typeName = "FollowCamera";
    static void reflect(Reflect<FollowCamera, ClassInfo>& r);

    Ref<GameObject> target;
    Ref<Camera> lens;                ///< the camera whose field of view widens with speed; empty: left alone
    float distance = 6.5f;           ///< behind the car at rest (m)
    float distanceGrowth = 0.45f;    ///< added at fullSpeed (m)
    float fieldOfView = 58.0f;       ///< at rest (deg)
    float fieldOfViewGrowth = 5.0f;  ///< added at fullSpeed (deg)
    float fullSpeed = 240.0f;        ///< the speed of the most distance and widest view (km/h)
    float height = 2.9f;             ///< above the car's origin (m)
    float lookHeight = 0.9f;         ///< the point looked at, above the car's origin (m)
    float lookAhead = 0.25f;         ///< metres looked ahead per m/s of speed
    float maxLookAhead = 8.0f;       ///< (m)
    float positionTime = 0.25f;      ///< how quickly the position catches up (s), the springs' time constant
    float aimTime = 0.12f;           ///< how quickly the aim catches up (s)
    float followTime = 0.15f;        ///< how quickly the followed point settles onto the car (s)

    /// Puts the camera at its resting place behind the target at once.
    void snap();
    /// Horizontal distance from the car to where the camera stands now (m).
    float currentDistance() const;
    /// The closest the camera comes to the car: the car's own length (m).
    float nearest() const;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

private:
    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    bool readTarget(Pose& out) const;
    Pose targetPose() const;
    /// Where the camera wants to stand and look, both relative to the car.
    void desired(const Pose& car, glm::vec3 velocity, glm::vec3& offset, glm::vec3& aim) const;
    float speedShare(glm::vec3 velocity) const;
    void place(const glm::vec3& carPosition);

    // The car's pose at the last two physics steps, for drawing in between.
    Pose previous_, current_;
    float sinceStep_ = 0.0f;
    bool havePose_ = false;
    glm::vec3 lastCarPosition_{0.0f};
    glm::vec3 carVelocity_{0.0f};
    glm::vec3 offset_{0.0f}, offsetVelocity_{0.0f};  // eye relative to the car
    glm::vec3 follow_{0.0f}, followVelocity_{0.0f};  // the point of the car followed
    glm::vec3 stepVelocity_{0.0f};                   // the car's speed over its last step
    glm::vec3 eye_{0.0f};
    glm::vec3 aim_{0.0f}, aimVelocity_{0.0f};  // the point looked at, relative to the car
    bool placed_ = false;
};

/// Makes "DrvCamera" (the rig, with its FollowCamera) holding "DrvMainCamera",
/// the object with the Camera. Returns the rig.
GameObject& buildFollowCamera(Scene& scene, Ref<GameObject> target, float farClip = 600.0f);

}  // namespace blinker
