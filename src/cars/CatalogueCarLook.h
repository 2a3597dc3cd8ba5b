// The look of a garage car: the engine's body, wheels and lamps
// (platform/vehicle/CarLook.h), with the indicator parameters the game's car
// signals blink for that car.
#pragma once

#include "cars/CarCatalogue.h"
#include "platform/vehicle/CarLook.h"

namespace blinker {

/// The game's Animator parameters for car `index`'s indicators; an index
/// outside the catalogue gives car 0's.
IndicatorParameters indicatorParametersFor(int index);

/// Adds the look of catalogue car `index` under `car`.
CarLookParts buildCarLook(GameObject& car, const CarDefinition& definition, int index);

}  // namespace blinker
