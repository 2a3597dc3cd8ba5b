// The render-scale governor's decisions: frame times in, scale out. A machine
// is simulated as a fixed cost plus a cost per pixel, so lowering the scale
// shortens its frames as a software GL's would.
#include "platform/render/RenderScaleGovernor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace blinker;

namespace {

/// A machine's frame at `scale` of the window, in ms: `fixedMs` whatever the
/// picture (the game's update, the submission), `pixelMs` more at the full size.
struct Machine {
    double fixedMs;
    double pixelMs;
    double frameAt(double scale) const { return fixedMs + pixelMs * scale * scale; }
};

struct ScaleTrace {
    std::vector<double> scales;  // after each frame
    int changes = 0;
    int changesAfter(std::size_t frame) const {
        int n = 0;
        for (std::size_t i = std::max<std::size_t>(frame, 1); i < scales.size(); ++i)
            n += scales[i] != scales[i - 1] ? 1 : 0;
        return n;
    }
    double minimum() const { return *std::min_element(scales.begin(), scales.end()); }
};

/// Feeds `frames` frames; `load(frame, scale)` gives each one's time.
ScaleTrace run(RenderScaleGovernor& governor, int frames, const std::function<double(int, double)>& load) {
    ScaleTrace r;
    for (int i = 0; i < frames; ++i) {
        if (governor.add(load(i, governor.scale()))) ++r.changes;
        r.scales.push_back(governor.scale());
    }
    return r;
}

// Small deterministic jitter, as a real machine's frames have.
double jitter(int frame) { return 0.6 * std::sin(frame * 2.3) + 0.3 * std::sin(frame * 0.37); }

}  // namespace

