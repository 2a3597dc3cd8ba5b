// The game window: an SDL2 window with an OpenGL 3.3 core context. It opens,
// hands every SDL event to a hook (the input layer translates them), swaps and
// paces frames, and toggles desktop fullscreen on F11. Headless runs never make one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/window/FramePacer.h"
#include "platform/window/WindowOptions.h"

struct SDL_Window;
union SDL_Event;

namespace blinker {

class GraphicsSettings;

class Window {
public:
    using EventHook = std::function<void(const SDL_Event&)>;

    /// Opens the window and makes its GL context current. On failure (no
    /// display, no OpenGL 3.3) returns null and says why in `error`; nothing is
    /// left open.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Takes every pending event. The window acts on the ones that concern it
    /// (close, F11, display changes), then passes each one, those included, to `hook`.
    void pollEvents(const EventHook& hook);

    /// The user closed the window (or the system asked to quit).
    bool closeRequested() const { return closeRequested_; }
    void setCloseRequested(bool requested) { closeRequested_ = requested; }

    /// Size in GL pixels, which differs from the window's size on high-DPI
    /// screens; (0, 0) while minimised.
    WindowSize drawableSize() const;
    /// Size in screen coordinates, the units of mouse events.
    WindowSize windowSize() const;
    /// Drawable pixels per screen coordinate (1 unless high-DPI).
    float pixelScale() const;

    void setFullscreen(bool fullscreen);
    bool fullscreen() const { return fullscreen_; }
    void toggleFullscreen() { setFullscreen(!fullscreen_); }

    /// Asks for vsync; returns whether the driver gave it.
    bool setVsync(bool on);
    bool vsync() const { return vsync_; }
    void setTargetFrameRate(int fps) { pacer_.setTargetFrameRate(fps); }
    /// Takes vsync and the target frame rate from the engine's settings.
    void apply(const GraphicsSettings& settings);
    /// Refresh rate of the window's display; 0 when the system does not say.
    int refreshRate() const { return refreshHz_; }

    /// Presents the frame, first waiting out the rest of it when vsync does not pace.
    void swap();
    /// Frames presented so far.
    std::uint64_t framesPresented() const { return frames_; }

    // For the user-interface adapter (its SDL and GL back ends need both).
    SDL_Window* sdlWindow() const { return window_; }
    void* glContext() const { return context_; }

private:
    Window() = default;
    void readRefreshRate();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool vsync_ = false;
    bool wantVsync_ = true;
    bool closeRequested_ = false;
    int refreshHz_ = 0;
    std::uint64_t frames_ = 0;
    FramePacer pacer_;
};

}  // namespace blinker
