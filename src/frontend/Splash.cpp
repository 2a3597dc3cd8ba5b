/*
 * Schedules the scene load by name, so reflect must register "Splaash".
 */
#include "frontend/Splash.h"

#include "platform/core/Engine.h"

namespace blinker {

void Splash::Start() { invoke("Splaash", Seconds); }

void Splash::Splaash() { engine().scenes().load(1); }

}  // namespace blinker
