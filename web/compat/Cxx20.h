// What emscripten 3.1.6's libc++ 13 lacks of the C++20 the game is written in,
// given on the web build only (included ahead of every file): std::bit_cast,
// and std::to_chars / std::from_chars for floating point (shortest round trip).
#pragma once

#ifdef __cplusplus
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace std {

#ifndef __cpp_lib_bit_cast
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

namespace web_compat {
// The fewest significant digits that read back as the same value.
template <class F>
inline to_chars_result shortestChars(char* first, char* last, F value, int most, F (*read)(const char*, char**)) {
    char text[64];
    int length = 0;
    for (int digits = 1; digits <= most; ++digits) {
        length = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (read(text, nullptr) == value) break;
    }
    if (length < 0 || length > last - first) return {last, errc::value_too_large};
    for (int i = 0; i < length; ++i) first[i] = text[i];
    return {first + length, errc{}};
}
template <class F>
inline from_chars_result readChars(const char* first, const char* last, F& value, F (*read)(const char*, char**)) {
    const std::string text(first, last);
    char* end = nullptr;
    const F parsed = read(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    value = parsed;
    return {first + (end - text.c_str()), errc{}};
}
}  // namespace web_compat

inline to_chars_result to_chars(char* first, char* last, float value) {
    return web_compat::shortestChars<float>(first, last, value, 9, std::strtof);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return web_compat::shortestChars<double>(first, last, value, 17, std::strtod);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return web_compat::readChars<float>(first, last, value, std::strtof);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return web_compat::readChars<double>(first, last, value, std::strtod);
}

}  // namespace std
#endif
