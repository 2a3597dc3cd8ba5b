// The seat of a driver who is not at the controls: the autopilot or a replay.
// While `fill` is set, every DriverInputSource asks it for each physics step's
// input in place of the fingers, keys and pad, through the same path and only
// while the touch controls show, so it can do what a player can and no more.
// One per engine: engine.service<SeatedDriver>().
#pragma once

#include <functional>

#include "platform/vehicle/DriverInput.h"

namespace blinker {

class CarController;
class Engine;

struct SeatedDriver {
    explicit SeatedDriver(Engine&) {}

    /// The step's input for `car`; empty while the player drives.
    std::function<DriverInput(CarController& car)> fill;
};

}  // namespace blinker
