// The vehicle package's shared settings, one per engine:
// engine.service<VehicleSettings>(). Every car reads them each physics step.
#pragma once

#include <string_view>

#include "platform/vehicle/VehiclePreset.h"

namespace blinker {

class Engine;

/// How the on-screen driving controls look: pedal and arrow buttons, or a steering wheel.
enum class ControlScheme { Buttons, Wheel };

std::string_view controlSchemeName(ControlScheme scheme);  ///< "buttons" or "wheel"

class VehicleSettings {
public:
    explicit VehicleSettings(Engine&) {}

    bool autoGear = true;          ///< the selector follows the pedals; off: the D and R buttons choose
    bool autoReverse = true;       ///< holding the brake at a standstill engages reverse
    bool runEngineAtStart = true;  ///< a car that is enabled starts its engine
    ControlScheme scheme = ControlScheme::Buttons;

    /// Picks the behaviour preset 0 to 4; any other index is logged once and
    /// the current preset stays.
    void selectPreset(int index);
    int presetIndex() const { return presetIndex_; }
    const VehiclePreset& preset() const;

private:
    int presetIndex_ = 0;
};

}  // namespace blinker
