#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/postfx/ScreenBlur.h"
#include "platform/render/RenderWorld.h"

namespace blinker {

namespace {
std::uint64_t nextSerial = 1;

// Beyond this a 24-bit depth buffer has nothing left to give; a bigger far
// clip (or infinity) draws the same as this one.
constexpr float kMaxFar = 1.0e6f;
constexpr float kMinNear = 0.01f;

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Camera::Camera() : serial_(nextSerial++) {}

void Camera::reflect(Reflect<Camera, ClassInfo>& r) {
    r.field("fieldOfView", &Camera::fieldOfView_)
        .field("nearClipPlane", &Camera::nearClipPlane_)
        .field("farClipPlane", &Camera::farClipPlane_)
        .field("depth", &Camera::depth_);
}

float Camera::usableFieldOfView() const {
    return std::isfinite(fieldOfView_) ? std::clamp(fieldOfView_, 1.0f, 179.0f) : 60.0f;
}

float Camera::usableNear() const {
    const float n = std::isfinite(nearClipPlane_) ? nearClipPlane_ : 0.3f;
    return std::clamp(n, kMinNear, kMaxFar * 0.5f);
}

float Camera::usableFar() const {
    const float n = usableNear();
    const float f = std::isnan(farClipPlane_) ? 1000.0f : std::min(farClipPlane_, kMaxFar);
    return std::max(f, n * 1.01f);
}

bool Camera::hasUsablePose() const {
    const glm::quat q = transform().rotation();
    return finite(transform().position()) && std::isfinite(q.w) && finite(glm::vec3(q.x, q.y, q.z));
}

glm::mat4 Camera::viewMatrix() const {
    // The inverse of the camera's rigid pose; scale is ignored so a scaled
    // parent does not squash the picture.
    const glm::mat4 pose =
        glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    if (!std::isfinite(aspect) || aspect <= 0) aspect = 1.0f;
    aspect = std::clamp(aspect, 1e-3f, 1e3f);
    // Left-handed: camera space looks down +Z, as the scene's axes do.
    return glm::perspectiveLH_NO(glm::radians(usableFieldOfView()), aspect, usableNear(), usableFar());
}

ScreenBlur* Camera::activeBlur() const {
    ScreenBlur* blur = getComponent<ScreenBlur>();
    return blur && blur->isActiveAndEnabled() ? blur : nullptr;
}

void Camera::OnEnable() {
    if (Scene* s = scene()) RenderWorld::of(*s).add(*this);
}

void Camera::OnDisable() {
    if (Scene* s = scene())
        if (RenderWorld* world = s->findSystem<RenderWorld>()) world->remove(*this);
}

}  // namespace blinker
