// One wheel: a ray cast suspension (spring, damper, bump stop) and a tyre that
// turns the contact's slip into a force, within a friction ellipse.
//
// The tyre works at the velocity level so it stays stable at the 50 Hz physics
// step: no force is ever larger than what would stop the contact patch within
// the step (sliding) or hold it against gravity (standing).
#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "platform/vehicle/TyreSurface.h"

class btCollisionObject;
class btCollisionWorld;

namespace blinker {

struct WheelSettings {
    glm::vec3 position{0.0f, 0.5f,
                       0.0f};  ///< top of the suspension in the car's local space (m); the wheel hangs below it
    float radius = 0.32f;      ///< (m), > 0
    float suspensionRestLength = 0.25f;  ///< travel from the top to full droop, where the spring is free (m), > 0
    float stiffness = 30000.0f;          ///< spring rate at the car's design mass (N/m)
    float damping = 2400.0f;             ///< damper rate at the car's design mass (N·s/m)
    float antiRoll = 6000.0f;            ///< anti-roll bar to the other wheel of the axle, at design mass (N/m)
    float frictionSlip = 1.1f;           ///< peak tyre friction coefficient, forwards (dimensionless, ~0.6 to 1.5)
    float sideGrip = 1.0f;               ///< sideways peak grip as a fraction of frictionSlip (0, 2]
    float peakSlipAngle = 8.0f;          ///< slip angle of the sideways grip peak (deg)
    float slideFriction = 0.8f;          ///< grip left once the tyre slides, as a fraction of the peak (0, 1]
    float steerAngle = 0.0f;             ///< full-lock steering angle (deg); 0 = not steered
    bool driven = false;                 ///< the engine turns this wheel
    float brakeTorque = 1500.0f;         ///< foot brake at full pedal, at design mass (Nm)
    bool handbrake = false;              ///< the handbrake locks this wheel
    float inertia = 1.2f;                ///< wheel and axle about the axle (kg·m²), for wheel spin
};

/// The car's body this step, in world space.
struct Chassis {
    glm::vec3 centre{0.0f};    ///< centre of mass
    glm::mat3 basis{1.0f};     ///< columns: right, up, forward
    glm::vec3 comLocal{0.0f};  ///< centre of mass in the car's local space
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
    glm::vec3 gravity{0.0f};
    float mass = 1.0f;
    float massScale = 1.0f;  ///< body mass / design mass: springs and brakes follow it
    float dt = 0.02f;

    glm::vec3 right() const { return basis[0]; }
    glm::vec3 up() const { return basis[1]; }
    glm::vec3 forward() const { return basis[2]; }
    glm::vec3 toWorld(const glm::vec3& local) const { return centre + basis * (local - comLocal); }
    glm::vec3 pointVelocity(const glm::vec3& point) const;
};

/// What the drivetrain and the driver ask of one tyre this step.
struct TyreDemand {
    float driveForce = 0.0f;       ///< engine push along the wheel's forward axis (N), signed
    float brakeForce = 0.0f;       ///< largest force the brakes and engine drag may give against rolling (N)
    float handbrake = 0.0f;        ///< [0, 1] how far the wheel is locked
    float lockedGrip = 1.0f;       ///< scale on a locked tyre's sliding force
    float sideGripScale = 1.0f;    ///< scale on sideways grip (the preset's axle grip)
    float slideScale = 1.0f;       ///< scale on the sliding fraction of grip
    float tractionControl = 0.0f;  ///< [0, 1] how much drive is trimmed to keep the tyre from spinning
    float massShare = 0.0f;        ///< the body mass this wheel carries (kg)
    float rollStability = 0.0f;    ///< [0, 1] how far the tyre's push is lifted toward the centre of mass
    float maxSpin = 400.0f;        ///< the fastest the drivetrain can spin the wheel (rad/s)
};

/// The tyre's force on the body this step.
struct TyreForce {
    glm::vec3 force{0.0f};
    glm::vec3 point{0.0f};
    float longitudinal = 0.0f;  ///< N along the wheel
    float lateral = 0.0f;       ///< N across the wheel
};

class Wheel {
public:
    explicit Wheel(const WheelSettings& settings = {});

    /// Casts the suspension ray and works out the spring's push (N along the
    /// contact normal, before anti-roll). `self` is the car's own body, skipped.
    void probe(btCollisionWorld& world, const btCollisionObject* self, const Chassis& chassis);
    /// Adds anti-roll or other load; the result never pulls the body down.
    void addLoad(float newtons);

    void setSteer(float degrees) { steer_ = degrees; }
    /// The tyre's force for this step; also advances the wheel's spin.
    TyreForce tyre(const Chassis& chassis, const TyreDemand& demand);
    /// Spins a wheel that touches nothing.
    void spinFree(float driveTorque, float brakeTorque, float maxSpin, float dt);
    /// Rolls at the road speed at once (after the car's speed was set).
    void matchRoad(float forwardSpeed);

    const WheelSettings& settings() const { return settings_; }
    bool grounded() const { return grounded_; }
    float load() const { return load_; }                ///< normal load (N)
    float compression() const { return compression_; }  ///< (m) from full droop
    float suspensionLength() const { return settings_.suspensionRestLength - compression_; }
    float steer() const { return steer_; }      ///< (deg)
    float spinSpeed() const { return spin_; }   ///< (rad/s), forward positive
    float spinAngle() const { return angle_; }  ///< (rad) [0, 2π), for drawing
    bool sliding() const { return sliding_; }
    float lateralSlip() const { return lateralSlip_; }    ///< sideways speed of the contact (m/s)
    float longitudinalSlip() const { return longSlip_; }  ///< contact speed against the tyre's surface (m/s)
    const glm::vec3& contactPoint() const { return point_; }
    const glm::vec3& contactNormal() const { return normal_; }
    /// What the wheel stands on this step (asphalt in the air and on boxes of no world).
    Surface surface() const { return surface_; }

    struct State {
        float spin = 0.0f;
        float angle = 0.0f;
        float steer = 0.0f;
        bool sliding = false;
    };
    State saveState() const { return State{spin_, angle_, steer_, sliding_}; }
    void restoreState(const State& state);

private:
    void advanceAngle(float dt);

    WheelSettings settings_;
    // This step's contact (recomputed every step, not part of the state).
    bool grounded_ = false;
    float load_ = 0.0f;
    float compression_ = 0.0f;
    Surface surface_ = Surface::Asphalt;
    glm::vec3 point_{0.0f};
    glm::vec3 normal_{0.0f, 1.0f, 0.0f};
    glm::vec3 groundVelocity_{0.0f};
    float lateralSlip_ = 0.0f;
    float longSlip_ = 0.0f;
    // Carried from step to step.
    float spin_ = 0.0f;
    float angle_ = 0.0f;
    float steer_ = 0.0f;
    bool sliding_ = false;
};

}  // namespace blinker
