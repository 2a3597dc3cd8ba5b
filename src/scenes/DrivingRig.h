// What the two driving scenes build the same way: the six player cars (physics,
// look, hidden brake glows, indicator lamps, the scene's judges), the follow
// camera and driving controls on the car in view, their sounds, and the
// scene's player read from the stored car.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

#include "car_controls/IndicatorLamp.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/store/SettingsStore.h"
#include "state/StoreKeys.h"

namespace blinker {

class AudioSource;
class CarCatalogue;
class Component;
class DriverControls;
class Light;

/// The sun at `sunEuler` and the fog's distances (m), drawn only when `fog`; returns the sun.
Light& lightDrivingScene(Scene& scene, bool fog, float fogStart, float fogEnd, glm::vec3 sunEuler);

struct DrivingView {
    GameObject& camera;  ///< "DrvCamera", the follow rig
    GameObject* lens;    ///< "DrvCameraMain", the object with the Camera
    GameObject& canvas;  ///< "DrvCanvas"
    DriverControls& controls;
};

/// The level controller's fields the rig fills in.
struct DrivingRigFields {
    RefList<GameObject>& cars;  ///< "PlayerCar0" to "PlayerCar5", by car index
    RefList<GameObject>& brakeLights;
    RefList<GameObject>& indicatorLeft;  ///< by the scene's lamp element (IndicatorLamp.h)
    RefList<GameObject>& indicatorRight;
    Ref<GameObject>& camera;
    Ref<GameObject>& cameraMain;
    Ref<GameObject>& canvas;
};

struct DrivingRigSetup {
    DrivingScene scene;             ///< whose lamp table orders the indicator lamps
    float farClip;                  ///< of the follow camera, in m
    bool viewedCarInDrive = false;  ///< the car in view starts in forward gear (scene 2's manual gearbox)
};

struct DrivingRig {
    GameObject& viewedCar;  ///< the stored car, or car 0 when that is out of range
    DrivingView view;
};

/// The six player cars, inactive until the level controller picks one, each
/// with `addJudges` run on it; then the camera and controls on the car in view.
/// The brake pedal calls `controller`'s "BrakeLightssOn" / "BrakeLightssOff".
DrivingRig buildDrivingRig(Scene& scene, const CarCatalogue& cars, Component& controller, const DrivingRigSetup& setup,
                           DrivingRigFields fields, void (*addJudges)(GameObject& car));

template <class... Judges>
DrivingRig buildDrivingRig(Scene& scene, const CarCatalogue& cars, Component& controller, const DrivingRigSetup& setup,
                           DrivingRigFields fields) {
    return buildDrivingRig(scene, cars, controller, setup, fields,
                           [](GameObject& car) { (car.addComponent<Judges>(), ...); });
}

/// A sound of the scene under `parent`, looping or not, playing from the start or not.
AudioSource& sceneSound(Scene& scene, GameObject& parent, const char* name, const char* clip, bool loop, bool playNow);

/// Scenarios and the judges' chosen car: the element of the manager's car list
/// at the stored "Cars", none when that is out of range.
template <class Manager>
void resolvePlayerFromStore(Scene& scene, Manager& manager, RefList<GameObject> Manager::*cars) {
    scene.playerResolver = [owner = Ref<Manager>(manager), cars]() -> GameObject* {
        Manager* m = owner.get();
        if (!m) return nullptr;
        const RefList<GameObject>& list = m->*cars;
        const std::int64_t index = m->store().getInt(keys::Cars);
        if (index < 0 || static_cast<std::uint64_t>(index) >= list.size()) return nullptr;
        return list.items()[static_cast<std::size_t>(index)].get();
    };
}

}  // namespace blinker
