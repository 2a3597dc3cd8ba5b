#include "scenes/Showcase.h"

#include <cmath>

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/postfx/ScreenBlur.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "scenery/SteadySpin.h"
#include "scenes/UiDemo.h"

namespace blinker {

namespace {

/// Keeps the showcase moving: the lamp blinks, the camera drifts round the
/// stage and its blur comes and goes, and the demo's events land here.
class ShowcaseDirector : public Behaviour<ShowcaseDirector> {
public:
    static constexpr const char* typeName = "ShowcaseDirector";

    Ref<MeshRenderer> lamp;
    Ref<ScreenBlur> blur;
    Ref<GameObject> cameraRig;

    void Update() override {
        clock_ += time().deltaTime();
        // 0.4 s on, 0.4 s off, like an indicator.
        const bool lit = std::fmod(clock_, 0.8) < 0.4;
        lamp->material().emission = lit ? glm::vec3(1.0f, 0.55f, 0.05f) : glm::vec3(0.0f);
        lamp->material().colour = lit ? glm::vec4(1.0f, 0.7f, 0.2f, 1.0f) : glm::vec4(0.35f, 0.22f, 0.08f, 1.0f);
        // Blurred for two seconds of every six, starting at 3 s (a picture taken early is sharp).
        blur->setEnabled(std::fmod(clock_, 6.0) >= 3.0 && std::fmod(clock_, 6.0) < 5.0);
        // A slow sway, so fog and shadows are seen to move.
        cameraRig->transform().setLocalEulerAngles({0.0f, static_cast<float>(8.0 * std::sin(clock_ * 0.3)), 0.0f});
    }

    void DemoClick() {}
    void DemoSlider(float) {}
    void DemoDrag(float) {}
    void DemoDragEnd(float) {}

