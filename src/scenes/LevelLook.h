// A level's look as a place (its file's "look", docs/LEVELS.md): the light of
// its time of day, a sky that fades from overhead into the haze at the horizon,
// fog of the haze's colour, the land beyond the level's edge with props chosen
// for the kind of place, a skyline, water and lit windows. Everything it adds is
// drawn only: nothing solid, nothing the judges or the autopilot meet.
#pragma once

#include <vector>

#include "levels/LevelFile.h"
#include "platform/render/Material.h"
#include "scenes/LevelLighting.h"

namespace blinker {

class GameObject;
class Light;
class Scene;

/// What a look comes to once its setting and time of day fill in what it leaves out.
struct ResolvedLook {
    LevelLighting light;
    glm::vec3 zenith{0.3f, 0.52f, 0.86f};  ///< the sky overhead; `light.fog` is the haze at the horizon
    glm::vec2 fog{80.0f, 300.0f};          ///< (start, end) (m)
    bool fogGiven = false;                 ///< the file set the fog's distances
    SkylineKind skyline = SkylineKind::Hills;
    glm::vec3 skylineColour{0.4f, 0.5f, 0.45f};
    float skylineHeight = 20.0f;  ///< (m) of its tallest shapes, as if 200 m away
    std::vector<DressingKind> props;
    glm::vec3 outerColour{0.3f, 0.52f, 0.24f};  ///< the land beyond the level's ground
    TextureKind outerTexture = TextureKind::Grass;
    std::optional<glm::vec3> groundTint;
    bool windows = false;

    /// The look of `level`: its file's "look", or its light's alone.
    static ResolvedLook of(const LevelFile& level);
};

/// Lights the scene for `level` (whose built objects are under `root`) and
/// dresses it under a "LevelLook" object of the scene's own. `groundFiles` are
/// the files whose ground the land round the level surrounds, `extraGround`
/// more objects whose ground the look tints (a parking level's town);
/// `farClip` is the reach of the driving camera, which the sky and the skyline
/// stay within.
void applyLevelLook(Scene& scene, const LevelFile& level, Light& sun, GameObject& root,
                    const std::vector<const LevelFile*>& groundFiles, const std::vector<GameObject*>& extraGround,
                    float farClip);

}  // namespace blinker
