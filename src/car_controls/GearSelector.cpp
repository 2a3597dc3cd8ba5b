/*
 * Registers the car field and both button handlers by name; each press passes its gear straight to
 * the car.
 */
#include "car_controls/GearSelector.h"

namespace blinker {

void GearSelector::reflect(Reflect<GearSelector, ClassInfo>& r) {
    r.field("car", &GearSelector::car);
    r.method("Drive", &GearSelector::drivePressed).method("Reverse", &GearSelector::reversePressed);
}

void GearSelector::drivePressed() { car->setGear(Gear::Drive); }
void GearSelector::reversePressed() { car->setGear(Gear::Reverse); }

}  // namespace blinker
