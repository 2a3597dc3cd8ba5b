/*
 * Lets scenarios read and set a few properties of the picture. Each root has a getter, a setter
 * and a checker that runs the same getter, so the getters must change nothing. The scene and its
 * camera are looked up at every call and never kept, so the names go on working after a change of
 * scene.
 */
#include "app/RenderNames.h"

#include "app/ScenarioNames.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"

namespace blinker {

namespace {

/// The camera the player looks through: the first that draws (lowest depth, then oldest).
Camera* mainCamera(Engine& engine) {
    Scene* scene = engine.scene();
    if (!scene) return nullptr;
    const std::vector<Camera*> cameras = RenderWorld::of(*scene).cameras();
    return cameras.empty() ? nullptr : cameras.front();
}

}  // namespace

void registerRenderNames(Engine& engine, ScenarioNames& names) {
    Engine* e = &engine;
    // Used twice, as the root's getter and inside its checker, so both give the same error.
    ScenarioNames::Getter qualityGet = [e](std::string_view rest) -> NameRead {
        if (rest != "level") return NameRead::fail("unknown name: quality gives quality.level");
        return NameRead::of(e->service<GraphicsSettings>().quality());
    };
    names.addRoot(
        "quality", qualityGet,
        [e](std::string_view rest, const Json& value) -> std::string {
            if (rest != "level") return "unknown name: quality gives quality.level";
            // 2.0 is refused too, since JSON holds it as a floating number.
            if (!value.is_number_integer()) return "wanted a quality level 0, 1 or 2";
            e->service<GraphicsSettings>().setQuality(value.get<int>());
            return {};
        },
        ScenarioNames::checkByReading(qualityGet));
    ScenarioNames::Getter fogGet = [e](std::string_view rest) -> NameRead {
        if (rest != "enabled") return NameRead::fail("unknown name: fog gives fog.enabled");
        // This error does not start with "unknown name", so checkByReading() lets the name pass:
        // it is right, but has no value until a scene loads.
        if (!e->scene()) return NameRead::fail("fog.enabled: no scene is loaded");
        return NameRead::of(RenderSettings::of(*e->scene()).fog);
    };
    names.addRoot(
        "fog", fogGet,
        [e](std::string_view rest, const Json& value) -> std::string {
            if (rest != "enabled") return "unknown name: fog gives fog.enabled";
            // Tested before the scene, so a value of the wrong type is reported even when no scene
            // is loaded.
            if (!value.is_boolean()) return "wanted true or false";
            if (!e->scene()) return "no scene is loaded";
            RenderSettings::of(*e->scene()).fog = value.get<bool>();
            return {};
        },
        ScenarioNames::checkByReading(fogGet));
    ScenarioNames::Getter cameraGet = [e](std::string_view rest) -> NameRead {
        if (rest != "farClip") return NameRead::fail("unknown name: camera gives camera.farClip");
        Camera* camera = mainCamera(*e);
        // Reading gives null here, while setting fails with a text.
        if (!camera) return NameRead::of(nullptr);  // no camera draws
        return NameRead::of(tidyNumber(camera->farClipPlane()));
    };
    names.addRoot(
        "camera", cameraGet,
        [e](std::string_view rest, const Json& value) -> std::string {
            if (rest != "farClip") return "unknown name: camera gives camera.farClip";
            if (!value.is_number()) return "wanted a distance in metres";
            Camera* camera = mainCamera(*e);
            if (!camera) return "no camera draws in this scene";
            camera->setFarClipPlane(value.get<float>());
            return {};
        },
        ScenarioNames::checkByReading(cameraGet));
}

}  // namespace blinker
