/*
 * Stores position, rotation and scale relative to the parent and derives world values by walking
 * up the parent chain on every call. World setters convert through the parent's inverse, so only
 * local values are ever stored. Each setter ends in touch, which raises the version of the whole
 * subtree, because moving a parent also moves its descendants.
 */
#include "platform/core/Transform.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "platform/core/GameObject.h"

namespace blinker {

// Quaternion products act right to left, so z turns first, then x, then y. With (90, 90, 0), the
// forward vector (0, 0, 1) becomes (0, -1, 0) and the y turn leaves it there.
glm::quat eulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Extracts in the same Y-X-Z order that eulerToQuat composes, with each angle brought into 0 to
// 360: a pitch of -10 reads as 350. At a pitch of 90 or 270 yaw and roll are not unique, so the
// angles may differ from those set.
glm::vec3 quatToEuler(const glm::quat& rotation) {
    float yaw = 0, pitch = 0, roll = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(rotation)), yaw, pitch, roll);
    auto wrap = [](float radians) {
        float deg = std::fmod(glm::degrees(radians), 360.0f);
        if (deg < 0) deg += 360.0f;
        // Keep -0.00001 from reading as 359.99999.
        if (deg > 360.0f - 1e-4f) deg = 0;
        return deg;
    };
    return {wrap(pitch), wrap(yaw), wrap(roll)};
}

void Transform::touch() {
    ++version_;
    for (GameObject* child : owner_.children()) child->transform().touch();
}

void Transform::setLocalPosition(const glm::vec3& position) {
    localPosition_ = position;
    touch();
}

void Transform::setLocalRotation(const glm::quat& rotation) {
    localRotation_ = glm::normalize(rotation);
    touch();
}

void Transform::setLocalScale(const glm::vec3& scale) {
    localScale_ = scale;
    touch();
}

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_);
    // Scale acts first, then rotation, then translation.
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::worldMatrix() const {
    const GameObject* parent = owner_.parent();
    return parent ? parent->transform().worldMatrix() * localMatrix() : localMatrix();
}

glm::vec3 Transform::position() const {
    const GameObject* parent = owner_.parent();
    // The object's own rotation and scale do not move its origin, so the parent's matrix is
    // enough.
    return parent ? glm::vec3(parent->transform().worldMatrix() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

glm::quat Transform::rotation() const {
    const GameObject* parent = owner_.parent();
    return parent ? parent->transform().rotation() * localRotation_ : localRotation_;
}

void Transform::setPosition(const glm::vec3& position) {
    const GameObject* parent = owner_.parent();
    // With a parent at (10, 0, 0) scaled by 2, world (14, 0, 0) is stored as (2, 0, 0). The
    // parent's matrix must be invertible, so no ancestor may have a zero scale on an axis.
    localPosition_ =
        parent ? glm::vec3(glm::inverse(parent->transform().worldMatrix()) * glm::vec4(position, 1.0f)) : position;
    touch();
}

void Transform::setRotation(const glm::quat& rotation) {
    const GameObject* parent = owner_.parent();
    localRotation_ = glm::normalize(parent ? glm::inverse(parent->transform().rotation()) * rotation : rotation);
    touch();
}

void Transform::setPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    setPosition(position);
    setRotation(rotation);
}

glm::vec3 Transform::lossyScale() const {
    const GameObject* parent = owner_.parent();
    // Multiplies axis by axis and ignores rotation, so it is exact only while no rotated object
    // sits under a non-uniform scale.
    return parent ? parent->transform().lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(worldMatrix() * glm::vec4(local, 1.0f));
}

}  // namespace blinker
