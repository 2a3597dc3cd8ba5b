// The six cars of the garage, read from cars.json in the data folder: name,
// price, kind of body, engine, gearbox and tyres for the controller, and the
// look (colours and silhouette) for the renderer.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vehicle/Cars.h"

namespace blinker {

/// A car of the garage: the engine's model of it, with its name and price.
struct CarDefinition : CarModel {
    std::string name;
    int price = 0;  ///< in coins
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

}  // namespace blinker
