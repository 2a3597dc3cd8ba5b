// The car controller: drives the Rigidbody on its object with ray cast wheels.
//
// Each physics step, before the world steps, it reads the driver's input (one
// DriverInput, smoothed), works the gearbox and the engine, casts each wheel's
// suspension ray, and pushes the body with spring, tyre, aero and assist forces.
// The behaviour preset and the shared flags come from VehicleSettings.
//
// The car needs a Rigidbody and a solid BoxCollider (its body) on its object;
// buildCar() in Cars.h puts the three together. A kinematic or missing body is
// left alone: the controller only keeps its engine and gearbox ticking.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/vehicle/CarSettings.h"
#include "platform/vehicle/DriverInput.h"
#include "platform/vehicle/Transmission.h"
#include "platform/vehicle/VehicleEngine.h"
#include "platform/vehicle/Wheel.h"

class btRigidBody;

namespace blinker {

class Rigidbody;
class VehicleSettings;
struct VehiclePreset;

/// The car's runtime state, enough to replay from it bit for bit.
struct CarState {
    DriverInput input;
    float throttle = 0.0f;  ///< pedals after smoothing
    float brake = 0.0f;
    float steer = 0.0f;  ///< front steering angle (deg)
    float downForce = 0.0f;
    float slipAngle = 0.0f;
    bool drifting = false;
    float driftSpeed = 0.0f;  ///< m/s when the drift began
    VehicleEngine::State engine;
    Transmission::State transmission;
    std::vector<Wheel::State> wheels;
    // The body as the physics world holds it (centre of mass frame).
    bool hasBody = false;
    std::array<float, 12> pose{};  ///< basis rows, then origin
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
};

/// A driver input channel a scenario can hold.
enum class InputChannel { Steer, Throttle, Brake, Handbrake };

class CarController : public Behaviour<CarController> {
public:
    static constexpr const char* typeName = "CarController";
    static void reflect(Reflect<CarController, ClassInfo>& r);

    CarController();
    explicit CarController(const CarSettings& settings);

    /// Rebuilds engine, gearbox and wheels from new settings; the engine keeps running if it was.
    void setSettings(const CarSettings& settings);
    const CarSettings& settings() const { return settings_; }

    // ---- driving ---------------------------------------------------------
    /// The whole input at once: what every driver calls each step it drives.
    void setDriverInput(const DriverInput& input) { input_ = input.clamped(); }
    const DriverInput& driverInput() const { return input_; }
    /// Single channels, as game code writes them; above 1 means full (100 is 1).
    void setThrottle(float value) { input_.throttle = DriverInput::clampUnit(value, 0.0f); }
    void setHandbrake(float value) { input_.handbrake = DriverInput::clampUnit(value, 0.0f); }
    /// The input the car acts on: the driver's, with any channel a scenario holds replaced.
    DriverInput effectiveInput() const;
    /// Called first thing in each of the car's physics steps, so the player's
    /// controls fill the input the car acts on in that same step (an empty
    /// function: none). The feed must hold its own owner weakly.
    void setInputFeed(std::function<void()> feed) { feed_ = std::move(feed); }

    // ---- engine ----------------------------------------------------------
    void startEngine();
    /// A stopped engine gives no drive and no engine braking; the brakes still work.
    void stopEngine();
    bool engineRunning() const { return engine_.running(); }
    /// For the engine sound: follows the drivetrain smoothly, 0 once stopped.
    float engineRpm() const { return engine_.rpm(); }
    /// For the engine sound: how hard the engine is pushed [0, 1] (on or off the throttle).
    float engineLoad() const { return engine_.running() ? drivePedal_ : 0.0f; }
    /// Peak engine torque (Nm). Held within [0, boostTorqueFactor × the car's own
    /// maxTorque], so the boost's 1000 is a hard but bounded launch; NaN is refused.
    void setEngineTorque(float nm);
    float engineTorque() const { return engine_.torqueLimit(); }

    // ---- speed -----------------------------------------------------------
    /// How fast the car moves, in km/h, whichever way (never negative), so a
    /// car sliding sideways or reversing reads as fast as it goes.
    float speed() const;
    /// Signed speed along the car's forward axis (km/h); negative when reversing.
    float forwardSpeed() const;
    /// Sets the body's velocity along the car's forward axis at once, keeping the
    /// rest; held within ±maxSpeedKmh. Wheels and gearbox follow. NaN is refused.
    void setSpeed(float kmh);

    // ---- drifting --------------------------------------------------------
    /// True while the rear axle's slip angle is past the preset's threshold, the
    /// car moves faster than 10 km/h and a rear wheel touches the ground.
    bool drifting() const;
    /// Rear axle slip angle (deg): between the car's heading and the rear axle's
    /// path; positive when the rear slides out to the right.
    float slipAngle() const { return slipAngle_; }

