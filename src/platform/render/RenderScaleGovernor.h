// Picks the render scale (the share of the window's width and height the 3D
// scene is drawn at) from measured frame times, so a weak machine keeps its
// 60 frames a second: down quickly when frames run long, up slowly when they
// are short, and never back and forth. Headless: the renderer feeds it.
//
// A step down is judged on the median of a few frames, so one long frame (a
// level loading its textures, a stall of the machine) changes nothing; it
// goes as far as the pixels say in one go (a frame's drawing shrinks with the
// pixel count, the square of the scale). A step up waits for a long run of
// frames whose slow end, grown by the pixels the step adds, would still sit
// well inside the budget, and a scale found too slow after a step up is tried
// again only after twice as long each time: a load that comes and goes keeps
// the picture at the scale that holds it. A step down that does not shorten
// the frames as its pixels should (the frames are long for another reason: the
// game's own work, a busy machine) is taken back, and that scale is held as a
// floor for a while: a blurrier picture that buys nothing is not kept.
#pragma once

#include <cstddef>
#include <vector>

namespace blinker {

struct RenderScaleGovernorSettings {
    double budgetMs = 14.0;  ///< (ms) a frame may take: 16.7 ms less room for the swap and the machine's jitter
    double minScale = 0.5;
    double maxScale = 1.0;
    double step = 0.05;          ///< scales are multiples of this
    std::size_t downFrames = 8;  ///< frames whose median decides a step down (a tenth of a second or so)
    std::size_t upFrames = 90;   ///< frames (1.5 s at 60 FPS) whose slow end must fit for a step up
    double upShare = 0.9;        ///< a step up needs its predicted slow frame inside this share of the budget
    double upQuantile = 0.75;    ///< the slow end of the up window: all but a quarter of its frames
    int longestHold = 32;        ///< most up windows a scale found too slow waits before it is tried again
};

class RenderScaleGovernor {
public:
    explicit RenderScaleGovernor(RenderScaleGovernorSettings settings = {});

    /// One frame's time (ms) at the current scale. Non-finite or negative
    /// times are ignored. Returns true when the scale changed.
    bool add(double frameMs);
    double scale() const { return scale_; }
    /// Start afresh at `scale` (a new scene, a new window size): what was
    /// learnt about the old picture does not hold for the new one.
    void reset(double scale = 1.0);
    /// Times the scale changed since the last reset (tests, benchmarks).
    int changes() const { return changes_; }
    const RenderScaleGovernorSettings& settings() const { return settings_; }

private:
    double snapped(double scale) const;
    std::size_t levelOf(double scale) const;
    void moveTo(double scale);

    RenderScaleGovernorSettings settings_;
    double scale_ = 1.0;
    std::vector<double> recent_;  // the last downFrames frames at this scale
    std::vector<double> window_;  // the frames at this scale since the last up check
    /// Per scale (in steps): up windows a step up to it waits, since it was
    /// found too slow; doubles with each time, halves once it holds.
    std::vector<int> hold_;
    int waited_ = 0;          // up windows the next step up has waited so far
    int held_ = 0;            // up windows the current scale has held since it was reached
    bool steppedUp_ = false;  // the current scale was reached by a step up
    // A step down waiting to be judged: where it came from, the median that
    // sent it, and what the pixels it saves should have won back.
    double checkFrom_ = 0, medianBefore_ = 0, expectedGain_ = 0;
    double floor_ = 0;  // a scale not to go below for floorFrames_ more frames; 0 none
    int floorFrames_ = 0;
    int nextFloorFrames_ = 0;
    int changes_ = 0;
};

}  // namespace blinker
