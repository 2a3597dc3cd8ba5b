/*
 * Expands one front and one rear wheel template into a full wheel list.
 */
#include "platform/vehicle/CarSettings.h"

namespace blinker {

std::vector<WheelSettings> fourWheels(WheelSettings front, WheelSettings rear, float halfTrack, float frontZ,
                                      float rearZ, float topY) {
    std::vector<WheelSettings> wheels;
    for (WheelSettings* axle : {&front, &rear}) {
        const float z = axle == &front ? frontZ : rearZ;
        for (float side : {-1.0f, 1.0f}) {
            // Each wheel is a copy whose own position is overwritten; the front axle comes first,
            // -x before +x, so the defaults begin at (-0.78, 0.5, 1.3), then (0.78, 0.5, 1.3).
            WheelSettings w = *axle;
            w.position = {side * halfTrack, topY, z};
            wheels.push_back(w);
        }
    }
    return wheels;
}

std::vector<WheelSettings> defaultWheels() {
    WheelSettings front;
    front.steerAngle = 35.0f;
    WheelSettings rear;
    rear.driven = true;
    rear.handbrake = true;
    rear.brakeTorque = 900.0f;
    return fourWheels(front, rear, 0.78f, 1.3f, -1.3f, 0.5f);
}

}  // namespace blinker
