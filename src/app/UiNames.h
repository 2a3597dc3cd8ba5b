// Scenario names of the user interface: writing a slider's `.value` moves it
// as a drag would, so its value-change event fires.
#pragma once

namespace blinker {

class Engine;
class ScenarioNames;

void registerUiNames(Engine& engine, ScenarioNames& names);

}  // namespace blinker
