/*
 * Passes the two button presses, bound by method name, straight to the car's controller as a gear
 * change.
 */
#include "car_controls/GearSelector.h"

namespace blinker {

void GearSelector::reflect(Reflect<GearSelector, ClassInfo>& r) {
    r.field("car", &GearSelector::car);
    r.method("Drive", &GearSelector::Drive).method("Reverse", &GearSelector::Reverse);
}

void GearSelector::Drive() { car->setGear(Gear::Drive); }
void GearSelector::Reverse() { car->setGear(Gear::Reverse); }

}  // namespace blinker
