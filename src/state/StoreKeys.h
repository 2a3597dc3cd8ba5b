// The keys under which the game keeps its state in the settings store.
// These texts are what existing save files hold: never change one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace blinker::keys {

// Integers.
inline constexpr std::string_view Coins = "Coins";
/// The chosen car's index. Ownership of car i lives under carOwned(i).
inline constexpr std::string_view Cars = "Cars";
inline constexpr std::string_view Modes = "Modes";
inline constexpr std::string_view ParkingRuleLevels = "ParkingRuleLevels";
inline constexpr std::string_view DriftLevels = "DriftLevels";
inline constexpr std::string_view StuntLevels = "StuntLevels";
inline constexpr std::string_view UnlockParking = "UnlockParking";
inline constexpr std::string_view UnlockDrift = "UnlockDrift";
inline constexpr std::string_view UnlockStunt = "UnlockStunt";
inline constexpr std::string_view Controlers = "Controlers";
inline constexpr std::string_view ArrowControl = "ArrowControl";
/// The modes whose first drive has shown the key hint: bit 1 << mode (0 parking, 1 drift, 2 stunt).
inline constexpr std::string_view DrivingHintsShown = "DrivingHintsShown";
/// The settings' resolution: 0 Auto (the default: the renderer keeps the frame
/// rate), else the percent of the window the 3D scene draws at (100, 75 or 50).
inline constexpr std::string_view RenderScale = "RenderScale";
/// 1 shows the frame-rate readout in every scene (F3 or the settings' switch); 0, the default, hides it.
inline constexpr std::string_view ShowFps = "ShowFps";

// Floats, always read with DefaultVolume as the default.
inline constexpr std::string_view SoundVolume = "SoundVolume";
inline constexpr std::string_view MusicVolume = "MusicVolume";
inline constexpr float DefaultVolume = 1.0f;

/// A finished level's best, one key per level: the family below followed by the
/// level index in plain decimal ("ParkingBest3"). Parking keeps the most stars a
/// win earned (3, one less per counted touch, at least 1), drift the most drift
/// points. Absent until a win records one; the menu's level buttons show them.
inline constexpr std::string_view ParkingBest = "ParkingBest";
inline constexpr std::string_view DriftBest = "DriftBest";
inline std::string levelBest(std::string_view family, std::int64_t level) {
    return std::string(family) + std::to_string(level);
}

/// Ownership flag of car `index`: "Cars0", "Cars1", ... (plain decimal).
inline std::string carOwned(int index) { return std::string(Cars) + std::to_string(index); }

}  // namespace blinker::keys
