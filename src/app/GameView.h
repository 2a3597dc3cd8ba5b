// What the player sees and touches: the window, the 3D renderer, the user
// interface's drawing and the SDL input, wired into the engine's frame.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/window/WindowOptions.h"

namespace blinker {

class Engine;
class GlRenderer;
class ImGuiGlRenderer;
class SdlInput;
class Window;

class GameView {
public:
    /// Opens the window and, when `drive` is set, hooks input and drawing into
    /// the engine's frame (otherwise it only draws when asked: capture()). Null,
    /// with the reason in `error`, when there is no display or no OpenGL 3.3.
    static std::unique_ptr<GameView> open(Engine& engine, const WindowOptions& options, std::string& error,
                                          bool drive = true);
    /// Why the game's window could not be seen ("" when it can): with no display
    /// SDL would still open one, off screen. Call before open().
    static std::string displayFault();
    explicit GameView(Engine& engine);  // use open()
    ~GameView();
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

    bool closeRequested() const;
    /// Shows the frame just drawn and paces to the target frame rate.
    void present();

    /// Draws the engine's current scene and user interface now (outside a frame),
    /// then writes the picture as a PNG. False with the reason on failure.
    bool capture(const std::string& path, std::string& error);
    /// Writes the frame drawn by the last engine frame as a PNG.
    bool saveLastFrame(const std::string& path, std::string& error);

    /// Off, the player's touches, clicks, keys and pads reach nothing (a replay
    /// being watched); the window itself still answers (close, resize, F11).
    void setPlayerInput(bool on) { playerInput_ = on; }

    Window& window() { return *window_; }
    GlRenderer& renderer() { return *renderer_; }

private:
    void draw();

    Engine& engine_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<ImGuiGlRenderer> ui_;
    std::unique_ptr<SdlInput> input_;
    bool drives_ = false;
    bool playerInput_ = true;
    std::chrono::steady_clock::time_point frameStart_{};  // when the last present returned
    bool frameStarted_ = false;
};

}  // namespace blinker
