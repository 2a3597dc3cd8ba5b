#include "scenes/TestGround.h"

#include <cmath>
#include <string>

#include "cars/CatalogueCarLook.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/controls/DriverControls.h"
#include "scenes/Props.h"
#include "state/StoreKeys.h"

namespace blinker {

namespace {

constexpr float GroundSize = 400.0f;  // the square field, drawn and solid alike (m)

MeshRenderer& shape(Scene& scene, GameObject* parent, const char* name, MeshPtr mesh, glm::vec3 position,
                    glm::vec3 scale, glm::vec3 colour, TextureKind texture = TextureKind::None,
                    glm::vec3 euler = glm::vec3(0.0f)) {
    Material material;
    material.colour = glm::vec4(colour, 1.0f);
    material.texture = texture;
    return addMeshObject(scene, parent, name, std::move(mesh), position, euler, scale, material);
}

/// A solid box that is also drawn: kerbs and the like.
void solidBox(Scene& scene, const char* name, glm::vec3 position, glm::vec3 size, glm::vec3 colour, TextureKind texture,
              Surface surface = Surface::Concrete) {
    MeshRenderer& r = shape(scene, nullptr, name, meshes::box(), position, size, colour, texture);
    r.gameObject().addComponent<BoxCollider>().setSurface(surface);
}

/// Flat ground drawn as a plane and solid as a box whose top is the plane.
void ground(Scene& scene, const char* name, glm::vec3 centre, glm::vec2 size, glm::vec2 tiles, TextureKind texture,
            Surface surface) {
    shape(scene, nullptr, name, meshes::plane(tiles), centre, {size.x, 1, size.y}, {1, 1, 1}, texture);
    GameObject& solid = scene.create(std::string(name) + "Ground");
    solid.transform().setPosition(centre - glm::vec3(0.0f, 0.5f, 0.0f));
    auto& box = solid.addComponent<BoxCollider>();
    box.setSize({size.x, 1.0f, size.y});
    box.setSurface(surface);
}

/// A traffic cone light enough to be knocked over.
void cone(Scene& scene, glm::vec3 at) {
    GameObject& root = scene.create("Cone");
    root.transform().setPosition(at);
    makeCone(scene, root);
}

/// A straight ramp rising toward +Z, its slope held by a thin box lying along it.
void ramp(Scene& scene, glm::vec3 foot, float width, float height, float depth) {
    shape(scene, nullptr, "Ramp", meshes::wedge(), foot + glm::vec3(0, height / 2, depth / 2), {width, height, depth},
          {0.85f, 0.85f, 0.82f}, TextureKind::Concrete);
    const float angle = std::atan2(height, depth);
    const float thick = 0.3f;
    const glm::vec3 normal{0.0f, std::cos(angle), -std::sin(angle)};
    GameObject& slope = scene.create("RampSlope");
    slope.transform().setPosition(foot + glm::vec3(0, height / 2, depth / 2) - normal * (thick / 2));
    slope.transform().setEulerAngles({-glm::degrees(angle), 0, 0});
    auto& surface = slope.addComponent<BoxCollider>();
    surface.setSize({width, thick, std::sqrt(height * height + depth * depth)});
    surface.setSurface(Surface::Concrete);
    // The tall back face is solid too, so a car coming the wrong way stops against it.
    GameObject& back = scene.create("RampBack");
    back.transform().setPosition(foot + glm::vec3(0, height / 2, depth - 0.15f));
    back.addComponent<BoxCollider>().setSize({width, height, 0.3f});
}

void tree(Scene& scene, glm::vec3 at, float size) {
    shape(scene, nullptr, "TreeTrunk", meshes::cylinder(8), at + glm::vec3(0, size * 0.5f, 0),
          {0.3f * size, size, 0.3f * size}, {0.42f, 0.3f, 0.2f});
    shape(scene, nullptr, "TreeCrown", meshes::sphere(10), at + glm::vec3(0, size * 1.4f, 0), glm::vec3(1.6f * size),
          {0.22f, 0.5f, 0.24f});
}

}  // namespace

void buildTestGround(Scene& scene) {
    scene.create("TestGround");
    RenderSettings& look = RenderSettings::of(scene);
    look.fog = false;

    GameObject& sun = scene.create("Sun");
    sun.transform().setEulerAngles({48.0f, -30.0f, 0.0f});
    sun.addComponent<Light>();

    // The ground: an asphalt lot in a field of grass, each as solid as it is drawn
    // (the lot stands a centimetre proud, so a wheel on its edge reads asphalt).
    ground(scene, "Grass", {0, 0, 0}, {GroundSize, GroundSize}, {60, 60}, TextureKind::Grass, Surface::Grass);
    ground(scene, "Lot", {0, 0.01f, 10}, {60, 80}, {6, 8}, TextureKind::Asphalt, Surface::Asphalt);

    // The field ends at a low concrete wall all round: no invisible floor past the grass.
    const float edge = GroundSize / 2;
    const glm::vec3 wallColour{0.78f, 0.78f, 0.74f};
    for (int side = 0; side < 4; ++side) {
        const bool alongX = side < 2;
        const float at = (side % 2 ? 1.0f : -1.0f) * (edge - 0.5f);
        const glm::vec3 centre = alongX ? glm::vec3(0, 0.6f, at) : glm::vec3(at, 0.6f, 0);
        const glm::vec3 size = alongX ? glm::vec3(GroundSize, 1.2f, 1.0f) : glm::vec3(1.0f, 1.2f, GroundSize);
        solidBox(scene, "EdgeWall", centre, size, wallColour, TextureKind::Concrete);
    }

    // Kerbs along the lot's long sides, with gaps to drive out onto the grass.
    for (float z : {-20.0f, 10.0f, 40.0f}) {
        solidBox(scene, "Kerb", {-30.2f, 0.1f, z}, {0.4f, 0.2f, 18.0f}, {1, 1, 1}, TextureKind::Kerb, Surface::Kerb);
        solidBox(scene, "Kerb", {30.2f, 0.1f, z}, {0.4f, 0.2f, 18.0f}, {1, 1, 1}, TextureKind::Kerb, Surface::Kerb);
    }
    solidBox(scene, "Kerb", {-6.0f, 0.1f, 49.8f}, {24.0f, 0.2f, 0.4f}, {1, 1, 1}, TextureKind::Kerb, Surface::Kerb);

    // A slalom of cones on the left, a ramp straight ahead.
    for (int i = 0; i < 6; ++i) cone(scene, {-9.0f + (i % 2 ? 1.2f : -1.2f), 0.0f, 2.0f + 6.0f * i});
    ramp(scene, {0.0f, 0.0f, 22.0f}, 4.5f, 1.2f, 6.0f);

    // A marked parking bay on the right: two side lines and a back line.
    const glm::vec3 white{0.95f, 0.95f, 0.92f};
    const glm::vec3 bay{12.0f, 0.02f, 8.0f};
    shape(scene, nullptr, "BayLine", meshes::plane(), bay + glm::vec3(-1.4f, 0, 0), {0.12f, 1, 5.4f}, white);
    shape(scene, nullptr, "BayLine", meshes::plane(), bay + glm::vec3(1.4f, 0, 0), {0.12f, 1, 5.4f}, white);
    shape(scene, nullptr, "BayLine", meshes::plane(), bay + glm::vec3(0, 0, 2.7f), {2.92f, 1, 0.12f}, white);
    solidBox(scene, "BayStop", bay + glm::vec3(0, 0.06f, 2.35f), {1.6f, 0.12f, 0.2f}, {0.9f, 0.8f, 0.2f},
             TextureKind::None);

    for (glm::vec3 at : {glm::vec3{-38, 0, 0}, glm::vec3{-40, 0, 24}, glm::vec3{38, 0, 6}, glm::vec3{42, 0, 30},
                         glm::vec3{-12, 0, 62}, glm::vec3{14, 0, 60}, glm::vec3{36, 0, -24}, glm::vec3{-36, 0, -30}})
        tree(scene, at, 2.0f + 0.15f * std::fabs(std::fmod(at.x + at.z, 5.0f)));

    // The car: the chosen one on the chosen preset, engine running.
    TestDriveChoice choice;
    if (Engine* engine = scene.engine()) {
        if (const TestDriveChoice* asked = engine->findService<TestDriveChoice>()) choice = *asked;
    }
    if (choice.car < 0 || choice.car >= CarCatalogue::CarCount) {
        scene.addBuildError("test ground: car " + std::to_string(choice.car) + " is not one of 0..5; driving car 0");
        choice.car = 0;
    }
    if (choice.preset < 0 || choice.preset > 4) {
        scene.addBuildError("test ground: preset " + std::to_string(choice.preset) + " is not one of 0..4; using 4");
        choice.preset = 4;
    }
    if (Engine* engine = scene.engine()) {
        VehicleSettings& vehicle = engine->service<VehicleSettings>();
        vehicle.selectPreset(choice.preset);
        // The driving scenes' own control choice: 1 on-screen buttons, anything else the wheel.
        vehicle.scheme =
            engine->store().getInt(keys::ArrowControl) == 1 ? ControlScheme::Buttons : ControlScheme::Wheel;
    }

    const CarCatalogue catalogue = CarCatalogue::load(CarCatalogue::defaultFile());
    CarDefinition definition;
    if (const CarDefinition* found = catalogue.car(choice.car))
        definition = *found;
    else
        scene.addBuildError("test ground: " +
                            (catalogue.ok() ? std::string("no car ") + std::to_string(choice.car) : catalogue.error()));

    GameObject& car = scene.create("PlayerCar");
    car.setTag("Player");
    car.transform().setPosition({0.0f, 0.05f, -8.0f});
    CarController& controller =
        buildCar(car, catalogue.ok() ? catalogue.carSettingsFor(choice.car) : definition.settings);
    buildCarLook(car, definition, choice.car);
    controller.startEngine();

    buildFollowCamera(scene, &car, 500.0f);
    // On-screen pedals and wheel (the stored scheme), keys and pad: shown from the start here.
    buildDriverControls(scene, controller);
}

}  // namespace blinker
