// Files the game writes at a run's end (--record, --screenshot): a regular file,
// which is replaced, or a new path. A device, FIFO, socket or folder at the path
// is refused before the run starts, so nothing there is ever replaced or blocked on.
#pragma once

#include <filesystem>
#include <string>

namespace blinker {

/// "" when `file` may be written: nothing is there yet, or a regular file (a link
/// to one included). Else what is there, such as "a FIFO".
std::string outputFileFault(const std::filesystem::path& file);

}  // namespace blinker
