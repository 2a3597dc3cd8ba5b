// The light a drift or stunt level is played in (its file's "light"): the sun's
// height and colour, the sky, the fog and the ambient light, and how strongly
// its lamps glow. Day is the scene's own look; dusk is a low orange sun under a
// darker sky, with the lamps and street lights glowing stronger.
#pragma once

#include <glm/vec3.hpp>

#include "levels/LevelFile.h"

namespace blinker {

class GameObject;
class Light;
class Scene;

struct LevelLighting {
    glm::vec3 sunEuler{52.0f, -40.0f, 0.0f};  ///< (deg) the sun shines along its object's +Z
    glm::vec3 sunColour{1.0f, 0.96f, 0.88f};
    float sunIntensity = 1.0f;
    glm::vec3 sky{0.52f, 0.72f, 0.92f};
    glm::vec3 fog{0.72f, 0.80f, 0.88f};
    glm::vec3 ambient{0.36f, 0.40f, 0.46f};
    float glow = 1.0f;  ///< scale on the emission of whatever glows in the level

    static LevelLighting of(LevelLight light);
};

/// Lights the scene for `light`: the sun on `sun`'s object, the scene's sky, fog
/// and ambient light, and the glow of every drawn part under `level` (may be null).
void applyLevelLighting(Scene& scene, LevelLight light, Light& sun, GameObject* level);

}  // namespace blinker
