// Where a recorder sees, and a replay supplies, what each car is asked for:
// every car hands its DriverInput to the tap once per physics step, after its
// driver filled it and before the car uses it. An engine service; with no hook
// set (or no tap made) the car goes on untouched.
#pragma once

#include <functional>

#include "platform/vehicle/DriverInput.h"

namespace blinker {

class CarController;
class Engine;

class DriverInputTap {
public:
    explicit DriverInputTap(Engine&) {}

    /// Sees the input this step uses and may replace it (a replay does).
    std::function<void(CarController& car, DriverInput& input)> onStep;
};

}  // namespace blinker
