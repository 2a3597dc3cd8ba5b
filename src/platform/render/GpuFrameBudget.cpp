/*
 * Gathers GPU times into back-to-back windows and compares the median of each full window with the
 * budget.
 */
#include "platform/render/GpuFrameBudget.h"

#include <algorithm>
#include <cmath>

namespace blinker {

void GpuFrameBudget::add(double gpuMs) {
    if (over_ || !std::isfinite(gpuMs) || gpuMs < 0) return;
    samples_.push_back(gpuMs);
    if (samples_.size() < std::max<std::size_t>(settings_.frames, 1)) return;
    std::vector<double> sorted = samples_;
    // Index size / 2 is the upper middle of an even window: of 120 times, the 61st smallest
    // decides.
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    samples_.clear();
    if (median > settings_.budgetMs) {
        over_ = true;
        decidingMedian_ = median;
    }
}

}  // namespace blinker
