// Scenario names of the device: device.vibrations (how many vibrations the game asked for).
#pragma once

namespace blinker {

class Engine;
class ScenarioNames;

void registerDeviceNames(Engine& engine, ScenarioNames& names);

}  // namespace blinker
