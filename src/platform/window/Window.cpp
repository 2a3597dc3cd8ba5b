/*
 * Owns one SDL window and its GL context from opening to teardown, and paces the frames it shows.
 * open() builds the object step by step; once SDL video is up, a failure drops the half-built
 * object and the destructor undoes what was done. In the running game, pollEvents() acts on window
 * events before the hook sees them, and swap() asks the pacer how long to hold the frame back. The
 * pacer judges by vsync_ and refreshHz_, so code that sets either one also resets its measurement.
 */
#include "platform/window/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <thread>

#include "platform/core/Log.h"
#include "platform/render/GraphicsSettings.h"

namespace blinker {

namespace {
// A desktop asks for OpenGL 3.3 core; a browser for WebGL 2 (OpenGL ES 3.0).
#ifdef __EMSCRIPTEN__
constexpr int WantedGlMinor = 0;
constexpr int WantedGlProfile = SDL_GL_CONTEXT_PROFILE_ES;
constexpr const char* WantedGlName = "WebGL 2";
// The page's animation frames pace the game: waiting here would only block the page.
constexpr bool PacedHere = false;
#else
constexpr int WantedGlMinor = 3;
constexpr int WantedGlProfile = SDL_GL_CONTEXT_PROFILE_CORE;
constexpr const char* WantedGlName = "OpenGL 3.3 core";
constexpr bool PacedHere = true;
#endif

// SDL gives an empty text when it has recorded no error, so the fallback keeps the messages built
// from this from ending in nothing.
std::string sdlError() {
    const char* e = SDL_GetError();
    return e && *e ? e : "no reason given";
}
}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = "cannot open a window: no video device (" + sdlError() + ")";
        return nullptr;
    }
    // From here on w stands for the video subsystem too: each early return below runs ~Window(),
    // which copes with a missing window or context.
    std::unique_ptr<Window> w(new Window());  // private constructor: make_unique cannot reach it

    // SDL reads these attributes while it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, WantedGlMinor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, WantedGlProfile);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // Multisampling happens in the renderer's own framebuffer, so the quality
    // level can change without making a new window.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Each side falls back alone: a request for 0x900 opens at 1280x900.
    const int width = options.width >= 1 && options.width <= 16384 ? options.width : 1280;
    const int height = options.height >= 1 && options.height <= 16384 ? options.height : 720;
    w->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->window_) {
        error =
            "cannot open a " + std::to_string(width) + "x" + std::to_string(height) + " OpenGL window: " + sdlError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string(WantedGlName) + " is not available on this system: " + sdlError();
        return nullptr;
    }
    int major = 0, minor = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    // A driver may hand over another version than the one asked for. On a desktop 3.2 gives 32,
    // under 33, and is turned down, while 4.1 gives 41 and passes.
    if (major * 10 + minor < 30 + WantedGlMinor) {
        error = std::string(WantedGlName) + " is not available on this system (got " + std::to_string(major) + "." +
                std::to_string(minor) + ")";
        return nullptr;
    }
    w->fullscreen_ = options.fullscreen;
    // The swap interval belongs to the current context, so this has to follow the context's
    // creation.
    w->setVsync(options.vsync);
    w->pacer_.setTargetFrameRate(options.targetFrameRate);
    w->readRefreshRate();
    return w;
}

Window::~Window() {
    // The context goes before the window it was made for.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    // Balances the SDL_InitSubSystem of open(), which ran whether or not the
    // window itself came up. When nothing else of SDL is left running (audio,
    // game controllers), SDL's own helpers (its D-Bus link) go too.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void Window::readRefreshRate() {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    // A rate of 0 means unknown; vsyncHoldsRate() then answers false, and the pacer keeps time by
    // its own clock.
    refreshHz_ = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? std::max(mode.refresh_rate, 0) : 0;
    pacer_.reset();
}

void Window::pollEvents(const EventHook& hook) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                closeRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.windowID == SDL_GetWindowID(window_)) {
                    if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
                    if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) readRefreshRate();
                }
                break;
            case SDL_KEYDOWN:
                // Key repeats are skipped, or holding F11 down would flip the mode back and forth.
                if (event.key.keysym.scancode == SDL_SCANCODE_F11 && !event.key.repeat) toggleFullscreen();
                break;
            default:
                break;
        }
        if (hook) hook(event);
    }
}

WindowSize Window::drawableSize() const {
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) return {};
    WindowSize size;
    SDL_GL_GetDrawableSize(window_, &size.width, &size.height);
    return {std::max(size.width, 0), std::max(size.height, 0)};
}

WindowSize Window::windowSize() const {
    WindowSize size;
    SDL_GetWindowSize(window_, &size.width, &size.height);
    return size;
}

float Window::pixelScale() const {
    const WindowSize pixels = drawableSize(), points = windowSize();
    // A minimised window has a drawable width of 0, so the scale falls back to 1 instead of 0.
    return points.width > 0 && pixels.width > 0 ? static_cast<float>(pixels.width) / static_cast<float>(points.width)
                                                : 1.0f;
}

void Window::setFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::get().error("cannot change fullscreen: " + sdlError());
        return;
    }
    // Set only once SDL has agreed, so after a refusal the next toggle still starts from the mode
    // the window is in.
    fullscreen_ = fullscreen;
}

bool Window::setVsync(bool on) {
    // The wish is kept apart from the driver's answer in vsync_. apply() compares against the
    // wish, so a driver that refuses vsync is not asked again, and the pacer not reset, at each
    // call.
    wantVsync_ = on;
    // Adaptive vsync first: a late frame tears instead of waiting a whole refresh.
    vsync_ = on && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!on) SDL_GL_SetSwapInterval(0);
    pacer_.reset();
    return vsync_;
}

void Window::apply(const GraphicsSettings& settings) {
    if (settings.vsync() != wantVsync_) setVsync(settings.vsync());
    // An unchanged rate leaves the pacer's rhythm and measurement alone, so applying the same
    // settings again costs nothing.
    pacer_.setTargetFrameRate(settings.pacedFrameRate());
}

void Window::swap() {
    // Waiting before the swap rather than after it shows each frame on the
    // beat, whatever its own work took.
    const auto now = FramePacer::Clock::now();
    // With vsync on and a target of 60, a 60 Hz display holds the rate (6000 is within 60 * 105 +
    // 100 = 6400) and the wait is zero. At 144 Hz, 14400 is over it, so the pacer spaces the
    // frames itself.
    const auto wait = pacer_.beforePresent(now, vsync_, refreshHz_);
    if (PacedHere && wait > FramePacer::Clock::duration::zero()) std::this_thread::sleep_until(now + wait);
    SDL_GL_SwapWindow(window_);
    ++frames_;
}

}  // namespace blinker
