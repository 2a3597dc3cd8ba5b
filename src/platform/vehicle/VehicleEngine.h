// The car's engine: torque from throttle and rpm, engine braking, start and
// stop. The rpm it reports follows the driven wheels through the gearbox and
// is what the engine sound is tuned by.
#pragma once

#include <vector>

namespace blinker {

/// One point of the torque curve.
struct TorquePoint {
    float rpm = 0.0f;     ///< normalised engine speed [0, 1]: 0 at minRpm, 1 at maxRpm
    float torque = 1.0f;  ///< fraction of maxTorque [0, 1]
};

struct EngineSettings {
    float maxTorque = 300.0f;     ///< peak torque at the crank (Nm), > 0
    float minRpm = 900.0f;        ///< idle speed (rpm), > 0
    float maxRpm = 6500.0f;       ///< rev limiter (rpm), > minRpm
    float launchRpm = 3000.0f;    ///< rpm the slipping clutch holds at full throttle while pulling away (rpm)
    float engineBraking = 60.0f;  ///< drag torque at maxRpm with the throttle shut (Nm at the crank), >= 0
    float rpmResponse = 10.0f;    ///< how quickly the reported rpm follows the drivetrain (1/s)
    std::vector<TorquePoint> torqueCurve{{0.0f, 0.6f}, {0.55f, 1.0f}, {1.0f, 0.8f}};  ///< sorted by rpm
};

/// What the engine gives the gearbox this step.
struct EngineOutput {
    float driveTorque = 0.0f;  ///< torque pushing the drivetrain (Nm at the crank), >= 0
    float dragTorque = 0.0f;   ///< engine braking opposing the drivetrain's motion (Nm at the crank), >= 0
};

class VehicleEngine {
public:
    explicit VehicleEngine(const EngineSettings& settings = {});

    void start() { running_ = true; }
    void stop() { running_ = false; }
    bool running() const { return running_; }

    /// Peak torque in use (Nm): the settings' own, or what setTorqueLimit asked.
    float torqueLimit() const { return torqueLimit_; }
    /// `nm` is held within [0, ceiling]; NaN is refused (returns false).
    bool setTorqueLimit(float nm, float ceiling);

    /// Torque at `rpm` for a throttle in [0, 1], with the clutch engaged.
    EngineOutput output(float rpm, float throttle) const;
    /// The rpm the drivetrain holds the engine at: the wheels' rpm through the
    /// gears, never below idle, lifted by a slipping clutch when pulling away.
    float drivetrainRpm(float wheelRpm, float throttle, bool clutchEngaged) const;
    /// Moves the reported rpm toward `target`; a stopped engine winds down to 0.
    void update(float targetRpm, float dt);
    float rpm() const { return rpm_; }

    const EngineSettings& settings() const { return settings_; }
    /// The most power the settings' torque curve gives at full throttle, idle to the limiter (kW).
    float peakPowerKw() const;

    struct State {
        bool running = false;
        float rpm = 0.0f;
        float torqueLimit = 0.0f;
    };
    State saveState() const { return State{running_, rpm_, torqueLimit_}; }
    void restoreState(const State& state);

private:
    float curve(float normalisedRpm) const;

    EngineSettings settings_;
    bool running_ = false;
    float rpm_ = 0.0f;
    float torqueLimit_ = 0.0f;
};

}  // namespace blinker
