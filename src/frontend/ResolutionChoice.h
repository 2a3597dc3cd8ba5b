// The settings' resolution choice: Auto, 100 %, 75 % or 50 % of the window for
// the 3D scene (the interface always draws at the full size), kept in the
// store under keys::RenderScale and applied to the engine's graphics settings.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace blinker {

class Engine;
class SettingsStore;

/// The choices in the order the settings show them; 0 is Auto.
inline constexpr std::array<int, 4> ResolutionChoices{0, 100, 75, 50};

/// "AUTO", "100 %", ...: what its button says.
std::string resolutionCaption(int percent);
/// The stored choice; Auto when none is stored or the stored one is not a choice.
int storedResolution(const SettingsStore& store);
/// The graphics settings' render scale for a choice (Auto: 0).
double renderScaleOf(int percent);
/// Sets the engine's render scale from the stored choice.
void applyStoredResolution(Engine& engine);

}  // namespace blinker
