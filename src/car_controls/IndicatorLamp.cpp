/*
 * Turns a car number into an element of the scene's lamp list, then sets or reads the blink
 * parameter on that lamp's Animator. Both go through indicatorLampElement(), so they agree on the
 * lamp, while the parameter names come from the car number itself, not from the swapped element.
 */
#include "car_controls/IndicatorLamp.h"

#include "cars/CatalogueCarLook.h"
#include "platform/animation/Animator.h"

namespace blinker {

std::optional<int> indicatorLampElement(std::int64_t car, DrivingScene scene) {
    if (car < 0 || car > 5) return std::nullopt;
    if (scene == DrivingScene::Parking && car == 4) return 5;
    if (scene == DrivingScene::Parking && car == 5) return 4;
    return static_cast<int>(car);
}

void setIndicatorLamp(RefList<GameObject>& lamps, std::int64_t car, Side side, bool value, DrivingScene scene) {
    const std::optional<int> element = indicatorLampElement(car, scene);
    if (!element) return;
    const IndicatorParameters names = indicatorParametersFor(static_cast<int>(car));
    Ref<Animator> animator(lamps[*element]->getComponent<Animator>());
    animator.setLabel(lamps.label());
    animator->setBool(side == Side::Left ? names.left : names.right, value);
}

bool indicatorLampBlinking(const RefList<GameObject>& lamps, std::int64_t car, Side side, DrivingScene scene) {
    const std::optional<int> element = indicatorLampElement(car, scene);
    // A list too short for the element answers false, as does an empty element below.
    if (!element || static_cast<std::size_t>(*element) >= lamps.size()) return false;
    const GameObject* lamp = lamps[*element].get();
    const Animator* animator = lamp ? lamp->getComponent<Animator>() : nullptr;
    const IndicatorParameters names = indicatorParametersFor(static_cast<int>(car));
    return animator && animator->getBool(side == Side::Left ? names.left : names.right);
}

}  // namespace blinker
