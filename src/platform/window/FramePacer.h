// Keeps frames to a target rate by waiting out the rest of each frame before
// it is presented, unless vsync already holds the rate. Headless: the window
// feeds it the clock.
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

    /// Call when a frame is drawn and ready to present. Returns how long to
    /// wait before presenting it: frames then show at even intervals, however
    /// much each one's work varies, as long as it fits the frame. A late one
    /// shows at once and starts the rhythm afresh, with no rush to catch up.
    /// `vsyncClaimed` is what the display promised; if frames still come much
    /// faster than its refresh, the promise is not kept (a virtual display, a
    /// driver that ignores it) and the pacer waits from then on.
    Clock::duration beforePresent(Clock::time_point now, bool vsyncClaimed, int refreshHz);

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
