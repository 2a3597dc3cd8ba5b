/*
 * Checks an address, records it, then passes it to a replaceable opener, which is SDL's unless
 * setOpener changes it.
 */
#include "platform/links/WebLinks.h"

#include <SDL2/SDL.h>

#include "platform/core/Log.h"

namespace blinker {

namespace {
bool openWithSdl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::get().error("cannot open " + url + ": " + SDL_GetError());
    return false;
}
}  // namespace

WebLinks::WebLinks() : opener_(openWithSdl) {}
WebLinks::WebLinks(Engine&) : WebLinks() {}

bool WebLinks::acceptable(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    // The scheme alone is refused: at least one character must follow its 8.
    if (url.size() <= scheme.size() || url.size() > 2048) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        const char c = url[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != scheme[i]) return false;
    }
    for (const char c : url) {
        // As unsigned, UTF-8 bytes from 0x80 up are not mistaken for values below 0x20.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return false;
    }
    return true;
}

bool WebLinks::open(std::string_view url) {
    if (url.empty()) return false;
    if (!acceptable(url)) {
        Log::get().error("not opening \"" + std::string(url) + "\": only https:// addresses are opened");
        return false;
    }
    const std::string address(url);
    // Recorded before the opener runs, so takeOpened() also lists addresses the opener failed to
    // open.
    opened_.push_back(address);
    return opener_ ? opener_(address) : false;
}

std::vector<std::string> WebLinks::takeOpened() {
    std::vector<std::string> out;
    out.swap(opened_);
    return out;
}

}  // namespace blinker
