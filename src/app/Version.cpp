/*
 * Returns the version that the build supplies as the BLINKER_VERSION macro.
 */
#include "app/Version.h"

#ifndef BLINKER_VERSION
#error "BLINKER_VERSION comes from CMakeLists.txt (project(VERSION ...))"
#endif

namespace blinker {

std::string_view gameVersion() { return BLINKER_VERSION; }

}  // namespace blinker
