// Scene 2's interface: the HUD (touch icons, pause, rule and touch notices,
// coin notices and the copies that hold them, the parking bar, engine-start and
// seat-belt buttons, the minimap and the guide's hint), the
// in-car buttons laid over the driving controls (indicators and their marks,
// D/R, control scheme), and the pause, win, fail, win-notice and loading panels.
// Buttons are bound to ParkingController's handlers by name.
#pragma once

#include "car_controls/IndicatorLamp.h"

namespace blinker {

class ParkingController;
class GameObject;
class Minimap;
class NoticeLog;
class Scene;
class Slider;
class Text;

struct ParkingUiParts {
    GameObject* gearDrive = nullptr;  ///< the D and R buttons: the scene binds them to the car's gear too
    GameObject* gearReverse = nullptr;
    GameObject* engineStart = nullptr;
    Slider* finishSlider = nullptr;
    GameObject* healthIcons[3] = {};
    GameObject* coinGain = nullptr;
    GameObject* coinLoss = nullptr;
    NoticeLog* notices = nullptr;  ///< holds and lists the judges' notices; the scene gives it the car
    Minimap* minimap = nullptr;    ///< the scene gives it the roads and the guide
    Text* guideHint = nullptr;     ///< the guide's next step, under the minimap
};

/// Whether the chosen car's lamp on that side blinks now: the HUD arrows and the
/// tick follow the lamp, which a judged turn puts out while its flag stays set.
bool chosenCarLampBlinking(Side side);

/// Fills every interface field of `gm`; the in-car buttons go under `drvCanvas`.
ParkingUiParts buildParkingPanels(Scene& scene, ParkingController& gm, GameObject& drvCanvas);

}  // namespace blinker
