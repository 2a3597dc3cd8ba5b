// A simulated body. Its shape is made of the solid BoxColliders on its object
// and on descendants that have no Rigidbody of their own; without any it gets a
// small box that touches nothing, so it still has mass and falls.
//
// Dynamic bodies are moved by the world and write their pose back to their
// transform after each step. Kinematic bodies are moved only by their transform
// (or movePosition / moveRotation); they push dynamic bodies and take part in
// trigger events. Setting the transform of a dynamic body teleports it and keeps
// its velocity; a kinematic body moved either way gets the velocity of the move,
// which is what it pushes with. Bodies never sleep: the game has few of them and this keeps the
// contacts of a resting body current.
//
// Drag is applied once per step before integration: v *= 1 / (1 + drag * dt),
// and likewise angular velocity with angularDrag.
//
// A disabled Rigidbody is treated as absent: its boxes become static where they stand.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>

#include "platform/core/Component.h"

namespace blinker {

enum class ForceMode {
    Force,           ///< newtons, spread over the next step
    Acceleration,    ///< m/s², spread over the next step, whatever the mass
    Impulse,         ///< newton-seconds, at once
    VelocityChange,  ///< m/s, at once, whatever the mass
};

class Rigidbody : public Behaviour<Rigidbody> {
public:
    static constexpr const char* typeName = "Rigidbody";
    static void reflect(Reflect<Rigidbody, ClassInfo>& r);

    /// Kilograms; finite and > 0, anything else is refused and logged.
    float mass() const { return mass_; }
    void setMass(float mass);
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use) { useGravity_ = use; }
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic) { isKinematic_ = kinematic; }
    /// Offset of the centre of mass from the object's origin, in metres along
    /// the object's axes (not scaled). The body spins about it.
    const glm::vec3& centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(const glm::vec3& offset);

    /// World velocity in m/s, as of the last step (or as last set). A kinematic
    /// body reports the velocity its moves give it.
    const glm::vec3& velocity() const { return velocity_; }
    /// Takes effect at the next step; ignored for kinematic bodies.
    void setVelocity(const glm::vec3& velocity);
    /// World angular velocity, radians per second about each axis.
    const glm::vec3& angularVelocity() const { return angularVelocity_; }
    void setAngularVelocity(const glm::vec3& velocity);

    /// World-space force through the centre of mass, used by the next step.
    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addImpulse(const glm::vec3& impulse) { addForce(impulse, ForceMode::Impulse); }
    /// A force applied at a world point: also turns the body.
    void addForceAtPosition(const glm::vec3& force, const glm::vec3& point, ForceMode mode = ForceMode::Force);
    /// World-space torque.
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    /// Moves the body to a world pose during the next step (a kinematic body
    /// pushes what is in its way); the transform follows after that step.
    void movePosition(const glm::vec3& position);
    void moveRotation(const glm::quat& rotation);

    bool gone() const { return gone_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;

    void changed();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    glm::vec3 centerOfMass_{0.0f};
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};

    // What game code asked for since the last step; the world consumes it.
    struct Pending {
        glm::vec3 force{0.0f};
        glm::vec3 acceleration{0.0f};
        glm::vec3 impulse{0.0f};
        glm::vec3 velocityChange{0.0f};
    };
    Pending linear_;
    Pending angular_;
    std::optional<glm::vec3> movePosition_;
    std::optional<glm::quat> moveRotation_;
    // Set by the setters, so a velocity equal to the last reported one still applies.
    bool velocitySet_ = false;
    bool angularVelocitySet_ = false;
    bool gone_ = false;  // OnDestroy ran: the world must drop this body
};

}  // namespace blinker
