// The game's version, as the build names it (CMake's project(VERSION ...)):
// `blinker --version` prints it, and the Debian package carries the same.
#pragma once

#include <string_view>

namespace blinker {

std::string_view gameVersion();

}  // namespace blinker
