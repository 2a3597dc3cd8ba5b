// Scenario names of the sound: audio.Class.field.playing / .muted / .volume
// and listener.volume.
#pragma once

namespace blinker {

class Engine;
class ScenarioNames;

void registerAudioNames(Engine& engine, ScenarioNames& names);

}  // namespace blinker
