// Start-up work that overlaps (the sounds, the textures, the fonts) runs on
// helper threads on a desktop. A browser page has none: there the same work
// runs where its result is first wanted, one piece after another.
#pragma once

#include <future>

namespace blinker {

/// The launch policy for start-up work: `desktop` as given, deferred in a browser.
constexpr std::launch startUpLaunch(std::launch desktop) {
#ifdef __EMSCRIPTEN__
    static_cast<void>(desktop);
    return std::launch::deferred;
#else
    return desktop;
#endif
}

}  // namespace blinker
