// Feeds SDL's events into the Input service. The window's owner makes one per
// window and hands it every event it polls; the only input code that sees SDL.
//
// Fingers come in normalised window coordinates and the mouse in window units;
// both become drawable pixels. Mouse events that SDL makes up from touches, and
// touches it makes up from the mouse, are dropped so no press counts twice.
#pragma once

#include <memory>

union SDL_Event;
struct SDL_Window;

namespace blinker {

class Input;

class SdlInput {
public:
    /// With a window, its sizes are read now and again whenever it changes size.
    explicit SdlInput(Input& input, SDL_Window* window = nullptr);
    ~SdlInput();  // closes the game controllers it opened
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void handleEvent(const SDL_Event& event);
    /// True for the window's own events (size, focus), as opposed to a player's input.
    static bool isWindowEvent(const SDL_Event& event);
    /// Rumbles every open game controller for `seconds` (those that cannot, stay still).
    void rumble(float seconds);
    /// The window's size in SDL units (mouse coordinates) and in pixels.
    void setWindowSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace blinker
