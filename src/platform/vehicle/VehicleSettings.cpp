/*
 * Turns a control scheme into its name, and guards the preset index that preset() looks up in the
 * shared table on each call, so a new selection shows at the next call.
 */
#include "platform/vehicle/VehicleSettings.h"

#include <string>

#include "platform/core/Log.h"

namespace blinker {

std::string_view controlSchemeName(ControlScheme scheme) {
    return scheme == ControlScheme::Wheel ? "wheel" : "buttons";
}

void VehicleSettings::selectPreset(int index) {
    if (index < 0 || index >= PresetCount) {
        Log::get().setupFault("vehicle.preset." + std::to_string(index),
                              "vehicle preset " + std::to_string(index) + " does not exist (there are 0 to " +
                                  std::to_string(PresetCount - 1) + "); keeping preset " +
                                  std::to_string(presetIndex_));
        return;
    }
    presetIndex_ = index;
}

const VehiclePreset& VehicleSettings::preset() const {
    // Needs no range check here: the index starts at 0, and selectPreset, the only code that
    // changes it, refuses anything outside 0 to PresetCount - 1.
    return vehiclePresets()[static_cast<std::size_t>(presetIndex_)];
}

}  // namespace blinker
