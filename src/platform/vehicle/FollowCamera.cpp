#include "platform/vehicle/FollowCamera.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace blinker {

namespace {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// A critically damped spring toward `target`: fast, and never overshooting.
glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float dt) {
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

float FollowCamera::speedShare(glm::vec3 velocity) const {
    const float speed = glm::length(glm::vec3(velocity.x, 0.0f, velocity.z)) * 3.6f;
    if (!std::isfinite(speed) || !(fullSpeed > 0.0f)) return 0.0f;
    return std::clamp(speed / fullSpeed, 0.0f, 1.0f);
}

float FollowCamera::nearest() const {
    float length = 4.5f;
    if (GameObject* car = target.get())
        if (const BoxCollider* body = car->getComponent<BoxCollider>(); body && body->hasValidShape())
            length = body->size().z;
    return std::clamp(length, 1.0f, 20.0f);
}

float FollowCamera::currentDistance() const {
    const glm::vec3 flat(offset_.x, 0.0f, offset_.z);
    return glm::length(flat);
}

void FollowCamera::desired(const Pose& car, glm::vec3 velocity, glm::vec3& offset, glm::vec3& aim) const {
    const glm::vec3 forward = flatForward(car.rotation);
    float speed = glm::dot(velocity, forward);
    if (!std::isfinite(speed)) speed = 0.0f;
    const float ahead = std::clamp(speed * lookAhead, 0.0f, std::max(0.0f, maxLookAhead));
    const float back = std::max(distance + distanceGrowth * speedShare(velocity), nearest());
    offset = -forward * back + glm::vec3(0, height, 0);
    aim = glm::vec3(0, lookHeight, 0) + forward * ahead;
}

void FollowCamera::place(const glm::vec3& carPosition) {
    eye_ = carPosition + offset_;
    transform().setPosition(eye_);
    const glm::vec3 look = aim_ - offset_;
    if (glm::length(look) > 1e-4f) transform().setRotation(glm::quatLookAtLH(glm::normalize(look), glm::vec3(0, 1, 0)));
}

void FollowCamera::snap() {
    Pose car;
    if (!readTarget(car)) return;
    glm::vec3 offset, aim;
    desired(car, glm::vec3(0.0f), offset, aim);
    offset_ = offset;
    aim_ = aim;
    follow_ = car.position;
    offsetVelocity_ = aimVelocity_ = followVelocity_ = stepVelocity_ = glm::vec3(0.0f);
    previous_ = current_ = car;
    lastCarPosition_ = car.position;
    havePose_ = false;
    placed_ = true;
    if (Camera* camera = lens.get()) camera->setFieldOfView(fieldOfView);
    place(car.position);
}

void FollowCamera::Start() { snap(); }

void FollowCamera::FixedUpdate() {
    // Before this step the car stands where the last step left it.
    Pose car;
    if (!readTarget(car)) return;
    const float step = time().fixedDeltaTime();
    if (havePose_ && step > 0.0f) stepVelocity_ = (car.position - previous_.position) / step;
    if (!finite(stepVelocity_)) stepVelocity_ = glm::vec3(0.0f);
    previous_ = car;
    havePose_ = true;
    sinceStep_ -= step;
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
    // A car put back somewhere else (a reset, a checkpoint) is met there at once.
    if (!placed_ || glm::distance(seen.position, lastCarPosition_) > 25.0f) snap();
    const float dt = time().deltaTime();
    const Pose car = targetPose();
    current_ = car;
    glm::vec3 velocity = stepVelocity_;
    if (const Rigidbody* body = target->getComponent<Rigidbody>()) velocity = body->velocity();
    lastCarPosition_ = seen.position;
    if (!finite(velocity)) velocity = glm::vec3(0.0f);
    if (dt <= 0.0f) return;  // a paused game holds the camera still

    // The point followed runs on with the car's speed and is only nudged onto
    // the car: steady at any speed, smooth however the steps fall in the frames.
    follow_ = smoothDamp(follow_ + velocity * dt, car.position, followVelocity_, followTime, dt);

    glm::vec3 offset, aim;
    desired(car, velocity, offset, aim);
    offset_ = smoothDamp(offset_, offset, offsetVelocity_, positionTime, dt);
    // Swinging round behind a car that turned on the spot, the spring would cut
    // through the car: the camera keeps at least the car's length from it.
    const glm::vec3 flat(offset_.x, 0.0f, offset_.z);
    const float across = glm::length(flat);
    const float least = nearest();
    if (across < least) {
        const glm::vec3 away = across > 1e-3f ? flat / across : -flatForward(car.rotation);
        offset_ = away * least + glm::vec3(0.0f, offset_.y, 0.0f);
    }
    aim_ = smoothDamp(aim_, aim, aimVelocity_, aimTime, dt);
    if (!finite(offset_) || !finite(aim_)) {
        placed_ = false;  // start again from the car next frame rather than draw nonsense
        return;
    }
    if (Camera* camera = lens.get()) camera->setFieldOfView(fieldOfView + fieldOfViewGrowth * speedShare(velocity));
    place(follow_);
}

GameObject& buildFollowCamera(Scene& scene, Ref<GameObject> target, float farClip) {
    GameObject& rig = scene.create("DrvCamera");
    auto& follow = rig.addComponent<FollowCamera>();
    follow.target = target;
    GameObject& mount = scene.create("DrvMainCamera", &rig);
    GameObject& lens = scene.create("DrvCameraMain", &mount);
    auto& camera = lens.addComponent<Camera>();
    follow.lens = &camera;
    camera.setFieldOfView(follow.fieldOfView);
    camera.setNearClipPlane(0.2f);
    camera.setFarClipPlane(std::isfinite(farClip) && farClip > 1.0f ? farClip : 600.0f);
    follow.snap();
    return rig;
}

}  // namespace blinker
