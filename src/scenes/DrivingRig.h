// What the two driving scenes build the same way: the six player cars (physics,
// look, hidden brake glows), the follow camera and driving controls on the car
// in view, their sounds, and the scene's player read from the stored car.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include <glm/vec3.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/CarLook.h"
#include "state/StoreKeys.h"

namespace blinker {

class AudioSource;
class CarCatalogue;
class Component;
class DriverControls;
class Light;

/// The car in view: the stored car, or car 0 when that is out of range.
int viewedCarIndex(std::int64_t storedCar);

/// The sun at `sunEuler` and the fog's distances (m), drawn only when `fog`; returns the sun.
Light& lightDrivingScene(Scene& scene, bool fog, float fogStart, float fogEnd, glm::vec3 sunEuler);

/// Gives `car` the catalogue car `index`: tag "Player", controller, look, and a
/// hidden glow on each brake lamp, added to `brakeLights`.
CarLookParts buildPlayerCarBody(Scene& scene, GameObject& car, int index, const CarCatalogue& cars,
                                RefList<GameObject>& brakeLights);

struct PlayerCar {
    GameObject& car;
    CarLookParts look;
};

/// "PlayerCar<index>" with its judges, inactive until the level controller picks
/// it, appended to `carList`.
template <class... Judges>
PlayerCar buildPlayerCar(Scene& scene, int index, const CarCatalogue& cars, RefList<GameObject>& brakeLights,
                         RefList<GameObject>& carList) {
    GameObject& car = scene.create("PlayerCar" + std::to_string(index));
    CarLookParts look = buildPlayerCarBody(scene, car, index, cars, brakeLights);
    (car.addComponent<Judges>(), ...);
    car.setActive(false);
    carList.push_back(&car);
    return {car, std::move(look)};
}

struct DrivingView {
    GameObject& camera;   ///< "DrvCamera", the follow rig
    GameObject* lens;     ///< "DrvCameraMain", the object with the Camera
    GameObject& canvas;   ///< "DrvCanvas"
    DriverControls& controls;
};

/// The follow camera on `car` (seeing `farClip` m) and the driving controls for
/// its controller; the brake pedal calls `lamps`' BrakeLightssOn / BrakeLightssOff.
DrivingView buildDrivingView(Scene& scene, GameObject& car, float farClip, Component& lamps);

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
