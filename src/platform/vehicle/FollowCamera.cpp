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
#include "platform/vehicle/CarController.h"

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

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    glm::vec3 v(velocity, 0.0f, 0.0f);
    const float out = smoothDamp(glm::vec3(current, 0.0f, 0.0f), glm::vec3(target, 0.0f, 0.0f), v, smoothTime, dt).x;
    velocity = v.x;
    return out;
}

constexpr float Pi = 3.14159265358979f;

/// The angle folded into [-pi, pi].
float wrapAngle(float radians) { return std::remainder(radians, 2.0f * Pi); }

/// Along the ground at heading `yaw` (rad, 0 along +z, turning towards +x).
glm::vec3 along(float yaw) { return {std::sin(yaw), 0.0f, std::cos(yaw)}; }

/// The car's heading on the ground: roll and pitch would only shake the picture.
glm::vec3 flatForward(const glm::quat& rotation) {
    glm::vec3 f = rotation * glm::vec3(0, 0, 1);
    f.y = 0.0f;
    const float len = glm::length(f);
    return len > 1e-4f && std::isfinite(len) ? f / len : glm::vec3(0, 0, 1);
}

float headingOf(const glm::quat& rotation) {
    const glm::vec3 f = flatForward(rotation);
    return std::atan2(f.x, f.z);
}

}  // namespace

const char* cameraViewName(CameraView view) {
    switch (view) {
        case CameraView::Chase:
            return "chase";
        case CameraView::Near:
            return "near";
        case CameraView::TopDown:
            return "top";
    }
    return "chase";
}

void FollowCamera::reflect(Reflect<FollowCamera, ClassInfo>& r) {
    r.field("target", &FollowCamera::target).field("distance", &FollowCamera::distance);
    r.field("height", &FollowCamera::height).field("lookAhead", &FollowCamera::lookAhead);
    // The camera button.
    r.method("CycleView", &FollowCamera::cycleView);
}

void FollowCamera::setView(CameraView view) {
    if (static_cast<int>(view) >= CameraViewCount) view = CameraView::Chase;
    view_ = view;
    if (view_ == CameraView::TopDown) lookingBack_ = false;
}

void FollowCamera::cycleView() { setView(static_cast<CameraView>((static_cast<int>(view_) + 1) % CameraViewCount)); }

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

FollowCamera::Shape FollowCamera::shape(glm::vec3 velocity) const {
    const float share = speedShare(velocity);
    switch (view_) {
        case CameraView::TopDown:
            return {topBack, topHeight, 0.0f, topFieldOfView, 0.0f};
        case CameraView::Near:
            return {std::max(nearDistance + distanceGrowth * share, nearest()), nearHeight, nearLookHeight,
                    nearFieldOfView + fieldOfViewGrowth * share, lookAhead * 0.7f};
        case CameraView::Chase:
            break;
    }
    return {std::max(distance + distanceGrowth * share, nearest()), height, lookHeight,
            fieldOfView + fieldOfViewGrowth * share, lookAhead};
}

void FollowCamera::desired(float yaw, glm::vec3 velocity, const Shape& s, glm::vec3& offset, glm::vec3& aim) const {
    const glm::vec3 direction = along(yaw);
    // Looked along: ahead of a car going forwards, behind one backing up with the camera turned round.
    float speed = glm::dot(velocity, direction);
    if (!std::isfinite(speed)) speed = 0.0f;
    const float ahead = std::clamp(speed * s.lookAhead, 0.0f, std::max(0.0f, maxLookAhead));
    offset = -direction * s.back + glm::vec3(0, s.height, 0);
    // From above, the point looked at is a little ahead, so more of the road in front shows.
    const float aheadOfTop = view_ == CameraView::TopDown ? 0.6f * topBack : 0.0f;
    aim = glm::vec3(0, s.lookHeight, 0) + direction * (ahead + aheadOfTop);
}

void FollowCamera::watchDirection(const Pose& car, glm::vec3 velocity) {
    if (view_ == CameraView::TopDown) {
        lookingBack_ = false;
        return;
    }
    float kmh = glm::dot(velocity, flatForward(car.rotation)) * 3.6f;
    if (!std::isfinite(kmh)) kmh = 0.0f;
    // Backing up means the reverse gear: a car spun round in a slide is not reversing.
    bool reverseGear = true;
    if (GameObject* object = target.get())
        if (const CarController* controller = object->getComponent<CarController>())
            reverseGear = controller->gear() == Gear::Reverse;
    if (!lookingBack_ && reverseGear && kmh < -reverseLookSpeed)
        lookingBack_ = true;
    else if (lookingBack_ && (kmh > forwardLookSpeed || !reverseGear))
        lookingBack_ = false;
}

void FollowCamera::place(const glm::vec3& carPosition) {
    eye_ = carPosition + offset_;
    transform().setPosition(eye_);
    const glm::vec3 look = aim_ - offset_;
    if (glm::length(look) <= 1e-4f) return;
    const glm::vec3 forward = glm::normalize(look);
    // Looking straight down, "up" on the screen is the way the camera faces.
    glm::vec3 up(0, 1, 0);
    if (glm::length(glm::cross(forward, up)) < 0.05f) up = along(yaw_);
    transform().setRotation(glm::quatLookAtLH(forward, up));
}

void FollowCamera::snap() {
    Pose car;
    if (!readTarget(car)) return;
    lookingBack_ = false;
    yaw_ = headingOf(car.rotation);
    const Shape s = shape(glm::vec3(0.0f));
    back_ = s.back;
    height_ = s.height;
    fieldOfView_ = s.fieldOfView;
    glm::vec3 offset, aim;
    desired(yaw_, glm::vec3(0.0f), s, offset, aim);
    offset_ = offset;
    aim_ = aim;
    follow_ = car.position;
    aimVelocity_ = followVelocity_ = stepVelocity_ = glm::vec3(0.0f);
    yawVelocity_ = backVelocity_ = heightVelocity_ = fieldOfViewVelocity_ = 0.0f;
    previous_ = current_ = car;
    lastCarPosition_ = car.position;
    havePose_ = false;
    placed_ = true;
    if (Camera* camera = lens.get()) camera->setFieldOfView(fieldOfView_);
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

    // The swing: round the car, the shortest way, onto its heading (or the
    // heading turned round while it backs up). Distance, height and the view
    // angle settle on their own springs, so a change of view glides.
    watchDirection(car, velocity);
    const float heading = headingOf(car.rotation) + (lookingBack_ ? Pi : 0.0f);
    const float toward = yaw_ + wrapAngle(heading - yaw_);
    yaw_ = wrapAngle(smoothDamp(yaw_, toward, yawVelocity_, swingTime, dt));
    const Shape s = shape(velocity);
    back_ = smoothDamp(back_, s.back, backVelocity_, positionTime, dt);
    height_ = smoothDamp(height_, s.height, heightVelocity_, positionTime, dt);
    fieldOfView_ = smoothDamp(fieldOfView_, s.fieldOfView, fieldOfViewVelocity_, positionTime, dt);
    Shape now = s;
    now.back = back_;
    now.height = height_;
    glm::vec3 offset, aim;
    desired(yaw_, velocity, now, offset, aim);
    offset_ = offset;
    aim_ = smoothDamp(aim_, aim, aimVelocity_, aimTime, dt);
    if (!finite(offset_) || !finite(aim_) || !std::isfinite(yaw_) || !std::isfinite(fieldOfView_)) {
        placed_ = false;  // start again from the car next frame rather than draw nonsense
        return;
    }
    if (Camera* camera = lens.get()) camera->setFieldOfView(fieldOfView_);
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
