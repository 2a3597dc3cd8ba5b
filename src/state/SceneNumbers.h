// The game's scenes by number: what the scene list registers, what every scene
// change loads and what a replay names as its first scene.
#pragma once

namespace blinker {

inline constexpr int SplashSceneNumber = 0;
inline constexpr int MenuSceneNumber = 1;     ///< main menu and garage
inline constexpr int ParkingSceneNumber = 2;  ///< parking and traffic rules
inline constexpr int DriftStuntSceneNumber = 3;
inline constexpr int TestGroundSceneNumber = 4;  ///< `--testdrive`; keeps no progress
/// Every primitive, material and widget at once (`--showcase`): not part of the game.
inline constexpr int ShowcaseSceneNumber = 100;

}  // namespace blinker
