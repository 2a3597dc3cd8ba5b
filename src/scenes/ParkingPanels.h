// Scene 2's interface: the HUD (touch icons, pause, rule and touch notices,
// coin notices, the parking bar, engine-start and seat-belt buttons), the
// in-car buttons laid over the driving controls (indicators and their marks,
// D/R, control scheme), and the pause, win, fail, win-notice and loading panels.
// Buttons are bound to ParkingController's handlers by name.
#pragma once

namespace blinker {

class ParkingController;
class GameObject;
class Scene;
class Slider;

struct ParkingUiParts {
    GameObject* gearDrive = nullptr;  ///< the D and R buttons: the scene binds them to the car's gear too
    GameObject* gearReverse = nullptr;
    GameObject* engineStart = nullptr;
    Slider* finishSlider = nullptr;
    GameObject* healthIcons[3] = {};
    GameObject* coinGain = nullptr;
    GameObject* coinLoss = nullptr;
};

/// Fills every interface field of `gm`; the in-car buttons go under `drvCanvas`.
ParkingUiParts buildParkingPanels(Scene& scene, ParkingController& gm, GameObject& drvCanvas);

}  // namespace blinker
