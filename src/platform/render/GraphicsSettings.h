// Engine-wide graphics choices: the quality level and the frame rate to pace to.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace blinker {

class Engine;

/// What draws the pixels. A software GL shades on the CPU, so each quality
/// level holds less there, to stay inside a 60 FPS frame; a GPU found too slow
/// for level 2's full features draws it lighter too.
enum class GpuKind : std::uint8_t { Hardware, SlowHardware, Software };

/// Software when the GL's renderer string names a CPU rasteriser (Mesa's
/// llvmpipe, softpipe or swrast, SwiftShader).
GpuKind gpuKindOf(std::string_view rendererName);

/// What one quality level turns on.
struct QualityFeatures {
    bool shadows = false;
    int shadowMapSize = 0;  ///< texels on a side; 0 without shadows
    int msaaSamples = 0;    ///< 0: no multisampling
    int anisotropy = 1;     ///< texture filtering taps along a slanted view; 1: plain trilinear
    int shadowTaps = 4;  ///< filtered shadow-map lookups a pixel: 4 soft edges, 1 firmer ones at a quarter of the cost
    bool trilinear = true;  ///< blend between mipmap levels; false: the nearest level alone, half the texture reads
    bool operator==(const QualityFeatures&) const = default;
};

class GraphicsSettings {
public:
    static constexpr int kLowest = 0;
    static constexpr int kHighest = 2;

    explicit GraphicsSettings(Engine&) {}

    /// 0: no shadows, no MSAA; 1: shadows; 2: on a GPU finer shadows and 4x
    /// MSAA (textures sharpen with each level too), on a software GL the same
    /// shadows as level 1's (see featuresOf).
    int quality() const { return quality_; }
    /// Levels outside 0..2 are brought to the nearest one.
    void setQuality(int level);
    QualityFeatures features(GpuKind gpu = GpuKind::Hardware) const { return featuresOf(quality_, gpu); }
    static QualityFeatures featuresOf(int level, GpuKind gpu = GpuKind::Hardware);

    /// Frames a second the window paces to; 0 runs unpaced.
    int targetFrameRate() const { return targetFrameRate_; }
    /// Negative means unpaced (0); otherwise 10 to 1000.
    void setTargetFrameRate(int fps);

    /// A rate fixed from outside the game (the command line, for measuring),
    /// which the game's own setTargetFrameRate leaves alone: below 0 none (the
    /// default), 0 unpaced, otherwise 10 to 1000.
    void setFrameRateOverride(int fps) { override_ = fps < 0 ? -1 : fps == 0 ? 0 : std::clamp(fps, 10, 1000); }
    int frameRateOverride() const { return override_; }
    /// What the window paces to: the override where there is one, else the target.
    int pacedFrameRate() const { return override_ >= 0 ? override_ : targetFrameRate_; }

    bool vsync() const { return vsync_; }
    void setVsync(bool on) { vsync_ = on; }

    static constexpr double kAutoRenderScale = 0;
    static constexpr double kLowestRenderScale = 0.5;
    /// The share of the window's width and height the 3D scene is drawn at,
    /// upscaled to the window under the interface, which always draws at the
    /// full size. kAutoRenderScale (the default): the renderer picks it from
    /// its frame times, to keep the frame rate.
    double renderScale() const { return renderScale_; }
    bool autoRenderScale() const { return renderScale_ == kAutoRenderScale; }
    /// 0 (or any value not above 0) is Auto; others are brought into 0.5..1.
    void setRenderScale(double scale);

private:
    int quality_ = 2;
    int targetFrameRate_ = 60;
    int override_ = -1;
    bool vsync_ = true;
    double renderScale_ = kAutoRenderScale;
};

}  // namespace blinker
