// Scene 1's garage: the 3D set (floor, turntable, pillars and lights, the six
// display cars, smoke puffs) and the car-selection panel over it, wired to
// CarSelection, GarageOrbitCamera, GarageDragFlag and GarageSpinDrag.
#pragma once

#include "platform/core/GameObject.h"

namespace blinker {

class CarCatalogue;
class MenuManager;

struct Garage {
    GameObject* set = nullptr;     ///< "Garage": the 3D set, shown with the car selection
    GameObject* panel = nullptr;   ///< "CarSelection": the panel carrying CarSelection
    GameObject* camera = nullptr;  ///< "MainCamera": Camera and GarageOrbitCamera (disabled)
};

/// Builds the set in `scene` and the panel under `canvas`; the panel's buttons call `menu`.
Garage buildGarage(Scene& scene, GameObject& canvas, MenuManager& menu, const CarCatalogue& catalogue);

}  // namespace blinker
