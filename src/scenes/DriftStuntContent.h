// The drift and stunt modes' own scenery, built from a level file beside what
// LevelBuilder makes of it: guidance arrows, street lights that fall, airport
// planes on their take-off paths, stunt ramps and boost pads, and the tagged
// finish marks.
#pragma once

#include <glm/vec3.hpp>
#include <string_view>

#include "levels/LevelFile.h"

namespace blinker {

class GameObject;
class Scene;

/// A glowing chevron painted on the ground, pointing along its yaw; inactive until shown.
GameObject& buildGuideArrow(Scene& scene, GameObject& parent, const Marker& place);
/// A lamp post tagged "Lights": a trigger on a body without gravity, so the
/// car's first touch knocks it over.
GameObject& buildStreetLight(Scene& scene, GameObject& parent, const Marker& place);
/// A plane standing at its path's first point, its path mover disabled.
GameObject& buildPlane(Scene& scene, GameObject& parent, const Path& path);
/// A wedge the car drives up, with a solid slope and back: chevrons up its face,
/// warning stripes down its sides and a striped lip at a jump's top edge.
void buildRamp(Scene& scene, GameObject& parent, const Ramp& ramp);
/// The glowing pad of a "PlayerBoost" volume: chevrons scrolling toward the jump.
void buildBoostPad(Scene& scene, GameObject& volume);
/// Gives each "TargetCarN" marker its tag and a painted bay under it.
void tagFinishMarks(Scene& scene, GameObject& root, const std::vector<std::pair<std::string, GameObject*>>& markers);
/// Drawn: a box of `size` at `at` under `parent`, with colour and glow.
GameObject& drawnBox(Scene& scene, GameObject& parent, std::string_view name, glm::vec3 at, glm::vec3 size,
                     glm::vec3 colour, glm::vec3 glow = glm::vec3(0.0f), glm::vec3 euler = glm::vec3(0.0f));

}  // namespace blinker
