// Behaviour presets: how a car of any kind handles in a mode of the game. The
// game selects them by index (the drift mode uses 2, parking and stunt use 4).
// They are data: grip balance, assists and steering feel, never code branches.
#pragma once

#include <array>
#include <string_view>

namespace blinker {

struct VehiclePreset {
    std::string_view name = "Balanced";
    float frontGrip = 1.0f;           ///< scale on the front tyres' sideways grip (0, 2]
    float rearGrip = 1.0f;            ///< scale on the rear tyres' sideways grip (0, 2]
    float slideGrip = 1.0f;           ///< scale on the grip a sliding tyre keeps (0, 1.5]
    float handbrakeGrip = 1.0f;       ///< scale on a locked rear tyre's sliding force [0, 1]: lower slides on further
    float driftThreshold = 15.0f;     ///< rear slip angle above which the car counts as drifting (deg)
    float steerTime = 0.18f;          ///< time for the front wheels to turn from centre to the lock allowed now (s)
    float steerReturnTime = 0.12f;    ///< and back to the centre (s); quicker, so letting go settles the car
    float highSpeedSteer = 0.35f;     ///< share of full lock left at steerFadeSpeed [0.05, 1]
    float steerFadeSpeed = 130.0f;    ///< speed by which the lock has faded to highSpeedSteer (km/h)
    float stabilityAssist = 0.5f;     ///< [0, 1] how hard the car resists yawing faster than the steering asks
    float counterSteerAssist = 0.0f;  ///< [0, 1] how much the front wheels turn into a slide by themselves
    float tractionControl = 1.0f;     ///< [0, 1] how much drive is trimmed to stop wheel spin
    float rearDriveShare =
        -1.0f;               ///< < 0 keeps the car's own drive; [0, 1] drives both axles with this share at the rear
    float spinLimit = 0.0f;  ///< slip angle past which the car's yaw is damped so it does not spin (deg); 0 = off
    float driftSpeedHold =
        0.0f;                    ///< [0, 1] how firmly a drift keeps to the speed it began at: the drive fades above it
    float slideRecovery = 0.0f;  ///< how firmly the heading is swung onto the slip the driver holds (1/s); 0 = off
    float throttleHold =
        0.5f;  ///< [0, 1] how much the throttle alone, without counter-steer, softens the straightening
    float driftRearGrip =
        1.0f;  ///< [0, 1] scale on the rear's sideways grip in a drift held with counter-steer and throttle
    float heldDriftAngle = 40.0f;  ///< rear slip a drift held with counter-steer settles at under full throttle (deg);
                                   ///< light throttle holds about a third
    float understeerCut =
        0.0f;                 ///< [0, 1] drive taken away while the front tyres slide wide, so a full lock scrubs speed
    float airControl = 0.5f;  ///< [0, 1] how firmly a car in the air is levelled out for its landing
    float pedalRiseTime = 0.15f;  ///< throttle and brake ramp from 0 to 1 in this time (s)
    float pedalFallTime = 0.08f;  ///< and from 1 to 0 in this (s)
};

inline constexpr int PresetCount = 5;

/// The five presets, by index.
const std::array<VehiclePreset, PresetCount>& vehiclePresets();

}  // namespace blinker
