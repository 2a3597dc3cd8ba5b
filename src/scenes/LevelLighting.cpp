/*
 * Turns a level's light setting into concrete values and writes them to the scene.
 * LevelLighting::of picks the values, and applyLevelLighting copies them to the sun and render
 * settings, then scales the glow of the level's objects, so the level must be built first.
 */
#include "scenes/LevelLighting.h"

#include "platform/core/GameObject.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace blinker {

namespace {

// Multiplies emission in place and recurses even through objects that draw nothing. Repeating it
// compounds: at factor 2, an emission of 1 becomes 2, then 4.
void scaleGlow(GameObject& object, float factor) {
    if (MeshRenderer* drawn = object.getComponent<MeshRenderer>()) drawn->material().emission *= factor;
    for (GameObject* child : object.children()) scaleGlow(*child, factor);
}

}  // namespace

LevelLighting LevelLighting::of(LevelLight light) {
    // Starts from the member defaults, which are the day look; dusk overwrites all seven.
    LevelLighting look;
    if (light == LevelLight::Dusk) {
        look.sunEuler = {9.0f, -70.0f, 0.0f};
        look.sunColour = {1.0f, 0.58f, 0.32f};
        look.sunIntensity = 0.8f;
        look.sky = {0.33f, 0.30f, 0.45f};
        look.fog = {0.46f, 0.36f, 0.38f};
        look.ambient = {0.22f, 0.2f, 0.28f};
        look.glow = 2.0f;
    }
    return look;
}

void applyLevelLighting(Scene& scene, LevelLight light, Light& sun, GameObject* level) {
    const LevelLighting look = LevelLighting::of(light);
    sun.transform().setEulerAngles(look.sunEuler);
    sun.colour = look.sunColour;
    sun.intensity = look.sunIntensity;
    RenderSettings& settings = RenderSettings::of(scene);
    settings.skyColour = look.sky;
    settings.fogColour = look.fog;
    settings.ambientColour = look.ambient;
    if (level && look.glow != 1.0f) scaleGlow(*level, look.glow);
}

}  // namespace blinker