TEST(RenderScaleGovernor, SettlesWhereTheFrameFitsAndStaysThere) {
    struct Case {
        const char* what;
        Machine machine;
        double settledMin, settledMax;  // where it must settle
        int firstSecondsToSettle;       // seconds by which it has settled
    };
    const Case cases[] = {
        {"a fast machine stays at the full picture", {2, 6}, 1.0, 1.0, 0},
        {"one that just fits stays at the full picture", {3, 10}, 1.0, 1.0, 0},
        {"two slow cores settle a little lower", {4, 14}, 0.8, 0.85, 1},
        {"a slow machine settles lower", {4, 22}, 0.6, 0.7, 1},
        {"a very slow one goes down to half and no further", {6, 60}, 0.5, 0.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderScaleGovernor governor;
        const ScaleTrace r = run(governor, 60 * 60, [&](int i, double s) { return c.machine.frameAt(s) + jitter(i); });
        const double settled = r.scales.back();
        EXPECT_GE(settled, c.settledMin - 1e-9);
        EXPECT_LE(settled, c.settledMax + 1e-9);
        EXPECT_LE(c.machine.frameAt(settled), governor.settings().budgetMs + 0.5 + (settled == 0.5 ? 100 : 0))
            << "the settled frame fits the budget";
        EXPECT_EQ(r.changesAfter(static_cast<std::size_t>(c.firstSecondsToSettle * 60)), 0)
            << "settled within " << c.firstSecondsToSettle << " s, and no change after it";
        EXPECT_GE(r.minimum(), settled - 0.15) << "it does not dive far below where it settles";
    }
}

TEST(RenderScaleGovernor, LongFramesAloneDoNotDropTheScale) {
    const Machine fast{2, 6};
    struct Case {
        const char* what;
        std::vector<int> longFrames;  // frame numbers that take 80 ms
        bool drops;
    };
    const Case cases[] = {
        {"one long frame (a level's first frame)", {100}, false},
        {"a hitch every second", {60, 120, 180, 240, 300}, false},
        {"three long frames close together", {100, 102, 105}, false},
        {"a stall of a tenth of a second", {100, 101, 102, 103, 104, 105}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderScaleGovernor governor;
        const ScaleTrace r = run(governor, 400, [&](int i, double s) {
            for (int f : c.longFrames)
                if (f == i) return 80.0;
            return fast.frameAt(s);
        });
        EXPECT_EQ(r.minimum() < 1.0, c.drops);
        if (c.drops) {
            EXPECT_GE(r.minimum(), 0.8 - 1e-9) << "a stall costs a step or so, not half the picture";
        }
    }
}

TEST(RenderScaleGovernor, GoesDownWithinAFewFramesAndUpOnlyAfterSeconds) {
    // Light, then a heavy stretch (a crowded part of a level), then light again.
    const Machine light{2, 7}, heavy{4, 22};
    RenderScaleGovernor governor;
    const ScaleTrace r = run(governor, 60 * 40, [&](int i, double s) {
        return (i >= 600 && i < 1200 ? heavy : light).frameAt(s) + jitter(i);
    });
    EXPECT_EQ(r.scales[599], 1.0);
    EXPECT_LT(r.scales[600 + 20], 1.0) << "down within a third of a second";
    EXPECT_LE(heavy.frameAt(r.scales[1199]), governor.settings().budgetMs) << "the heavy stretch fits";
    EXPECT_EQ(r.scales[1200 + 60], r.scales[1199]) << "a second of light frames is not yet enough to step up";
    EXPECT_EQ(r.scales.back(), 1.0) << "back to the full picture once the light frames last";
}

TEST(RenderScaleGovernor, AnAlternatingLoadDoesNotOscillate) {
    // Heavy and light in turn: frame by frame, and in stretches of a second
    // and of three. Whatever the rhythm, the scale settles and stays.
    const Machine light{2, 7}, heavy{4, 20};
    struct Case {
        const char* what;
        int period;  // frames of each load in turn
    };
    const Case cases[] = {{"every other frame", 1}, {"a second each", 60}, {"three seconds each", 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderScaleGovernor governor;
        const int frames = 60 * 180;  // three minutes
        const ScaleTrace r = run(governor, frames, [&](int i, double s) {
            return ((i / c.period) % 2 == 0 ? light : heavy).frameAt(s) + jitter(i);
        });
        // A scale right at the edge of the heavy frames is tried again, ever more rarely.
        EXPECT_LE(r.changes, 16) << "changes in three minutes";
        EXPECT_LE(r.changesAfter(frames - 60 * 60), 2) << "changes in the last minute";
        const auto [low, high] = std::minmax_element(r.scales.end() - 60 * 60, r.scales.end());
        EXPECT_LE(*high - *low, 0.05 + 1e-9) << "in the last minute it moves a step at most";
        EXPECT_LE(heavy.frameAt(r.scales.back()), governor.settings().budgetMs + 1.0)
            << "it holds the scale that fits the heavy frames";
    }
}

TEST(RenderScaleGovernor, AStepDownThatDoesNotShortenTheFramesIsTakenBack) {
    struct Case {
        const char* what;
        Machine machine;
        double settledMin, settledMax, lowest;
        double shareAtFull;  // of all frames at the full scale, at least
    };
    const Case cases[] = {
        // The frame is the game's own work, not pixels: the full picture, but for rare short tries.
        {"frames that hardly shrink with the picture", {20, 0.25}, 1.0, 1.0, 0.8, 0.98},
        // Some of it is pixels: down while it pays (where that ends is a close call), then settled.
        {"frames that shrink a little", {14, 6}, 0.5, 0.8, 0.5, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderScaleGovernor governor;
        const int frames = 60 * 180;
        const ScaleTrace r = run(governor, frames, [&](int i, double s) { return c.machine.frameAt(s) + jitter(i); });
        EXPECT_GE(r.scales.back(), c.settledMin - 1e-9);
        EXPECT_LE(r.scales.back(), c.settledMax + 1e-9);
        EXPECT_GE(r.minimum(), c.lowest - 1e-9) << "it never dives to the lowest scale for nothing";
        const auto full = std::count(r.scales.begin(), r.scales.end(), 1.0);
        EXPECT_GE(static_cast<double>(full) / frames, c.shareAtFull);
        EXPECT_LE(r.changesAfter(frames - 60 * 60), 2) << "ever rarer tries";
    }
}

TEST(RenderScaleGovernor, ResetStartsAfreshAndBadTimesAreIgnored) {
    RenderScaleGovernor governor;
    for (double t : {std::numeric_limits<double>::quiet_NaN(), -1.0, std::numeric_limits<double>::infinity()})
        for (int i = 0; i < 50; ++i) EXPECT_FALSE(governor.add(t));
    EXPECT_EQ(governor.scale(), 1.0);
    for (int i = 0; i < 50; ++i) governor.add(2 + 160 * governor.scale() * governor.scale());
    EXPECT_EQ(governor.scale(), 0.5);
    governor.reset();
    EXPECT_EQ(governor.scale(), 1.0);
    EXPECT_EQ(governor.changes(), 0);
    governor.reset(0.73);
    EXPECT_DOUBLE_EQ(governor.scale(), 0.7) << "scales are whole steps";
    governor.reset(0.1);
    EXPECT_EQ(governor.scale(), 0.5);
}
