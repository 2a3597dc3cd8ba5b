#include "platform/vehicle/VehiclePreset.h"

namespace blinker {

namespace {

VehiclePreset balanced() { return VehiclePreset{}; }

// Quick and forgiving: strong assists, plenty of grip, little to catch.
VehiclePreset arcade() {
    VehiclePreset p;
    p.name = "Arcade";
    p.frontGrip = 1.1f;
    p.rearGrip = 1.15f;
    p.steerTime = 0.15f;
    p.steerReturnTime = 0.1f;
    p.highSpeedSteer = 0.3f;
    p.stabilityAssist = 0.8f;
    p.spinLimit = 40.0f;
    p.airControl = 0.8f;
    return p;
}

// Loose rear, quick to slide under the handbrake, and a drift that is the
// driver's to hold: with counter-steer the throttle picks the angle and the car
// keeps the speed it began the drift at; let go, and it straightens itself out.
// The front wheels help into a counter-steer and the rear is driven.
VehiclePreset drift() {
    VehiclePreset p;
    p.name = "Drift";
    p.frontGrip = 1.0f;
    p.rearGrip = 0.92f;
    p.slideGrip = 0.92f;
    p.handbrakeGrip = 0.45f;
    p.driftThreshold = 12.0f;
    p.steerTime = 0.14f;
    p.steerReturnTime = 0.1f;
    p.highSpeedSteer = 0.45f;
    p.stabilityAssist = 0.1f;
    p.counterSteerAssist = 0.25f;
    p.tractionControl = 0.0f;
    p.rearDriveShare = 0.8f;
    p.spinLimit = 55.0f;
    p.driftSpeedHold = 1.0f;
    p.slideRecovery = 3.0f;
    p.throttleHold = 0.3f;
    p.heldDriftAngle = 40.0f;
    p.driftRearGrip = 0.6f;
    return p;
}

// Few assists: the car as its tyres and drivetrain make it.
VehiclePreset simulation() {
    VehiclePreset p;
    p.name = "Simulation";
    p.steerTime = 0.22f;
    p.steerReturnTime = 0.15f;
    p.highSpeedSteer = 0.4f;
    p.stabilityAssist = 0.15f;
    p.tractionControl = 0.3f;
    p.airControl = 0.0f;
    return p;
}

// Planted road car for parking and stunts: high grip, a calm rear and steady
// steering, so touch controls put it where the player means.
VehiclePreset road() {
    VehiclePreset p;
    p.name = "Road";
    p.frontGrip = 1.15f;
    p.rearGrip = 1.3f;
    p.slideGrip = 1.05f;
    p.driftThreshold = 15.0f;
    p.steerTime = 0.2f;
    p.steerReturnTime = 0.12f;
    p.highSpeedSteer = 0.3f;
    p.stabilityAssist = 0.9f;
    p.spinLimit = 30.0f;
    p.understeerCut = 1.0f;
    p.airControl = 0.8f;
    return p;
}

}  // namespace

const std::array<VehiclePreset, PresetCount>& vehiclePresets() {
    static const std::array<VehiclePreset, PresetCount> presets{balanced(), arcade(), drift(), simulation(), road()};
    return presets;
}

}  // namespace blinker
