// Watches how long the GPU takes to draw each frame and says when level 2's
// full features do not fit the frame: a weak GPU then draws level 2
// lighter (no MSAA, the 1024 shadow map). It judges each window of frames by
// its median, so a few slow frames change nothing, and once over it stays
// over, so the picture never flips back and forth. Headless: the GL side feeds it.
#pragma once

#include <cstddef>
#include <vector>

namespace blinker {

struct GpuFrameBudgetSettings {
    double budgetMs = 12.0;    ///< (ms) GPU time a frame may take: 16.7 ms less room for the CPU's own work
    std::size_t frames = 120;  ///< frames whose median decides (two seconds at 60 FPS)
};

class GpuFrameBudget {
public:
    explicit GpuFrameBudget(GpuFrameBudgetSettings settings = {}) : settings_(settings) {}

    /// One frame's GPU time at the full features. Non-finite or negative times are ignored.
    void add(double gpuMs);
    /// The full features were found too slow; stays so from then on.
    bool overBudget() const { return over_; }
    /// The median that decided (0 until then).
    double decidingMedianMs() const { return decidingMedian_; }
    /// Forget the frames so far (the level or the window size changed).
    void restart() { samples_.clear(); }

private:
    GpuFrameBudgetSettings settings_;
    std::vector<double> samples_;
    bool over_ = false;
    double decidingMedian_ = 0;
};

}  // namespace blinker
