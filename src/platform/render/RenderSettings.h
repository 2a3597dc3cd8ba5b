// The look of one scene: sky, ambient light and fog.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

#include "platform/core/Scene.h"

namespace blinker {

enum class FogMode : std::uint8_t {
    Linear,              ///< none before fogStart, full at fogEnd
    Exponential,         ///< 1 - exp(-density * distance)
    ExponentialSquared,  ///< 1 - exp(-(density * distance)^2)
};

class RenderSettings : public SceneSystem {
public:
    explicit RenderSettings(Scene&) {}
    static RenderSettings& of(Scene& scene) { return scene.system<RenderSettings>(); }

    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    glm::vec3 fogColour{0.72f, 0.80f, 0.88f};
    float fogStart = 60.0f;
    float fogEnd = 400.0f;
    float fogDensity = 0.01f;

    glm::vec3 skyColour{0.52f, 0.72f, 0.92f};
    glm::vec3 ambientColour{0.36f, 0.40f, 0.46f};

    /// How far from the camera the sun's shadows reach.
    float shadowDistance = 120.0f;

    /// How much fog covers a point `distance` away: 0 clear, 1 all fog. The
    /// shaders compute the same; this one is for tests and game code.
    float fogAmount(float distance) const;
    /// The distance past which fog covers everything to within a shade
    /// (1/255); infinity without fog. With a sky of the fog's colour nothing
    /// out there can be seen, so the renderer need not draw it.
    float fogOpaqueDistance() const;
    /// True when the sky and the fog are the same colour to within a shade.
    bool skyMatchesFog() const;
};

}  // namespace blinker
