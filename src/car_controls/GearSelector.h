// The D and R buttons of scene 2: with the automatic gearbox switched off for
// parking, they are how the driver picks forward or reverse.
#pragma once

#include "platform/core/Component.h"
#include "platform/vehicle/CarController.h"

namespace blinker {

class GearSelector : public Behaviour<GearSelector> {
public:
    static constexpr const char* typeName = "GearSelector";
    static void reflect(Reflect<GearSelector, ClassInfo>& r);

    Ref<CarController> car;

    void drivePressed();
    void reversePressed();
};

}  // namespace blinker
