// The gearbox: the driver's D/N/R selector, forward ratios that shift by rpm,
// and which pedal drives. Forward ratios always shift by themselves (touch
// controls have no shift paddles); "automatic" is about the selector: an
// automatic gearbox follows the pedals, a manual one stays where setGear put it.
#pragma once

#include <vector>

namespace blinker {

/// The selector position (the D and R buttons).
enum class Gear { Reverse = -1, Neutral = 0, Drive = 1 };

struct TransmissionSettings {
    bool automatic = true;  ///< selector follows the pedals (also needs VehicleSettings::autoGear)
    std::vector<float> gearRatios{3.4f,  2.1f,  1.5f,
                                  1.15f, 0.92f, 0.76f};  ///< forward ratios, first gear first, each > 0
    float reverseRatio = 3.3f;                           ///< > 0; the direction comes from the selector
    float finalDrive = 3.9f;                             ///< differential ratio, > 0
    float shiftUpRpm = 6000.0f;  ///< change up above this engine speed at full throttle (rpm); earlier on a light foot
    float shiftDownRpm = 2600.0f;  ///< change down below this engine speed (rpm)
    float shiftTime = 0.18f;       ///< clutch open during a change (s), >= 0
    float efficiency = 0.9f;       ///< share of engine torque reaching the wheels (0, 1]
    float rearShare = 1.0f;        ///< [0, 1] share of drive to the rear axle when both axles are driven
    float reverseDelay = 0.4f;     ///< the brake held at a standstill this long selects reverse (s), >= 0
};

/// What the gearbox needs to know each step.
struct GearboxDemand {
    float forwardSpeed = 0.0f;  ///< along the car's forward axis (m/s)
    float roadRpm = 0.0f;       ///< wheel rpm the road speed gives (rolling, not spinning)
    float throttle = 0.0f;      ///< [0, 1], the driver's pedal
    float brake = 0.0f;         ///< [0, 1], the driver's pedal
    bool autoSelect = true;     ///< the selector follows the pedals
    bool autoReverse = true;    ///< holding the brake at a standstill selects reverse
    bool engineRunning = true;  ///< the pedals only change direction with an engine to drive
};

class Transmission {
public:
    explicit Transmission(const TransmissionSettings& settings = {});

    /// The driver's choice; a forward or reverse change while rolling is taken as asked.
    void setGear(Gear gear);
    Gear gear() const { return gear_; }
    /// 1..n in Drive, -1 in reverse, 0 in neutral.
    int gearIndex() const;

    void update(const GearboxDemand& demand, float dt);
    /// Puts the gearbox in the ratio that suits this road rpm at once (after a jump in speed).
    void matchRoadRpm(float roadRpm);

    /// Overall ratio from crank to wheel, signed by direction; 0 in neutral.
    float ratio() const;
    /// False in neutral and while a change is under way.
    bool clutchEngaged() const { return gear_ != Gear::Neutral && shiftTimer_ <= 0.0f; }
    /// True when reverse was chosen by holding the brake: the brake pedal then
    /// drives backwards and the throttle brakes.
    bool pedalsSwapped() const { return gear_ == Gear::Reverse && pedalReverse_; }

    const TransmissionSettings& settings() const { return settings_; }

    struct State {
        Gear gear = Gear::Drive;
        int forward = 0;
        float shiftTimer = 0.0f;
        bool pedalReverse = false;
        float brakeHeld = 0.0f;  ///< how long the brake has held the car standing (s)
    };
    State saveState() const { return State{gear_, forward_, shiftTimer_, pedalReverse_, brakeHeld_}; }
    void restoreState(const State& state);

private:
    float forwardRatio(int index) const;
    float upShiftRpm(float throttle) const;
    void shiftTo(int index);

    TransmissionSettings settings_;
    Gear gear_ = Gear::Drive;
    int forward_ = 0;  // index into gearRatios
    float shiftTimer_ = 0.0f;
    bool pedalReverse_ = false;
    float brakeHeld_ = 0.0f;
};

}  // namespace blinker
