// The game's scenes, each registered under its number (state/SceneNumbers.h).
#pragma once

#include "state/SceneNumbers.h"

namespace blinker {

class SceneManager;

void registerGameScenes(SceneManager& scenes);

}  // namespace blinker
