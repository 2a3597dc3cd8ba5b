// Keeps frames to a target rate by sleeping out the rest of each frame, unless
// vsync already holds the rate. Headless: the window feeds it the clock.
#pragma once

#include <chrono>

namespace blinker {

/// True when a display refreshing `refreshHz` times a second, with vsync on,
/// already keeps frames at or below `targetFps` (0 = no target).
bool vsyncHoldsRate(bool vsyncOn, int refreshHz, int targetFps);

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    /// 0 or less: unpaced.
    void setTargetFrameRate(int fps);
    int targetFrameRate() const { return fps_; }

    /// Call right after a frame is presented. Returns how long to sleep before
    /// the next frame begins. `vsyncClaimed` is what the display promised; if
    /// frames still come much faster than its refresh, the promise is not kept
    /// (a virtual display) and the pacer sleeps from then on.
    Clock::duration afterPresent(Clock::time_point now, bool vsyncClaimed, int refreshHz);

    /// Frames were found to come faster than vsync promised.
    bool vsyncBroken() const { return vsyncBroken_; }
    /// Start measuring afresh (display, vsync or target changed).
    void reset();

private:
    int fps_ = 0;
    bool started_ = false;
    bool vsyncBroken_ = false;
    Clock::time_point next_{};
    Clock::time_point lastPresent_{};
    Clock::duration fastSum_{};
    int measured_ = 0;
};

}  // namespace blinker
