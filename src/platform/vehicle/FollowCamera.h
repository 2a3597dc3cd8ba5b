// The chase camera: a rig that trails the car, behind and above it, and looks
// a little ahead of it the faster it goes. The camera's place is held relative
// to the car, so speed never leaves it behind: the car stays about the same size
// on screen, with the distance and the field of view growing a little with speed
// for its sense. The camera swings round the car with its heading on a critically
// damped spring (so it eases in without overshoot and never cuts through the car),
// and while the car backs up it swings round in front and looks back the way the
// car goes. Three views: the chase, a nearer and lower chase, and a top-down view
// for parking, cycled by "CycleView" (the scenes' camera button).
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace blinker {

class Camera;

/// What the driving camera shows, in the order the camera button cycles them.
enum class CameraView : std::uint8_t {
    Chase,    ///< behind and above the car
    Near,     ///< closer and lower behind it
    TopDown,  ///< high over the car, its nose up the screen: for parking
};
inline constexpr int CameraViewCount = 3;
const char* cameraViewName(CameraView view);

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
    float nearDistance = 4.4f;       ///< the near chase: behind the car (m), never nearer than its length
    float nearHeight = 1.8f;         ///< (m)
    float nearLookHeight = 0.8f;     ///< (m)
    float nearFieldOfView = 62.0f;   ///< (deg)
    float topHeight = 26.0f;         ///< the top-down view: above the car (m)
    float topBack = 3.5f;            ///< behind it (m), so the car's nose points up the screen
    float topFieldOfView = 52.0f;    ///< (deg)
    float swingTime = 0.12f;         ///< how quickly the camera swings round with the car's heading (s)
    float positionTime = 0.25f;      ///< how quickly distance and height settle, as after a change of view (s)
    float aimTime = 0.08f;           ///< how quickly the aim catches up (s)
    float followTime = 0.15f;        ///< how quickly the followed point settles onto the car (s)
    float reverseLookSpeed = 3.6f;   ///< backing up faster than this (km/h), the camera looks back
    float forwardLookSpeed = 1.8f;   ///< going forwards faster than this (km/h), it looks ahead again

    /// The view shown now; a new one is glided to from where the camera stands.
    CameraView view() const { return view_; }
    void setView(CameraView view);
    /// The next view: chase, near chase, top-down, chase again ("CycleView").
    void cycleView();
    /// True while the camera looks back over a car that backs up.
    bool lookingBack() const { return lookingBack_; }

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
    /// How the view of now stands: distance behind, height, look height, field of view.
    struct Shape {
        float back, height, lookHeight, fieldOfView, lookAhead;
    };
    Shape shape(glm::vec3 velocity) const;
    /// Where the camera wants to stand and look, both relative to the car, at heading `yaw` (rad).
    void desired(float yaw, glm::vec3 velocity, const Shape& s, glm::vec3& offset, glm::vec3& aim) const;
    float speedShare(glm::vec3 velocity) const;
    void place(const glm::vec3& carPosition);
    /// Looks back once the car backs up past reverseLookSpeed, ahead again once it goes forwards.
    void watchDirection(const Pose& car, glm::vec3 velocity);

    // The car's pose at the last two physics steps, for drawing in between.
    Pose previous_, current_;
    float sinceStep_ = 0.0f;
    bool havePose_ = false;
    glm::vec3 lastCarPosition_{0.0f};
    glm::vec3 carVelocity_{0.0f};
    glm::vec3 offset_{0.0f};                         // eye relative to the car
    glm::vec3 follow_{0.0f}, followVelocity_{0.0f};  // the point of the car followed
    glm::vec3 stepVelocity_{0.0f};                   // the car's speed over its last step
    glm::vec3 eye_{0.0f};
    glm::vec3 aim_{0.0f}, aimVelocity_{0.0f};  // the point looked at, relative to the car
    float yaw_ = 0.0f, yawVelocity_ = 0.0f;    // the heading the camera looks along (rad)
    float back_ = 0.0f, backVelocity_ = 0.0f;  // distance behind, height and view angle, settling
    float height_ = 0.0f, heightVelocity_ = 0.0f;
    float fieldOfView_ = 0.0f, fieldOfViewVelocity_ = 0.0f;
    CameraView view_ = CameraView::Chase;
    bool lookingBack_ = false;
    bool placed_ = false;
};

/// Makes "DrvCamera" (the rig, with its FollowCamera) holding "DrvMainCamera",
/// the object with the Camera. Returns the rig.
GameObject& buildFollowCamera(Scene& scene, Ref<GameObject> target, float farClip = 600.0f);

}  // namespace blinker
