// Any text as cars.json: six cars, or one line naming the file, never a crash or an exception.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cars/CarCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const blinker::CarCatalogue cars = blinker::CarCatalogue::parse(text, "cars.json");
    if (cars.ok() ? cars.cars().size() != blinker::CarCatalogue::CarCount : !cars.cars().empty()) std::abort();
    if (!cars.ok() && (cars.error().rfind("cars.json: ", 0) != 0 || cars.error().size() > 400)) std::abort();
    return 0;
}
