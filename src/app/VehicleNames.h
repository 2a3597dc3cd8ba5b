// Scenario names of the vehicle package: "vehicle.*" (the shared settings),
// "car.*" (the player's car) and "animator.Class.field[i].PARAM" (the Animator
// on the object a field refers to). docs/SCENARIOS.md lists them.
#pragma once

namespace blinker {

class Engine;
class ScenarioNames;

void registerVehicleNames(Engine& engine, ScenarioNames& names);

}  // namespace blinker
