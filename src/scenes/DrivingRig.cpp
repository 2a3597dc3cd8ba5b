/*
 * Builds what surrounds the player's car in a driving scene: sun and fog, car bodies, the follow
 * camera with its controls, and sounds. Car bodies must come before the view, because the view
 * dereferences the car's CarController without a check. Each body adds its brake glows to the list
 * it is handed, and the view ties the brake pedal to the lamps component by method name.
 */
#include "scenes/DrivingRig.h"

#include "platform/audio/AudioSource.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/Cars.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/controls/DriverControls.h"
#include "scenes/DrawnPart.h"

namespace blinker {

int viewedCarIndex(std::int64_t storedCar) {
    // The range is tested on the 64-bit value before the cast, so a large stored number cannot
    // narrow into a valid index.
    return storedCar >= 0 && storedCar < CarCatalogue::CarCount ? static_cast<int>(storedCar) : 0;
}

Light& lightDrivingScene(Scene& scene, bool fog, float fogStart, float fogEnd, glm::vec3 sunEuler) {
    RenderSettings& look = RenderSettings::of(scene);
    look.fog = fog;
    look.fogStart = fogStart;
    look.fogEnd = fogEnd;
    GameObject& sun = scene.create("Sun");
    sun.transform().setEulerAngles(sunEuler);
    return sun.addComponent<Light>();
}

CarLookParts buildPlayerCarBody(Scene& scene, GameObject& car, int index, const CarCatalogue& cars,
                                RefList<GameObject>& brakeLights) {
    car.setTag("Player");
    buildCar(car, cars.carSettingsFor(index));
    CarDefinition definition;
    // An index the catalogue lacks leaves the default definition, so the car still gets a look.
    if (const CarDefinition* found = cars.car(index)) definition = *found;
    CarLookParts parts = buildCarLook(car, definition, index);
    for (GameObject* lamp : parts.brakeLamps) {
        // The glow is 1.15 times the lamp's size, so it covers the lamp once it is shown.
        MeshRenderer& glow =
            drawnPart(scene, lamp, "BrakeGlow", meshes::box(), glm::vec3(0, 0, -0.01f), glm::vec3(1.15f),
                      {1, 0.1f, 0.05f}, TextureKind::None, glm::vec3(0.0f), {1.6f, 0.1f, 0.05f});
        glow.gameObject().setActive(false);
        brakeLights.push_back(&glow.gameObject());
    }
    return parts;
}

DrivingView buildDrivingView(Scene& scene, GameObject& car, float farClip, Component& lamps) {
    GameObject& rig = buildFollowCamera(scene, &car, farClip);
    GameObject* mount = rig.findChild("DrvMainCamera");
    // If either child is not found, lens ends up null instead of stopping the build.
    GameObject* lens = mount ? mount->findChild("DrvCameraMain") : nullptr;
    GameObject& canvas = buildDriverControls(scene, *car.getComponent<CarController>());
    DriverControls& controls = *canvas.getComponent<DriverControls>();
    controls.brakePedal().onPress.add(scene, lamps, "BrakeLightssOn");
    controls.brakePedal().onRelease.add(scene, lamps, "BrakeLightssOff");
    return {rig, lens, canvas, controls};
}

AudioSource& sceneSound(Scene& scene, GameObject& parent, const char* name, const char* clip, bool loop, bool playNow) {
    GameObject& object = scene.create(name, &parent);
    AudioSource& source = object.addComponent<AudioSource>();
    source.setClip(clip);
    source.setLoop(loop);
    source.setPlayOnAwake(playNow);
    return source;
}

}  // namespace blinker
