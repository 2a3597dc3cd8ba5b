#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiSystem.h"

using namespace blinker;

namespace {

/// One scene holding whatever the test builds, laid out on demand.
struct LayoutWorld {
    Engine engine;
    explicit LayoutWorld(std::function<void(Scene&)> build) {
        Log::get().setEcho(false);
        Log::get().take();
        engine.scenes().registerScene(0, std::move(build));
        engine.scenes().loadNow(0);
    }
    Scene& scene() { return *engine.scene(); }
    UiSystem& ui() { return scene().system<UiSystem>(); }
    UiRect& rect(const char* name) { return *scene().find(name)->getComponent<UiRect>(); }
};

void expectBox(const UiBox& got, const UiBox& want, const char* what) {
    EXPECT_NEAR(got.min.x, want.min.x, 0.01f) << what;
    EXPECT_NEAR(got.min.y, want.min.y, 0.01f) << what;
    EXPECT_NEAR(got.max.x, want.max.x, 0.01f) << what;
    EXPECT_NEAR(got.max.y, want.max.y, 0.01f) << what;
}

}  // namespace

TEST(UiLayout, AnchorsPivotsAndOffsetsAtEachWindowSize) {
    struct Case {
        const char* what;
        int width, height;  // window pixels
        UiLayout layout;
        UiBox window;  // where the box lands, window pixels
    };
    const float k720 = 720.0f / 1080.0f, k1440 = 1440.0f / 1080.0f;
    const Case cases[] = {
        // A corner box grows inwards from its anchor; 960×540 is half the reference.
        {"bottom-right corner, half size",
         960,
         540,
         UiLayout::at(anchors::bottomRight, {-20, -20}, {200, 100}),
         {{850, 480}, {950, 530}}},
        // The same box on a bigger 16:9 window scales with it.
        {"bottom-right corner, 2560×1440",
         2560,
         1440,
         UiLayout::at(anchors::bottomRight, {-20, -20}, {200, 100}),
         {{1700 * k1440, 960 * k1440}, {1900 * k1440, 1060 * k1440}}},
        // A centred pivot with an offset moves the box's centre.
        {"centre pivot, offset right",
         1280,
         720,
         UiLayout::at(anchors::center, {100, 0}, {400, 200}),
         {{860 * k720, 440 * k720}, {1260 * k720, 640 * k720}}},
        // The pivot need not be the anchor: centred on a point 100 px in from the corner.
        {"top-left anchor, centre pivot",
         1280,
         720,
         UiLayout::at(anchors::topLeft, {0.5f, 0.5f}, {100, 100}, {100, 100}),
         {{50 * k720, 50 * k720}, {150 * k720, 150 * k720}}},
        // Stretched anchors with margins keep the margins in reference pixels.
        {"fill with margins", 960, 540, UiLayout::fill(40, 20, 40, 20), {{20, 10}, {940, 530}}},
        // Anchors across the middle half, a fixed height.
        {"stretched across, fixed height",
         960,
         540,
         [] {
             UiLayout l;
             l.anchorMin = {0.25f, 0.5f};
             l.anchorMax = {0.75f, 0.5f};
             l.sizeDelta = {0, 80};
             return l;
         }(),
         {{240, 250}, {720, 290}}},
        // Ultrawide: the height fits, so the canvas is wider than the reference and
        // right-anchored boxes follow the right edge.
        {"right edge on 2560×1080",
         2560,
         1080,
         UiLayout::at(anchors::right, {0, 0}, {200, 100}),
         {{2360, 490}, {2560, 590}}},
        {"top band on 2560×1080", 2560, 1080, UiLayout::topBand(120), {{0, 0}, {2560, 120}}},
    };
    for (const Case& c : cases) {
        LayoutWorld w([&](Scene& s) { makeUiObject(makeCanvas(s, "Canvas"), "Box", c.layout); });
        w.ui().layout(c.width, c.height);
        expectBox(w.rect("Box").windowBox(), c.window, c.what);
        expectBox(*w.ui().windowBoxOf(*w.scene().find("Box")), c.window, c.what);
    }
}

