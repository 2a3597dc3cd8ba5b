// Which render scale each frame draws its 3D scene at: the one the settings
// fix, or on Auto the governor's, fed with the GPU's time for the frame where
// the GL can time it, else with the frame's own time up to the GL having drawn
// it. What the governor learnt starts afresh when the picture changes size or
// quality. Headless: the renderer asks it and feeds it.
#pragma once

#include <cstdint>

#include "platform/render/RenderScaleGovernor.h"

namespace blinker {

class GraphicsSettings;

class RenderScaleControl {
public:
    /// The scale for a frame `width` x `height` at quality `quality`.
    double frameScale(const GraphicsSettings& settings, int width, int height);
    /// The scale the last frame drew at.
    double scale() const { return scale_; }
    /// One frame's time (ms), measured at the scale it drew at. Ignored while
    /// the settings fix the scale.
    void addFrameTime(double ms, double drawnAtScale);
    const RenderScaleGovernor& governor() const { return governor_; }

private:
    RenderScaleGovernor governor_;
    double scale_ = 1.0;
    bool automatic_ = true;
    int width_ = 0, height_ = 0, quality_ = -1;
};

}  // namespace blinker
