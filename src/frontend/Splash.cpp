/*
 * The change of scene hangs on one delayed call, with no per-frame work.
 */
#include "frontend/Splash.h"

#include "platform/core/Engine.h"
#include "state/SceneNumbers.h"

namespace blinker {

void Splash::Start() { invoke(&Splash::loadMenu, Seconds); }

void Splash::loadMenu() { engine().scenes().load(MenuSceneNumber); }

}  // namespace blinker
