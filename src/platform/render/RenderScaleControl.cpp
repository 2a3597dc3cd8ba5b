#include "platform/render/RenderScaleControl.h"

#include <cmath>

#include "platform/render/GraphicsSettings.h"

namespace blinker {

double RenderScaleControl::frameScale(const GraphicsSettings& settings, int width, int height) {
    automatic_ = settings.autoRenderScale();
    if (!automatic_) return scale_ = settings.renderScale();
    if (width != width_ || height != height_ || settings.quality() != quality_) {
        // Another picture: what held for the old one says little about it.
        if (quality_ >= 0) governor_.reset(governor_.settings().maxScale);
        width_ = width;
        height_ = height;
        quality_ = settings.quality();
    }
    return scale_ = governor_.scale();
}

void RenderScaleControl::addFrameTime(double ms, double drawnAtScale) {
    // A frame drawn before the last change of scale says nothing about the new one.
    if (!automatic_ || std::abs(drawnAtScale - governor_.scale()) > 1e-9) return;
    governor_.add(ms);
}

}  // namespace blinker
