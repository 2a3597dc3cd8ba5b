// Position, rotation and scale of a scene object, local to its parent.
// Axes: +Y up, +Z forward, +X right. Euler angles are degrees, applied
// Z first, then X, then Y (roll, pitch, yaw), and read back in [0, 360).
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace blinker {

class GameObject;

glm::quat eulerToQuat(const glm::vec3& degrees);
glm::vec3 quatToEuler(const glm::quat& rotation);

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& position);
    void setLocalRotation(const glm::quat& rotation);
    void setLocalScale(const glm::vec3& scale);
    glm::vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
    void setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(eulerToQuat(degrees)); }

    glm::vec3 position() const;
    glm::quat rotation() const;
    void setPosition(const glm::vec3& position);
    void setRotation(const glm::quat& rotation);
    void setPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);
    glm::vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setEulerAngles(const glm::vec3& degrees) { setRotation(eulerToQuat(degrees)); }
    /// World scale, ignoring any skew from rotated parents.
    glm::vec3 lossyScale() const;

    glm::mat4 localMatrix() const;
    glm::mat4 worldMatrix() const;
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 transformPoint(const glm::vec3& local) const;

    /// Bumped whenever this transform or an ancestor changes: physics and
    /// rendering compare it to know when to pick up a moved object.
    std::uint64_t version() const { return version_; }

    GameObject& gameObject() const { return owner_; }

private:
    friend class GameObject;
    void touch();  // bump this and every descendant

    GameObject& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    std::uint64_t version_ = 1;
};

}  // namespace blinker
