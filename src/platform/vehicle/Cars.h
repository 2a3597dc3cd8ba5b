// What the engine needs to know of a car: its body, engine, gearbox and tyres
// for the controller (CarSettings), and its look (colours and silhouette) for
// the renderer. The game reads its cars from its own data.
#pragma once

#include <glm/vec3.hpp>
#include <string>

#include "platform/vehicle/CarSettings.h"

namespace blinker {

class CarController;
class GameObject;

/// How a car is drawn: colours (linear 0..1) and the sizes of its silhouette (m).
struct CarLook {
    glm::vec3 bodyColour{0.8f, 0.1f, 0.1f};
    glm::vec3 trimColour{0.1f, 0.1f, 0.1f};
    glm::vec3 glassColour{0.6f, 0.75f, 0.85f};
    glm::vec3 wheelColour{0.15f, 0.15f, 0.15f};
    glm::vec3 lampColour{1.0f, 0.8f, 0.3f};
    float length = 4.2f;  ///< bumper to bumper
    float width = 1.8f;
    float height = 1.45f;       ///< ground to roof
    float noseHeight = 0.8f;    ///< top of the bonnet above the ground
    float tailHeight = 0.9f;    ///< top of the boot (or the bed's sides) above the ground
    float cabinLength = 2.2f;   ///< glasshouse length at the roof line
    float cabinOffset = -0.2f;  ///< glasshouse centre along the car, + forward
    float bedLength = 0.0f;     ///< open load bed behind the cabin (pickups), 0 = none
};

/// A car as the engine builds and draws it: the kind of body CarLook draws
/// ("hatchback", "saloon", "sports", "muscle", "suv" or "pickup"), the
/// controller's settings and the look.
struct CarModel {
    std::string kind;
    CarSettings settings;
    CarLook look;
};

/// Makes `object` a car: a Rigidbody (mass, centre of mass), a solid BoxCollider
/// (the body), a CarRecovery (back on the road when lost; a scene with its own
/// rule disables it) and a CarController, reusing any already there.
CarController& buildCar(GameObject& object, const CarSettings& settings);

}  // namespace blinker
