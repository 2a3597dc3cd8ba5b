#include "platform/vehicle/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace blinker {

namespace {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// A critically damped spring toward `target`: fast, and never overshooting.
glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 change = current - target;
    const glm::vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    return target + (change + temp) * decay;
}

/// The car's heading on the ground: roll and pitch would only shake the picture.
glm::vec3 flatForward(const glm::quat& rotation) {
    glm::vec3 f = rotation * glm::vec3(0, 0, 1);
    f.y = 0.0f;
    const float len = glm::length(f);
    return len > 1e-4f && std::isfinite(len) ? f / len : glm::vec3(0, 0, 1);
}

}  // namespace

void FollowCamera::reflect(Reflect<FollowCamera, ClassInfo>& r) {
    r.field("target", &FollowCamera::target).field("distance", &FollowCamera::distance);
    r.field("height", &FollowCamera::height).field("lookAhead", &FollowCamera::lookAhead);
}

bool FollowCamera::readTarget(Pose& out) const {
    GameObject* car = target.get();
    if (!car) return false;
    out.position = car->transform().position();
    out.rotation = car->transform().rotation();
    return finite(out.position) && std::isfinite(out.rotation.w);
}

FollowCamera::Pose FollowCamera::targetPose() const {
    Pose now;
    if (!readTarget(now)) return current_;
    if (!havePose_) return now;
    // Physics moves the car at 50 Hz; frames come at their own pace. Draw the car's
    // place between its last two steps, by how far time has gone past the older one.
    const float step = time().fixedDeltaTime();
    const float alpha = step > 0.0f ? std::clamp(sinceStep_ / step, 0.0f, 1.0f) : 1.0f;
    Pose blended;
    blended.position = glm::mix(previous_.position, now.position, alpha);
    blended.rotation = glm::slerp(previous_.rotation, now.rotation, alpha);
    return blended;
}

void FollowCamera::desired(const Pose& car, glm::vec3 velocity, glm::vec3& eye, glm::vec3& aim) const {
    const glm::vec3 forward = flatForward(car.rotation);
    float speed = glm::dot(velocity, forward);
    if (!std::isfinite(speed)) speed = 0.0f;
    const float ahead = std::clamp(speed * lookAhead, 0.0f, std::max(0.0f, maxLookAhead));
    eye = car.position - forward * distance + glm::vec3(0, height, 0);
    aim = car.position + glm::vec3(0, lookHeight, 0) + forward * ahead;
}

void FollowCamera::snap() {
    Pose car;
    if (!readTarget(car)) return;
    glm::vec3 eye, aim;
    desired(car, glm::vec3(0.0f), eye, aim);
    eye_ = eye;
    aim_ = aim;
    eyeVelocity_ = aimVelocity_ = glm::vec3(0.0f);
    previous_ = current_ = car;
    lastCarPosition_ = car.position;
    havePose_ = false;
    placed_ = true;
    const glm::vec3 look = aim_ - eye_;
    transform().setPosition(eye_);
    if (glm::length(look) > 1e-4f) transform().setRotation(glm::quatLookAtLH(glm::normalize(look), glm::vec3(0, 1, 0)));
}

void FollowCamera::Start() { snap(); }

void FollowCamera::FixedUpdate() {
    // Before this step the car stands where the last step left it.
    Pose car;
    if (!readTarget(car)) return;
    previous_ = car;
    havePose_ = true;
    sinceStep_ -= time().fixedDeltaTime();
}

void FollowCamera::Update() {
    sinceStep_ += time().deltaTime();
    // The engine's own accumulator stays within a step; so does this one.
    sinceStep_ = std::clamp(sinceStep_, 0.0f, time().fixedDeltaTime());
}

void FollowCamera::LateUpdate() {
    // With no car to follow, or one at no sensible place, the camera holds still.
    Pose seen;
    if (!readTarget(seen)) return;
    if (!placed_) snap();
    const float dt = time().deltaTime();
    const Pose car = targetPose();
    current_ = car;
    glm::vec3 velocity(0.0f);
    if (const Rigidbody* body = target->getComponent<Rigidbody>()) velocity = body->velocity();
    else if (dt > 0.0f) velocity = (car.position - lastCarPosition_) / dt;
    lastCarPosition_ = car.position;
    if (!finite(velocity)) velocity = glm::vec3(0.0f);
    if (dt <= 0.0f) return;  // a paused game holds the camera still

    glm::vec3 eye, aim;
    desired(car, velocity, eye, aim);
    eye_ = smoothDamp(eye_, eye, eyeVelocity_, positionTime, dt);
    aim_ = smoothDamp(aim_, aim, aimVelocity_, aimTime, dt);
    if (!finite(eye_) || !finite(aim_)) {
        placed_ = false;  // start again from the car next frame rather than draw nonsense
        return;
    }
    transform().setPosition(eye_);
    const glm::vec3 look = aim_ - eye_;
    if (glm::length(look) > 1e-4f) transform().setRotation(glm::quatLookAtLH(glm::normalize(look), glm::vec3(0, 1, 0)));
}

GameObject& buildFollowCamera(Scene& scene, Ref<GameObject> target, float farClip) {
    GameObject& rig = scene.create("DrvCamera");
    auto& follow = rig.addComponent<FollowCamera>();
    follow.target = target;
    GameObject& mount = scene.create("DrvMainCamera", &rig);
    GameObject& lens = scene.create("DrvCameraMain", &mount);
    auto& camera = lens.addComponent<Camera>();
    camera.setFieldOfView(58.0f);
    camera.setNearClipPlane(0.2f);
    camera.setFarClipPlane(std::isfinite(farClip) && farClip > 1.0f ? farClip : 600.0f);
    follow.snap();
    return rig;
}

}  // namespace blinker