    static void reflect(Reflect<ShowcaseDirector, ClassInfo>& r) {
        r.method("DemoClick", &ShowcaseDirector::DemoClick).method("DemoSlider", &ShowcaseDirector::DemoSlider);
        r.method("DemoDrag", &ShowcaseDirector::DemoDrag).method("DemoDragEnd", &ShowcaseDirector::DemoDragEnd);
        r.field("lamp", &ShowcaseDirector::lamp).field("blur", &ShowcaseDirector::blur);
    }

private:
    double clock_ = 0;
};

MeshRenderer& addShape(Scene& scene, GameObject* parent, const char* name, MeshPtr mesh, glm::vec3 position,
                       glm::vec3 scale, glm::vec4 colour, TextureKind texture = TextureKind::None) {
    Material material;
    material.colour = colour;
    material.texture = texture;
    return addMeshObject(scene, parent, name, std::move(mesh), position, glm::vec3(0.0f), scale, material);
}

}  // namespace

void buildShowcase(Scene& scene) {
    using namespace meshes;
    RenderSettings& settings = RenderSettings::of(scene);
    settings.fog = true;
    settings.fogStart = 25.0f;
    settings.fogEnd = 140.0f;

    GameObject& sun = scene.create("Sun");
    sun.transform().setEulerAngles({50.0f, -35.0f, 0.0f});
    sun.addComponent<Light>();

    // Ground: grass around an asphalt road with lane lines, a zebra crossing and kerbs.
    addShape(scene, nullptr, "Grass", plane({40, 40}), {0, 0, 0}, {200, 1, 200}, {1, 1, 1, 1}, TextureKind::Grass);
    addShape(scene, nullptr, "Road", plane({1, 8}), {0, 0.01f, 0}, {8, 1, 80}, {1, 1, 1, 1}, TextureKind::Asphalt);
    addShape(scene, nullptr, "Lanes", plane({1, 8}), {0, 0.02f, 0}, {0.3f, 1, 80}, {1, 1, 1, 1},
             TextureKind::LaneLines);
    addShape(scene, nullptr, "Zebra", plane({4, 1}), {0, 0.03f, 6}, {8, 1, 3}, {1, 1, 1, 1}, TextureKind::Zebra);
    addShape(scene, nullptr, "KerbLeft", box(), {-4.2f, 0.1f, 0}, {0.4f, 0.2f, 80}, {1, 1, 1, 1}, TextureKind::Kerb);
    addShape(scene, nullptr, "KerbRight", box(), {4.2f, 0.1f, 0}, {0.4f, 0.2f, 80}, {1, 1, 1, 1}, TextureKind::Kerb);

    // One of each primitive beside the road, each with another material.
    struct Prop {
        const char* name;
        MeshPtr mesh;
        glm::vec3 position, scale;
        glm::vec4 colour;
        TextureKind texture;
    } props[] = {
        {"Box", box(), {-13, 1, 10}, {2, 2, 2}, {0.95f, 0.35f, 0.25f, 1}, TextureKind::None},
        {"Ramp", wedge(), {13, 0.75f, 8}, {3, 1.5f, 4}, {1, 1, 1, 1}, TextureKind::Concrete},
        {"CurvedRamp", curvedRamp(), {15, 1.5f, 16}, {4, 3, 4}, {0.9f, 0.9f, 0.95f, 1}, TextureKind::Checker},
        {"Cylinder", cylinder(), {-15, 1, 16}, {1.6f, 2, 1.6f}, {0.25f, 0.55f, 0.95f, 1}, TextureKind::None},
        {"Sphere", sphere(), {-11, 1.2f, 22}, {2.4f, 2.4f, 2.4f}, {0.3f, 0.8f, 0.4f, 1}, TextureKind::None},
        {"Arrow", arrow(0.3f), {-6, 0.2f, 4}, {2, 2, 2}, {1.0f, 0.8f, 0.1f, 1}, TextureKind::None},
        {"Checker", box(), {11, 1, 22}, {2, 2, 2}, {1, 1, 1, 1}, TextureKind::Checker},
    };
    for (const Prop& p : props) addShape(scene, nullptr, p.name, p.mesh, p.position, p.scale, p.colour, p.texture);

    // A spinning wheel, and far rows of boxes to show the fog.
    MeshRenderer& wheel =
        addShape(scene, nullptr, "Wheel", cylinder(), {6, 1, 4}, {1.4f, 0.5f, 1.4f}, {0.12f, 0.12f, 0.14f, 1});
    wheel.transform().setLocalEulerAngles({0, 0, 90});
    auto& spin = wheel.gameObject().addComponent<SteadySpin>();
    spin.speed = 120;
    spin.axis = SteadySpin::Axis::Y;
    for (int i = 0; i < 12; ++i) {
        const float z = 40.0f + 10.0f * i;
        addShape(scene, nullptr, "FogPost", box(), {-9, 2, z}, {1, 4, 1}, {0.8f, 0.8f, 0.82f, 1},
                 TextureKind::Concrete);
        addShape(scene, nullptr, "FogPost", box(), {9, 2, z}, {1, 4, 1}, {0.8f, 0.8f, 0.82f, 1}, TextureKind::Concrete);
    }

    // A ramp-side arrow flat on the road, and the blinking lamp on a post.
    addShape(scene, nullptr, "LampPost", cylinder(), {-6, 1.5f, 12}, {0.2f, 3, 0.2f}, {0.3f, 0.3f, 0.32f, 1});
    MeshRenderer& lamp =
        addShape(scene, nullptr, "Lamp", sphere(), {-6, 3.2f, 12}, {0.6f, 0.6f, 0.6f}, {1, 0.7f, 0.2f, 1});

    // The camera on a slowly turning rig, looking down the road.
    GameObject& rig = scene.create("CameraRig");
    rig.transform().setLocalPosition({0, 0, 14});
    GameObject& cameraObject = scene.create("Camera", &rig);
    cameraObject.transform().setLocalPosition({0, 7, -24});
    cameraObject.transform().setLocalEulerAngles({12, 0, 0});
    cameraObject.addComponent<Camera>().setFarClipPlane(200.0f);
    auto& blur = cameraObject.addComponent<ScreenBlur>();
    blur.setEnabled(false);

    GameObject& stage = scene.create("Showcase");
    auto& director = stage.addComponent<ShowcaseDirector>();
    director.lamp = &lamp;
    director.blur = &blur;
    director.cameraRig = &rig;

    buildUiDemo(scene, director);
}

}  // namespace blinker
