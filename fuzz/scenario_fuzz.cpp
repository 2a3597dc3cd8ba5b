// Any text as a scenario file: steps, or the one fault that names what is
// wrong; no other exception and no crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/ScenarioScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        blinker::scenario::parse(text);
    } catch (const blinker::scenario::Fault& fault) {
        if (fault.text.empty() || fault.text.size() > 400) std::abort();
    }
    return 0;
}