    // ---- body ------------------------------------------------------------
    /// Down force as a speed-proportional pull: n/1000 m/s² of downward
    /// acceleration per m/s of forward speed (mass-independent; 100 gives a car at
    /// 250 km/h about 0.7 g more grip), capped at 2 g. Negative or NaN is refused.
    void setDownForce(float n);
    float downForce() const { return downForce_; }

    // ---- gears and lamps -------------------------------------------------
    /// The D and R buttons. With an automatic selector the pedals may change it again.
    void setGear(Gear gear) { transmission_.setGear(gear); }
    Gear gear() const { return transmission_.gear(); }
    /// 1..n in Drive, -1 reverse, 0 neutral.
    int gearIndex() const { return transmission_.gearIndex(); }
    /// True while the foot brake acts (also the throttle, when it brakes a car reversing on the brake pedal),
    /// pressed past a tenth: a touch of drag is no braking the cars behind need to see.
    bool brakeLampsOn() const { return brakeLamps_; }
    /// True while the car backs up on the brake pedal: the brake drives and the throttle brakes.
    bool pedalsSwapped() const { return transmission_.pedalsSwapped() && engine_.running(); }

    // ---- for drawing -----------------------------------------------------
    const std::vector<Wheel>& wheels() const { return wheels_; }
    /// Front steering angle now (deg), positive to the right.
    float steerAngle() const { return steer_; }
    /// The same as a share of the lock allowed at this speed [-1, 1]: where a
    /// steering wheel would stand, eased as the preset eases the steering.
    float steering() const;

    // ---- replay ----------------------------------------------------------
    CarState saveState() const;
    /// Puts the car back exactly as saved, body included: the body's pose is set
    /// inside the physics world and the object's Transform follows at the next step.
    void restoreState(const CarState& state);

    // ---- scenario holds --------------------------------------------------
    /// A held channel replaces the driver's until released with nullopt.
    void holdInput(InputChannel channel, std::optional<float> value);
    std::optional<float> heldInput(InputChannel channel) const;
    /// A held speed reading (km/h) is what speed() reports until released.
    void holdSpeedReading(std::optional<float> kmh);
    std::optional<float> heldSpeedReading() const { return heldSpeed_; }
    /// A held drifting reading is what drifting() reports until released.
    void holdDriftingReading(std::optional<bool> drifting) { heldDrifting_ = drifting; }
    std::optional<bool> heldDriftingReading() const { return heldDrifting_; }

    void OnEnable() override;
    void FixedUpdate() override;

private:
    struct Drive;
    void rebuild();
    VehicleSettings& shared();
    Rigidbody* body() const;
    void updatePedals(const VehiclePreset& preset, float dt);
    void updateSteering(const VehiclePreset& preset, const Chassis& chassis, float dt);
    Drive updateDrivetrain(const VehiclePreset& preset, const Chassis& chassis, float dt);
    void applyAssists(const VehiclePreset& preset, const Chassis& chassis, btRigidBody& body, int grounded);
    void levelInTheAir(const VehiclePreset& preset, const Chassis& chassis, btRigidBody& body);
    void guardRoll(const Chassis& chassis, btRigidBody& body);
    void measureSlip(const VehiclePreset& preset, const Chassis& chassis, float dt);
    /// [0, 1] how far the driver holds the drift now: counter-steer and throttle together.
    float heldDrift() const;
    void idle(float dt);

    CarSettings settings_;
    VehicleEngine engine_;
    Transmission transmission_;
    std::vector<Wheel> wheels_;
    std::vector<bool> rear_;                          // per wheel: on the rear axle
    std::vector<std::pair<int, int>> antiRollPairs_;  // the two wheels of an axle
    glm::vec3 rearAxle_{0.0f};                        // local point between the rear wheels
    glm::vec3 frontAxle_{0.0f};                       // and between the front ones
    float frontPeak_ = 8.0f;                          // the front tyres' peak slip angle (deg)
    float wheelbase_ = 2.6f;
    float fullLock_ = 0.0f;  // the largest steering angle of any wheel (deg)
    float meanRadius_ = 0.32f;

    DriverInput input_;
    float throttle_ = 0.0f;
    float brake_ = 0.0f;
    float drivePedal_ = 0.0f;
    float steer_ = 0.0f;
    float downForce_ = 0.0f;
    float slipAngle_ = 0.0f;
    float slipRate_ = 0.0f;    // deg/s, how fast the rear slip grows
    float frontSlide_ = 0.0f;  // deg the front tyres slide past their peak (0 while they grip)
    bool drifting_ = false;
    float driftSpeed_ = 0.0f;  // m/s when this drift began
    float driftHeld_ = 0.0f;   // heldDrift() of this step
    bool brakeLamps_ = false;
    bool poseRestored_ = false;

    std::array<std::optional<float>, 4> heldInput_{};
    std::optional<float> heldSpeed_;
    std::optional<bool> heldDrifting_;
    std::function<void()> feed_;
    float lockNow_ = 0.0f;  // the lock allowed at the last step's speed (deg)
    VehicleSettings* shared_ = nullptr;
};

}  // namespace blinker
