/*
 * Flattens the car's pose onto the ground, world z becoming the second coordinate, and measures
 * angles there.
 */
#include "autopilot/Pilot.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "platform/core/Transform.h"
#include "platform/vehicle/CarController.h"

namespace blinker {

glm::vec2 Pilot::groundPosition(const CarController& car) {
    const glm::vec3 p = car.transform().position();
    return {p.x, p.z};
}

glm::vec2 Pilot::groundForward(const CarController& car) {
    const glm::vec3 f = car.transform().forward();
    return {f.x, f.z};
}

// Neither vector needs unit length. From (0, 1) to (-1, 0) gives +π/2, a left turn.
float Pilot::angleTo(glm::vec2 heading, glm::vec2 to) {
    return std::atan2(heading.x * to.y - heading.y * to.x, glm::dot(heading, to));
}

}  // namespace blinker
