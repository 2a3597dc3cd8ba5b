// Scenario names of the menu's demo: demo.running (the autopilot plays a demo
// now) and demo.level ("drift:3", the level it plays or played last; null before any).
#pragma once

namespace blinker {

class Engine;
class ScenarioNames;

void registerDemoNames(Engine& engine, ScenarioNames& names);

}  // namespace blinker