TEST(UiLayout, NestedBoxesLayOutInsideTheirParents) {
    LayoutWorld w([](Scene& s) {
        GameObject& canvas = makeCanvas(s, "Canvas");
        GameObject& card = makeUiObject(canvas, "Card", UiLayout::at(anchors::center, {0, 0}, {800, 600}));
        GameObject& inner = makeUiObject(card, "Inner", UiLayout::fill(20));
        makeUiObject(inner, "Corner", UiLayout::at(anchors::bottomRight, {-10, -10}, {100, 50}));
        s.create("Plain", &inner);  // no UiRect: takes its parent's box whole
    });
    w.ui().layout(1920, 1080);
    expectBox(w.rect("Card").box(), {{560, 240}, {1360, 840}}, "card");
    expectBox(w.rect("Inner").box(), {{580, 260}, {1340, 820}}, "inner");
    expectBox(w.rect("Corner").box(), {{1230, 760}, {1330, 810}}, "corner of the inner box");
    expectBox(*w.ui().windowBoxOf(*w.scene().find("Plain")), {{580, 260}, {1340, 820}}, "no UiRect");

    // Moving the parent moves the whole subtree at the next layout.
    w.rect("Card").position = {100, 0};
    w.ui().layout(1920, 1080);
    expectBox(w.rect("Corner").box(), {{1330, 760}, {1430, 810}}, "corner after the card moved");
}

TEST(UiLayout, CanvasScaleFitsOrBlendsTheReferenceScreen) {
    struct Case {
        const char* what;
        int width, height;
        CanvasScaleMode mode;
        float scale;
    };
    const Case cases[] = {
        {"half the reference", 960, 540, CanvasScaleMode::Fit, 0.5f},
        {"720p", 1280, 720, CanvasScaleMode::Fit, 720.0f / 1080.0f},
        {"1440p", 2560, 1440, CanvasScaleMode::Fit, 1440.0f / 1080.0f},
        // 16:9 windows give the same scale either way.
        {"1440p blended", 2560, 1440, CanvasScaleMode::Blend, 1440.0f / 1080.0f},
        // Portrait: Fit follows the narrow width; the blend keeps type larger.
        {"portrait fit", 1080, 1920, CanvasScaleMode::Fit, 1080.0f / 1920.0f},
        {"portrait blend", 1080, 1920, CanvasScaleMode::Blend, 1.0f},
        {"ultrawide fit", 2560, 1080, CanvasScaleMode::Fit, 1.0f},
        {"no width", 0, 720, CanvasScaleMode::Fit, 0.0f},
        {"negative size", -5, -5, CanvasScaleMode::Blend, 0.0f},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.scaleMode = c.mode;
        EXPECT_NEAR(canvas.scaleFor(c.width, c.height), c.scale, 1e-4f) << c.what;
    }
    Canvas broken;
    broken.referenceWidth = std::numeric_limits<float>::quiet_NaN();
    broken.referenceHeight = 0;
    broken.match = std::numeric_limits<float>::infinity();
    broken.scaleMode = CanvasScaleMode::Blend;
    EXPECT_NEAR(broken.scaleFor(1920, 1080), 1.0f, 1e-4f) << "a bad reference falls back to 1920×1080";
}

TEST(UiLayout, BadNumbersAndEmptyWindowsNeverBreakLayout) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    LayoutWorld w([&](Scene& s) {
        GameObject& canvas = makeCanvas(s, "Canvas");
        UiLayout bad;
        bad.anchorMin = {nan, 0};
        bad.anchorMax = {inf, -inf};
        bad.pivot = {nan, nan};
        bad.position = {inf, nan};
        bad.sizeDelta = {nan, 1e30f};
        makeButton(canvas, "Bad", bad, "?");
        UiLayout crossed;
        crossed.anchorMin = {0.9f, 0.9f};
        crossed.anchorMax = {0.1f, 0.1f};
        crossed.sizeDelta = {0, 0};
        makeButton(canvas, "Crossed", crossed, "x");
        makePanel(canvas, "Negative", UiLayout::at(anchors::center, {0, 0}, {-300, -300}));
    });
    for (const char* name : {"Bad", "Crossed", "Negative"}) {
        w.ui().layout(1280, 720);
        const UiBox box = w.rect(name).box();
        EXPECT_TRUE(std::isfinite(box.min.x) && std::isfinite(box.min.y) && std::isfinite(box.max.x) &&
                    std::isfinite(box.max.y))
            << name;
        EXPECT_GE(box.width(), 0.0f) << name;
        EXPECT_GE(box.height(), 0.0f) << name;
    }
    EXPECT_EQ(w.rect("Crossed").box().width(), 0.0f) << "an inside-out box collapses";

    // A window with no area lays out nothing and nothing can be hit.
    w.ui().layout(0, 0);
    EXPECT_FALSE(w.ui().windowBoxOf(*w.scene().find("Negative")).has_value());
    EXPECT_FALSE(w.ui().blocksAt({0, 0}));
    EXPECT_FALSE(w.ui().blocksAt({nan, nan}));
}
