// Any bytes as a replay: a record or an error, never a crash; and a record that
// decodes writes back to bytes that decode to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "replay/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto record = blinker::ReplayFile::decode(bytes, error);
    if (!record) {
        if (error.empty()) std::abort();
        return 0;
    }
    const std::string again = blinker::ReplayFile::encode(*record);
    std::string againError;
    const auto reread = blinker::ReplayFile::decode(again, againError);
    if (!reread || blinker::ReplayFile::encode(*reread) != again) std::abort();
    return 0;
}
