// The six cars of the garage, read from cars.json in the data folder: name, price, body,
// engine, gearbox and tyres for the controller, and the look (colours and
// silhouette) for the renderer.
#pragma once

#include <filesystem>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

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

struct CarDefinition {
    std::string name;
    std::string kind;  ///< "hatchback", "saloon", "sports", "muscle", "suv", "pickup"
    int price = 0;     ///< in coins
    CarSettings settings;
    CarLook look;
};

class CarCatalogue {
public:
    static constexpr int CarCount = 6;

    /// Reads the catalogue from JSON text; `label` names the file in errors.
    static CarCatalogue parse(std::string_view text, const std::string& label);
    static CarCatalogue load(const std::filesystem::path& file);
    /// cars.json in the game's data folder (see DataFiles).
    static std::filesystem::path defaultFile();

    /// False when the file could not be used; error() then says file, field and what was wanted.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    const std::vector<CarDefinition>& cars() const { return cars_; }
    /// Null past the end.
    const CarDefinition* car(int index) const;
    /// The controller settings of car `index`; an index outside the list is a
    /// set-up fault, logged once, and gives plain default settings.
    CarSettings carSettingsFor(int index) const;

private:
    std::vector<CarDefinition> cars_;
    std::string error_;
};

/// Makes `object` a car: a Rigidbody (mass, centre of mass), a solid BoxCollider
/// (the body), a CarRecovery (back on the road when lost; a scene with its own
/// rule disables it) and a CarController, reusing any already there.
CarController& buildCar(GameObject& object, const CarSettings& settings);

}  // namespace blinker
