// How the game window opens. Kept apart from the SDL adapter so the command
// line and tests can use it headless.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace blinker {

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

struct WindowOptions {
    std::string title;  ///< the game names its window
    int width = 1280;   ///< in screen coordinates; landscape by default
    int height = 720;
    bool fullscreen = false;  ///< desktop fullscreen
    bool vsync = true;
    int targetFrameRate = 60;  ///< 0: unpaced
    bool hidden = false;       ///< no visible window (tests drawing offscreen)
};

/// "1280x720" (or "1280X720") to a size; nullopt for anything else, or for a
/// side outside 1..16384.
std::optional<WindowSize> parseWindowSize(std::string_view text);

}  // namespace blinker
