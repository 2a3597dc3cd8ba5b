/*
 * Creates the player cars one after another, each hidden, and collects them and their lamps into
 * the level controller's lists. The car that the store names is then looked up in the filled list,
 * and a camera, a set of controls and a speedometer are built on it, so the list has to be
 * complete first. The brake pedal reaches the controller's lights by method name. Sun, fog and
 * sounds come from separate helpers that take nothing from the cars.
 */
#include "scenes/DrivingRig.h"

#include <array>
#include <string>

#include "cars/CatalogueCarLook.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/controls/DriverControls.h"
#include "scenes/DrawnPart.h"
#include "scenes/Speedometer.h"

namespace blinker {

namespace {

/// The car in view: the stored car, or car 0 when that is out of range.
int viewedCarIndex(std::int64_t storedCar) {
    // The range is tested on the 64-bit value before the cast, so a huge stored number cannot wrap
    // round into a valid index.
    return storedCar >= 0 && storedCar < CarCatalogue::CarCount ? static_cast<int>(storedCar) : 0;
}

/// Gives `car` the catalogue car `index`: tag "Player", controller, look, and a
/// hidden glow on each brake lamp, added to `brakeLights`.
CarLookParts buildPlayerCarBody(Scene& scene, GameObject& car, int index, const CarCatalogue& cars,
                                RefList<GameObject>& brakeLights) {
    car.setTag("Player");
    buildCar(car, cars.carSettingsFor(index));
    CarDefinition definition;
    // A car missing from the catalogue keeps the default CarDefinition, so a look is still built
    // for it.
    if (const CarDefinition* found = cars.car(index)) definition = *found;
    CarLookParts parts = buildCarLook(car, definition, index);
    for (GameObject* lamp : parts.brakeLamps) {
        MeshRenderer& glow =
            drawnPart(scene, lamp, "BrakeGlow", meshes::box(), glm::vec3(0, 0, -0.01f), glm::vec3(1.15f),
                      {1, 0.1f, 0.05f}, TextureKind::None, glm::vec3(0.0f), {1.6f, 0.1f, 0.05f});
        glow.gameObject().setActive(false);
        brakeLights.push_back(&glow.gameObject());
    }
    return parts;
}

/// The follow camera on `car` (seeing `farClip` m) and the driving controls for
/// its controller, with the speedometer; the brake pedal calls `lamps`' BrakeLightssOn / BrakeLightssOff.
DrivingView buildDrivingView(Scene& scene, GameObject& car, float farClip, Component& lamps) {
    GameObject& rig = buildFollowCamera(scene, &car, farClip);
    GameObject* mount = rig.findChild("DrvMainCamera");
    // Either child may be missing; lens is then null, and so is the cameraMain that
    // buildDrivingRig fills from it.
    GameObject* lens = mount ? mount->findChild("DrvCameraMain") : nullptr;
    GameObject& canvas = buildDriverControls(scene, *car.getComponent<CarController>());
    DriverControls& controls = *canvas.getComponent<DriverControls>();
    // The event finds its method by this string, so the double s has to match the method's name on
    // lamps.
    controls.brakePedal().onPress.add(scene, lamps, "BrakeLightssOn");
    controls.brakePedal().onRelease.add(scene, lamps, "BrakeLightssOff");
    buildSpeedometer(canvas, *car.getComponent<CarController>());
    return {rig, lens, canvas, controls};
}

}  // namespace

Light& lightDrivingScene(Scene& scene, bool fog, float fogStart, float fogEnd, glm::vec3 sunEuler) {
    RenderSettings& look = RenderSettings::of(scene);
    look.fog = fog;
    look.fogStart = fogStart;
    look.fogEnd = fogEnd;
    GameObject& sun = scene.create("Sun");
    sun.transform().setEulerAngles(sunEuler);
    return sun.addComponent<Light>();
}

DrivingRig buildDrivingRig(Scene& scene, const CarCatalogue& cars, Component& controller, const DrivingRigSetup& setup,
                           DrivingRigFields fields, void (*addJudges)(GameObject& car)) {
    std::array<GameObject*, CarCatalogue::CarCount> leftLamps{}, rightLamps{};
    for (int i = 0; i < CarCatalogue::CarCount; ++i) {
        GameObject& car = scene.create("PlayerCar" + std::to_string(i));
        const CarLookParts look = buildPlayerCarBody(scene, car, i, cars, fields.brakeLights);
        addJudges(car);
        car.setActive(false);
        fields.cars.push_back(&car);
        // The lamp lists follow the scene's own lamp element, not the car index: if car 0 maps to
        // element 3, its lamps go to slot 3 here and become entry 3 of lists that start empty. The
        // result is dereferenced without a test, so each car needs an element, and two cars
        // sharing one would overwrite each other's lamps.
        const int element = *indicatorLampElement(i, setup.scene);
        leftLamps[element] = look.leftIndicator;
        rightLamps[element] = look.rightIndicator;
    }
    for (GameObject* lamp : leftLamps) fields.indicatorLeft.push_back(lamp);
    for (GameObject* lamp : rightLamps) fields.indicatorRight.push_back(lamp);

    // Indexing by car number holds only if fields.cars was empty on entry, since the loop above
    // appends to it.
    GameObject& viewed = *fields.cars[viewedCarIndex(scene.engine()->store().getInt(keys::Cars))];
    if (setup.viewedCarInDrive) viewed.getComponent<CarController>()->setGear(Gear::Drive);
    const DrivingView view = buildDrivingView(scene, viewed, setup.farClip, controller);
    fields.camera = &view.camera;
    fields.cameraMain = view.lens;
    fields.canvas = &view.canvas;
    return {viewed, view};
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
