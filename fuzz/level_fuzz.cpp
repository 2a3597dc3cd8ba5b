// Any text as a level file: the loader answers with a level or with faults
// naming the file, never a crash, an exception or a line longer than a screen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "levels/LevelLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const blinker::LevelLoad load = blinker::LevelLoader::parse(text, "fuzz.json");
    if (load.ok() != load.level.has_value()) std::abort();
    for (const std::string& fault : load.errors)
        if (fault.rfind("fuzz.json: ", 0) != 0 || fault.size() > 400) std::abort();
    return 0;
}
