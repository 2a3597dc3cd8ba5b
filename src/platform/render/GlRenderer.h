// Draws a scene with OpenGL 3.3 core (shaders kept to what GL ES 3.0 also
// takes): every active camera in order, the sun with shadows by quality
// level, fog, procedural textures, instanced batches, the per-camera screen
// blur, and then the overlay hook (the user interface) on top.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "platform/render/ProceduralTextures.h"

namespace blinker {

class GraphicsSettings;
class RenderScaleGovernor;
class Scene;
struct QualityFeatures;

/// What the last frame drew (tests, benchmarks, a debug readout).
struct RenderStats {
    int cameras = 0;
    int batches = 0;      ///< instanced draw calls of the cameras' views
    int instances = 0;    ///< objects drawn, summed over cameras
    int triangles = 0;    ///< triangles of the cameras' views (shadow maps not counted)
    int culled = 0;       ///< renderers outside a camera's view
    int shadowDraws = 0;  ///< instanced draw calls into shadow maps
    int blurPasses = 0;
    int msaaSamples = 0;
    float renderScale = 1;  ///< share of the window's width and height the 3D scene drew at
};

class GlRenderer {
public:
    /// Needs a current OpenGL 3.3 (or ES 3.0) context, such as Window::open
    /// makes. Returns null, with the reason in `error`, when the context
    /// cannot run the renderer; never crashes on a missing or weak GL.
    /// `textures` from makeSurfaceTextures(), started early, saves waiting
    /// for them here.
    static std::unique_ptr<GlRenderer> create(std::string& error, std::future<SurfaceTextures> textures = {});
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Draws one frame of `scene` (may be null) into a `width` x `height`
    /// drawable, then calls the overlay. A zero or negative size draws nothing
    /// but still calls the overlay, so the interface can close its frame.
    void render(Scene* scene, const GraphicsSettings& settings, int width, int height);

    /// Called after the cameras, on the final framebuffer, with its size in pixels.
    std::function<void(int width, int height)> overlay;

    /// Draw into a framebuffer of the renderer's own instead of the window's
    /// (tests and captures that must not depend on a visible window).
    void setOffscreen(bool offscreen);
    bool offscreen() const;

    /// The last frame as it stands (after the overlay): call between render()
    /// and the window's swap, when the window's back buffer still holds it.
    /// Rows top to bottom. False when no frame was drawn yet.
    bool readFrame(Image& image) const;
    /// readFrame, written as a PNG. On failure says which file and why.
    bool saveScreenshot(const std::string& path, std::string& error) const;

    const RenderStats& stats() const;
    /// What the settings' quality level turns on with this GL.
    QualityFeatures featuresFor(const GraphicsSettings& settings) const;
    /// Waits until the GL has drawn everything asked of it (benchmarks).
    void finish() const;

    /// The render scale (see GraphicsSettings::renderScale) on Auto follows
    /// the frames' times: the GPU's own, where the GL can time them. Where it
    /// cannot (a software GL, whose time is the CPU's), the frame loop calls
    /// waitForFrame() before presenting and then addFrameTime() with the time
    /// from the start of the frame (before the game's update) until then.
    bool timesItsOwnFrames() const;
    void waitForFrame();
    void addFrameTime(double ms);
    /// The scale the last frame drew its 3D scene at (1: the full picture).
    double renderScale() const;
    const RenderScaleGovernor& governor() const;
    /// "OpenGL 4.5 (Core Profile) Mesa 22.3.6 / llvmpipe ..." for logs.
    std::string describeContext() const;

private:
    GlRenderer();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace blinker
