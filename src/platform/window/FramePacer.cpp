#include "platform/window/FramePacer.h"

#include <algorithm>

namespace blinker {

namespace {
// Frames needed before the pacer judges vsync; a few slow start-up frames
// should not decide it.
constexpr int kJudgeFrames = 30;
}  // namespace

bool vsyncHoldsRate(bool vsyncOn, int refreshHz, int targetFps) {
    if (!vsyncOn || refreshHz <= 0) return false;
    if (targetFps <= 0) return true;
    // A display a little faster than the target (61 Hz against 60) still counts.
    return refreshHz * 100 <= targetFps * 105 + 100;
}

void FramePacer::setTargetFrameRate(int fps) {
    fps = std::max(fps, 0);
    if (fps == fps_) return;
    fps_ = fps;
    reset();
}

void FramePacer::reset() {
    started_ = false;
    vsyncBroken_ = false;
    fastSum_ = {};
    measured_ = 0;
}

FramePacer::Clock::duration FramePacer::beforePresent(Clock::time_point now, bool vsyncClaimed, int refreshHz) {
    const bool first = !started_;
    const Clock::duration sinceLast = first ? Clock::duration{} : now - lastPresent_;
    lastPresent_ = now;
    started_ = true;
    if (fps_ <= 0) return {};

    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(1'000'000'000LL / fps_));
    if (!vsyncBroken_ && vsyncHoldsRate(vsyncClaimed, refreshHz, fps_)) {
        if (!first && measured_ < kJudgeFrames) {
            fastSum_ += sinceLast;
            if (++measured_ == kJudgeFrames) {
                const auto refreshPeriod = std::chrono::nanoseconds(1'000'000'000LL / refreshHz);
                vsyncBroken_ = fastSum_ / kJudgeFrames < refreshPeriod * 7 / 10;
            }
        }
        if (!vsyncBroken_) {
            next_ = now + period;
            return {};
        }
    }

    if (first || now >= next_ || next_ - now > period) {
        // Late (or the clock jumped): start the rhythm again from now rather
        // than rushing frames to catch up.
        next_ = now + period;
        return {};
    }
    const Clock::duration wait = next_ - now;
    next_ += period;
    return wait;
}

}  // namespace blinker
