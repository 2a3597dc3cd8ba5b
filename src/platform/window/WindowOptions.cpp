/*
 * Turns a text such as "1280x720" into a size by cutting it at the first x and checking each side
 * as plain digits.
 */
#include "platform/window/WindowOptions.h"

#include <charconv>

namespace blinker {

std::optional<WindowSize> parseWindowSize(std::string_view text) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto side = [](std::string_view digits) -> std::optional<int> {
        // Five digits are enough for 16384 and always fit an int, so from_chars cannot overflow.
        if (digits.empty() || digits.size() > 5) return std::nullopt;
        for (char c : digits)
            if (c < '0' || c > '9') return std::nullopt;
        int value = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (value < 1 || value > 16384) return std::nullopt;
        return value;
    };
    const auto w = side(text.substr(0, x)), h = side(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return WindowSize{*w, *h};
}

}  // namespace blinker
