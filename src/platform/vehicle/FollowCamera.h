// The chase camera: a rig that trails the car, behind and above it, and looks
// a little ahead of it the faster it goes. Position and aim follow critically
// damped springs, so the camera eases in without overshoot.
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
    float distance = 6.5f;      ///< behind the car (m)
    float height = 2.9f;        ///< above the car's origin (m)
    float lookHeight = 0.9f;    ///< the point looked at, above the car's origin (m)
    float lookAhead = 0.25f;    ///< metres looked ahead per m/s of speed
    float maxLookAhead = 8.0f;  ///< (m)
    float positionTime = 0.25f; ///< how quickly the position catches up (s), the springs' time constant
    float aimTime = 0.12f;      ///< how quickly the aim catches up (s)

    /// Puts the camera at its resting place behind the target at once.
    void snap();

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
    void desired(const Pose& car, glm::vec3 velocity, glm::vec3& eye, glm::vec3& aim) const;

    // The car's pose at the last two physics steps, for drawing in between.
    Pose previous_, current_;
    float sinceStep_ = 0.0f;
    bool havePose_ = false;
    glm::vec3 lastCarPosition_{0.0f};
    glm::vec3 carVelocity_{0.0f};
    glm::vec3 eye_{0.0f}, eyeVelocity_{0.0f};
    glm::vec3 aim_{0.0f}, aimVelocity_{0.0f};
    bool placed_ = false;
};

/// Makes "DrvCamera" (the rig, with its FollowCamera) holding "DrvMainCamera",
/// the object with the Camera. Returns the rig.
GameObject& buildFollowCamera(Scene& scene, Ref<GameObject> target, float farClip = 600.0f);

}  // namespace blinker
