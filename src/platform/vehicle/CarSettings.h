// Everything that makes one kind of car: its body, engine, gearbox and wheels.
// A car's origin is on the ground under the middle of its body, +Z forward.
#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "platform/vehicle/Transmission.h"
#include "platform/vehicle/VehicleEngine.h"
#include "platform/vehicle/Wheel.h"

namespace blinker {

/// Four wheels: `front` and `rear` placed at ±halfTrack across, frontZ and rearZ
/// along, with their suspension tops at `topY`; sides are mirrored from x.
std::vector<WheelSettings> fourWheels(WheelSettings front, WheelSettings rear, float halfTrack, float frontZ,
                                      float rearZ, float topY);
/// A plain rear-driven four-wheeler: front wheels steer 35°, the rear carry drive and handbrake.
std::vector<WheelSettings> defaultWheels();

struct CarSettings {
    float mass = 1300.0f;                  ///< design mass (kg); springs and brakes scale with the body's actual mass
    glm::vec3 bodySize{1.8f, 1.0f, 4.3f};  ///< full size of the body box (m)
    glm::vec3 bodyCenter{0.0f, 0.85f, 0.0f};    ///< centre of the body box in the car's local space (m)
    glm::vec3 centerOfMass{0.0f, 0.5f, 0.05f};  ///< in the car's local space (m)
    float maxSpeedKmh = 200.0f;   ///< top-speed governor: no drive above it, and setSpeed stops there (km/h)
    float maxReverseKmh = 35.0f;  ///< the same going backwards (km/h)
    float airDrag = 0.4f;         ///< ½·air density·drag coefficient·frontal area (N per (m/s)²)
    float downForce = 0.0f;       ///< starting down force, see CarController::setDownForce
    float rollStability = 0.35f;  ///< [0, 1] how far tyre pushes are lifted toward the centre of mass: less body roll
    float boostTorqueFactor = 3.0f;  ///< setEngineTorque is held to this many times engine.maxTorque
    EngineSettings engine;
    TransmissionSettings transmission;
    std::vector<WheelSettings> wheels = defaultWheels();
};

}  // namespace blinker
