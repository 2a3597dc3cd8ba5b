#include "platform/render/RenderScaleGovernor.h"

#include <algorithm>
#include <cmath>

namespace blinker {

namespace {

// A step down aims a little under the budget, so the frame after it has room.
constexpr double kDownAim = 0.9;
// The most one step down takes off the scale: a burst of slow frames longer
// than the median's window (a hitch of the machine) costs a little sharpness,
// not half of it.
constexpr double kLargestDrop = 0.2;
// Up windows a stepped-up scale must hold before a failure there counts as
// the load changing rather than the step being too much.
constexpr int kWindowsToTrust = 4;
// Up windows a scale waits after its first failed step up (then twice as many each time).
constexpr int kFirstHold = 2;
// A step down must win back at least this share of what the pixels it saves
// would: otherwise the frames were long for another reason (the game's own
// work), and a blurrier picture buys nothing. Low, since the first step down
// also adds the upscale, and a busy machine's frames are noisy.
constexpr double kLeastPayingShare = 0.1;
// Frames a scale whose step down did not pay is kept as a floor (3 s at
// 60 FPS; a busy machine may have misled the judgement), then twice as long
// each time, up to kLongestFloor.
constexpr int kFirstFloor = 180;
constexpr int kLongestFloor = 32 * 180;
// Frames a step down is judged on, at the lower scale: more than the eight
// that send it, so a busy machine's stray frames do not decide it. Until then
// it goes no further down.
constexpr std::size_t kJudgeFrames = 16;

double quantile(std::vector<double> values, double q) {
    const auto at = static_cast<std::ptrdiff_t>(
        std::min(values.size() - 1, static_cast<std::size_t>(q * static_cast<double>(values.size()))));
    std::nth_element(values.begin(), values.begin() + at, values.end());
    return values[static_cast<std::size_t>(at)];
}

}  // namespace

RenderScaleGovernor::RenderScaleGovernor(RenderScaleGovernorSettings settings) : settings_(settings) {
    settings_.step = std::max(settings_.step, 0.01);
    settings_.minScale = std::clamp(settings_.minScale, settings_.step, 1.0);
    settings_.maxScale = std::clamp(settings_.maxScale, settings_.minScale, 1.0);
    settings_.downFrames = std::max<std::size_t>(settings_.downFrames, 1);
    settings_.upFrames = std::max<std::size_t>(settings_.upFrames, 1);
    settings_.longestHold = std::max(settings_.longestHold, kFirstHold);
    reset(settings_.maxScale);
}

double RenderScaleGovernor::snapped(double scale) const {
    // Down to a whole number of steps (with a hair of slack for rounding).
    const double steps = std::floor(scale / settings_.step + 1e-6);
    return std::clamp(steps * settings_.step, settings_.minScale, settings_.maxScale);
}

std::size_t RenderScaleGovernor::levelOf(double scale) const {
    return static_cast<std::size_t>(std::lround(std::max(scale, 0.0) / settings_.step));
}

void RenderScaleGovernor::reset(double scale) {
    scale_ = std::isfinite(scale) ? snapped(scale) : settings_.maxScale;
    recent_.clear();
    window_.clear();
    hold_.assign(levelOf(settings_.maxScale) + 1, 0);
    waited_ = held_ = 0;
    steppedUp_ = false;
    checkFrom_ = medianBefore_ = expectedGain_ = 0;
    floor_ = 0;
    floorFrames_ = 0;
    nextFloorFrames_ = kFirstFloor;
    changes_ = 0;
}

void RenderScaleGovernor::moveTo(double scale) {
    scale_ = scale;
    recent_.clear();
    window_.clear();
    waited_ = held_ = 0;
    ++changes_;
}

bool RenderScaleGovernor::add(double frameMs) {
    if (!std::isfinite(frameMs) || frameMs < 0) return false;
    recent_.push_back(frameMs);
    if (recent_.size() > settings_.downFrames) recent_.erase(recent_.begin());
    window_.push_back(frameMs);
    if (floorFrames_ > 0 && --floorFrames_ == 0) floor_ = 0;

    if (checkFrom_ > 0) {
        // The first frames after a step down: did it pay?
        if (window_.size() < kJudgeFrames) return false;
        const double gain = medianBefore_ - quantile(window_, 0.5);
        const double from = checkFrom_;
        checkFrom_ = 0;
        if (gain < kLeastPayingShare * expectedGain_) {
            floor_ = from;
            floorFrames_ = nextFloorFrames_;
            nextFloorFrames_ = std::min(nextFloorFrames_ * 2, kLongestFloor);
            steppedUp_ = false;
            moveTo(from);
            return true;
        }
    }

    const bool atFloor = floor_ > 0 && scale_ <= floor_ + 1e-9;
    if (recent_.size() == settings_.downFrames && scale_ > settings_.minScale + 1e-9 && !atFloor) {
        // The upper median: half the frames or more must be slow.
        const double median = quantile(recent_, 0.5);
        if (median > settings_.budgetMs) {
            // The drawing shrinks with the pixels, the square of the scale; a
            // step up that did not hold goes back one step, to where it came from.
            const bool justUp = steppedUp_ && held_ < kWindowsToTrust;
            const double wanted = scale_ * std::sqrt(settings_.budgetMs * kDownAim / median);
            const double oneStep = snapped(scale_ - settings_.step * 0.5);
            double lower = justUp ? oneStep : std::min(snapped(std::max(wanted, scale_ - kLargestDrop)), oneStep);
            if (floor_ > 0) lower = std::max(lower, floor_);
            if (!justUp) {
                // Checked once the lower scale has frames of its own, against
                // every frame at this scale since its last up window.
                checkFrom_ = scale_;
                medianBefore_ = std::max(median, quantile(window_, 0.5));
                const double kept = lower / scale_;
                expectedGain_ = median * (1.0 - kept * kept);
            }
            // This scale was too slow: it waits before it is tried again, longer each time.
            int& hold = hold_[std::min(levelOf(scale_), hold_.size() - 1)];
            hold = std::clamp(hold * 2, kFirstHold, settings_.longestHold);
            steppedUp_ = false;
            moveTo(lower);
            return true;
        }
    }

    if (window_.size() < settings_.upFrames) return false;
    const double slow = quantile(window_, settings_.upQuantile);
    window_.clear();
    if (++held_ == kWindowsToTrust * 4) {
        // The scale has held a good while: the next failure here waits less.
        int& hold = hold_[std::min(levelOf(scale_), hold_.size() - 1)];
        hold /= 2;
    }
    if (scale_ >= settings_.maxScale - 1e-9) return false;
    const double next = snapped(scale_ + settings_.step * 1.5);
    const double grown = next / scale_;
    if (slow * grown * grown > settings_.budgetMs * settings_.upShare) return false;
    if (waited_ < hold_[std::min(levelOf(next), hold_.size() - 1)]) {
        ++waited_;
        return false;
    }
    moveTo(next);
    steppedUp_ = true;
    return true;
}

}  // namespace blinker
