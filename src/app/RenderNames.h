// Scenario names of the picture: quality.level, fog.enabled, camera.farClip.
#pragma once

namespace blinker {

class Engine;
class ScenarioNames;

void registerRenderNames(Engine& engine, ScenarioNames& names);

}  // namespace blinker
