// The game's scenes by number: 0 splash, 1 menu and garage, 2 parking and
// traffic rules, 3 drift and stunt, 4 the test ground.
#pragma once

namespace blinker {

class SceneManager;

/// Every primitive, material and widget at once (`--showcase`): not part of the game.
inline constexpr int ShowcaseScene = 100;

void registerGameScenes(SceneManager& scenes);

}  // namespace blinker
