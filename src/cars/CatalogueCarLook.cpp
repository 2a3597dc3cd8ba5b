/*
 * Pairs each catalogue car with its own indicator parameters and hands both to the engine's look
 * builder.
 */
#include "cars/CatalogueCarLook.h"

namespace blinker {

IndicatorParameters indicatorParametersFor(int index) {
    static const IndicatorParameters table[] = {
        {"LeftIndicator2", "IndicatorLeft"}, {"AudiIndi", "AudiIndi"},   {"LamboIndi", "LamboIndi"},
        {"4SportCar", "4SportCar"},          {"PradoIndi", "PradoIndi"}, {"JeepIndi", "JeepIndi"},
    };
    // A new car needs a row here at its catalogue index; a missing row stops the build.
    static_assert(sizeof table / sizeof table[0] == CarCatalogue::CarCount);
    return table[index >= 0 && index < CarCatalogue::CarCount ? index : 0];
}

CarLookParts buildCarLook(GameObject& car, const CarDefinition& definition, int index) {
    return buildCarLook(car, static_cast<const CarModel&>(definition), indicatorParametersFor(index));
}

}  // namespace blinker
