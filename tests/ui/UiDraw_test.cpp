// The UI's draw lists, built headless: no window, no GL context.
#include <gtest/gtest.h>
#include <imgui/imgui.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiOverlay.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiSystem.h"
#include "scenes/UiDemo.h"

using namespace blinker;

namespace {

// Checks UI drawing without a window by building scenes in memory, asking UiOverlay for the draw
// data at a given window size, and reducing its vertices to a bounding box and two counts. Tests
// then compare such results between sizes, states or widgets. A scene must be loaded before it can
// be drawn. Tests that also need touches hook runUiInput into the engine's input phase, then call
// beginFrame, feed the touch and run a frame before drawing again. The font tests build font sets
// of their own and read the log to see what was missing.
struct Bounds {
    // The box starts inside out so that the first vertex sets both corners. Without vertices it
    // stays that way and width() and height() mean nothing, so look at the vertex count first.
    glm::vec2 min{FLT_MAX}, max{-FLT_MAX};
    int vertices = 0;
    int glyphVertices = 0;  // vertices that sample the atlas away from its white texel
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
};

// Null draw data gives the same empty result as data without vertices, so callers can pass on
// whatever build() returns.
Bounds boundsOf(const ImDrawData* data) {
    Bounds b;
    if (!data) return b;
    // ImGui gives plain filled shapes the uv of this one texel, which is what lets text be told
    // apart from panels.
    const ImVec2 white = UiOverlay::fontAtlas().TexUvWhitePixel;
    // Whole vertex buffers are read without regard to clip rectangles, so a count of zero means
    // that nothing was emitted, not merely that it was clipped.
    for (int n = 0; n < data->CmdListsCount; ++n)
        for (const ImDrawVert& v : data->CmdLists[n]->VtxBuffer) {
            b.min = glm::min(b.min, glm::vec2(v.pos.x, v.pos.y));
            b.max = glm::max(b.max, glm::vec2(v.pos.x, v.pos.y));
            ++b.vertices;
            // One differing coordinate is enough, since a glyph may share a row or a column with
            // the white texel.
            if (std::fabs(v.uv.x - white.x) > 1e-6f || std::fabs(v.uv.y - white.y) > 1e-6f) ++b.glyphVertices;
        }
    return b;
}

/// An engine with one scene the test builds, and its overlay.
struct DrawWorld {
    Engine engine;
    explicit DrawWorld(std::function<void(Scene&)> build) {
        Log::get().setEcho(false);
        Log::get().take();
        engine.scenes().registerScene(0, std::move(build));
        // The build function runs in here, so whatever it captured by reference must be alive now,
        // and scene() may be used from this point on.
        engine.scenes().loadNow(0);
    }
    Scene& scene() { return *engine.scene(); }
    // Each call builds the lists anew, so one world can be drawn at several sizes or after its
    // scene was changed.
    Bounds draw(int width, int height) { return boundsOf(engine.service<UiOverlay>().build(width, height)); }
};

}  // namespace

TEST(UiDraw, PanelAndTextBuildVerticesWithoutAGlContext) {
    DrawWorld w([](Scene& s) {
        Panel& p = makePanel(makeCanvas(s, "Canvas"), "Card", UiLayout::at(anchors::topLeft, {200, 100}, {600, 300}));
        // A shadow would reach past the card's edges, and the box measured below would no longer
        // be the card's own.
        p.shadow = false;
    });
    // 1280×720: two thirds of the reference, so the card is (133,67)-(533,267) in window pixels.
    const Bounds panel = w.draw(1280, 720);
    ASSERT_GT(panel.vertices, 0);
    EXPECT_EQ(panel.glyphVertices, 0);
    EXPECT_NEAR(panel.min.x, 200 * 2 / 3.0f, 1.5f) << "reference pixels are mapped to the window";
    EXPECT_NEAR(panel.min.y, 100 * 2 / 3.0f, 1.5f);
    // The right edge is 200 + 600 = 800 reference pixels, about 533 in the window; the bottom is
    // 100 + 300 = 400, about 267.
    EXPECT_NEAR(panel.max.x, 800 * 2 / 3.0f, 1.5f);
    EXPECT_NEAR(panel.max.y, 400 * 2 / 3.0f, 1.5f);

    // The text joins the scene after it was loaded, which shows that the next build picks up
    // widgets added late.
    makeText(*w.scene().find("Card"), "Title", UiLayout::fill(), "Blinker", metrics::titleFont, true);
    const Bounds withText = w.draw(1280, 720);
    EXPECT_GT(withText.vertices, panel.vertices);
    EXPECT_GT(withText.glyphVertices, 0) << "text samples glyphs from the atlas";
}

TEST(UiDraw, APressedButtonShrinksAndALongTextWraps) {
    Engine engine;
    Log::get().setEcho(false);
    engine.scenes().registerScene(0, [](Scene& s) {
        GameObject& canvas = makeCanvas(s, "Canvas");
        makeButton(canvas, "Play", UiLayout::at(anchors::center, {0, 0}, {400, 160}), "PLAY");
    });
    engine.scenes().loadNow(0);
    Input& input = engine.service<Input>();
    // This is the reference size, so window and reference pixels agree and the centred button's
    // middle is at (960, 540).
    input.setWindowSize(1920, 1080);
    engine.onInput = [&] { runUiInput(engine); };
    UiOverlay& overlay = engine.service<UiOverlay>();

    // Measured before any touch, as the size the pressed button is compared with.
    const Bounds up = boundsOf(overlay.build(1920, 1080));
    input.beginFrame();
    input.touchDown(1, {960, 540});
    // The touch reaches the button only through this frame's input phase; building again without
    // it would show the button unpressed.
    engine.frame(0.02f);
    const Bounds pressed = boundsOf(overlay.build(1920, 1080));
    // The two bounds accept a shrink of between one and ten percent: a drawing 400 pixels wide
    // must come out between 360 and 396.
    EXPECT_LT(pressed.width(), up.width() * 0.99f) << "pressed buttons scale down a little";
    EXPECT_GT(pressed.width(), up.width() * 0.9f);

    // The same words in a narrow box take more lines.
    Scene& s = *engine.scene();
    // With the button's canvas hidden, the boxes below measure the text alone.
    s.find("Canvas")->setActive(false);
    const std::string words = "Park between the cones without touching them";
    Text& wide = makeText(makeCanvas(s, "Wide"), "T", UiLayout::at(anchors::topLeft, {0, 0}, {1800, 400}), words);
    const Bounds oneLine = boundsOf(overlay.build(1920, 1080));
    // Only the width changes, from 1800 to 300, so a taller result can come only from extra lines.
    wide.getComponent<UiRect>()->sizeDelta.x = 300;
    const Bounds wrapped = boundsOf(overlay.build(1920, 1080));
    EXPECT_GT(wrapped.height(), oneLine.height());
}

TEST(UiDraw, EmptyWindowsBrokenNumbersAndNoSceneDrawNothingBad) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    DrawWorld w([&](Scene& s) {
        GameObject& canvas = makeCanvas(s, "Canvas");
        Panel& p = makePanel(canvas, "Odd", UiLayout::at(anchors::center, {nan, 0}, {300, 300}));
        p.cornerRadius = nan;
        p.shadowSize = std::numeric_limits<float>::infinity();
        // The length is given explicitly to keep the zero byte in the middle; building the string
        // from the pointer alone would stop there. The minus one drops the literal's own
        // terminator.
        static const char raw[] = "bad \xFF\xFE utf-8 \0 inside";
        Text& t = makeText(canvas, "T", UiLayout::fill(), std::string(raw, sizeof raw - 1), nan);
        t.outlineWidth = nan;
        UiImage& img = makeImage(canvas, "I", UiLayout::fill(), ImageShape::SteeringWheel);
        img.rotation = nan;
        img.fillAmount = nan;
        // Runs through the enum by number up to Cross, so a shape declared after Cross would not
        // be covered. The half fill takes each shape through partial drawing.
        for (int shape = 0; shape <= static_cast<int>(ImageShape::Cross); ++shape)
            makeImage(canvas, "Shape", UiLayout::at(anchors::topLeft, {shape * 100.0f, 0}, {90, 90}),
                      static_cast<ImageShape>(shape))
                .fillAmount = 0.5f;
    });
    // A window with no area, or with a negative side, must yield no vertices rather than a
    // division by zero or a mirrored layout.
    EXPECT_EQ(w.draw(0, 0).vertices, 0);
    EXPECT_EQ(w.draw(-50, 400).vertices, 0);
    const Bounds b = w.draw(1280, 720);
    // The broken widgets must not take the sound ones down with them: the row of shapes has
    // ordinary positions and still draws.
    EXPECT_GT(b.vertices, 0);
    EXPECT_TRUE(std::isfinite(b.min.x) && std::isfinite(b.max.y));

    Engine bare;  // no scene at all
    EXPECT_EQ(boundsOf(bare.service<UiOverlay>().build(800, 600)).vertices, 0);
}

TEST(UiDraw, TheSystemFontIsUsedWhenInstalled) {
    // Whether the font is there depends on the machine, so its absence skips the test instead of
    // failing it.
    if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
        GTEST_SKIP() << "fonts-dejavu-core is not installed here";
    EXPECT_TRUE(UiOverlay::fonts().fromSystem);
    // Equal counts mean that each size got a bold face as well as a regular one.
    EXPECT_EQ(UiOverlay::fonts().bold.size(), UiOverlay::fonts().regular.size());
}

TEST(UiDraw, MissingOrBrokenFontsFallBackToTheBuiltInFont) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("blinker-ui-fonts-" + std::to_string(::getpid()));
    fs::create_directories(dir / "garbage");
    // The temporary stream closes at the end of this statement, so the bytes are on disk before a
    // font set looks for them.
    std::ofstream(dir / "garbage" / "DejaVuSans.ttf") << "not a font at all";
    Log::get().setEcho(false);
    // Lines logged earlier are thrown away here, or they could satisfy the first case's search.
    Log::get().take();
    struct Case {
        const char* what;
        std::string dir;
    };
    const Case cases[] = {
        {"no such folder", (dir / "missing").string()},
        // A file of the right name that is no TrueType font must never reach the rasteriser.
        {"a file that is not a font", (dir / "garbage").string()},
    };
    for (const Case& c : cases) {
        // Each case loads a set of its own, apart from the one that UiOverlay::fonts() hands out.
        UiFontSet set({c.dir});
        EXPECT_FALSE(set.fonts().fromSystem) << c.what;
        EXPECT_EQ(set.fonts().regular.size(), set.fonts().sizes.size()) << c.what << ": every size still has a font";
        EXPECT_NE(set.fonts().pick(40, true), nullptr) << c.what;
        EXPECT_TRUE(set.atlas().IsBuilt()) << c.what;
        std::string log;
        // Taking the log inside the loop ties the messages to this case's folder.
        for (const std::string& line : Log::get().take()) log += line + "\n";
        EXPECT_NE(log.find("DejaVuSans.ttf not found"), std::string::npos) << c.what << ": " << log;
        EXPECT_NE(log.find(c.dir), std::string::npos) << c.what << ": the error names where it looked";
    }

    // The regular face alone: bold type falls back to it, and says so.
    const fs::path system = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (fs::exists(system)) {
        fs::create_directories(dir / "regular");
        fs::copy_file(system, dir / "regular" / "DejaVuSans.ttf", fs::copy_options::overwrite_existing);
        UiFontSet set({(dir / "regular").string()});
        EXPECT_TRUE(set.fonts().fromSystem);
        // A missing bold face leaves this list empty, and pick() then answers a bold request with
        // the very same font as a regular one.
        EXPECT_TRUE(set.fonts().bold.empty());
        EXPECT_EQ(set.fonts().pick(40, true), set.fonts().pick(40, false));
        std::string log;
        for (const std::string& line : Log::get().take()) log += line;
        EXPECT_NE(log.find("DejaVuSans-Bold.ttf not found"), std::string::npos) << log;
    }
    // The error code overload keeps a failed clean-up from throwing. The checks above are EXPECTs,
    // so a failing one still lets the test get here.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

// The demo screen: every widget, bound to a handler by name, drawable.
namespace {
class DemoHandler : public Behaviour<DemoHandler> {
public:
    static constexpr const char* typeName = "DemoHandler";
    int clicks = 0;
    std::vector<float> volumes;
    void DemoClick() { ++clicks; }
    void DemoSlider(float v) { volumes.push_back(v); }
    void DemoDrag(float) {}
    void DemoDragEnd(float) {}
    // Handlers are looked up by these strings, so a method left out here cannot be bound, however
    // public it is.
    static void reflect(Reflect<DemoHandler, ClassInfo>& r) {
        r.method("DemoClick", &DemoHandler::DemoClick).method("DemoSlider", &DemoHandler::DemoSlider);
        r.method("DemoDrag", &DemoHandler::DemoDrag).method("DemoDragEnd", &DemoHandler::DemoDragEnd);
    }
};
}  // namespace

TEST(UiDemo, BuildsCleanlyDrawsAndCallsItsHandler) {
    Engine engine;
    Log::get().setEcho(false);
    DemoHandler* handler = nullptr;
    engine.scenes().registerScene(0, [&](Scene& s) {
        // Set while loadNow() runs the build function; the pointer is null before that.
        handler = &s.create("Showcase").addComponent<DemoHandler>();
        buildUiDemo(s, *handler);
    });
    engine.scenes().loadNow(0);
    EXPECT_TRUE(engine.scene()->buildErrors().empty());
    Input& input = engine.service<Input>();
    input.setWindowSize(1280, 720);
    engine.onInput = [&] { runUiInput(engine); };
    input.beginFrame();
    // A frame without touches lays the widgets out first, since the button's box is asked for and
    // dereferenced right below.
    engine.frame(0.02f);

    UiSystem& ui = engine.scene()->system<UiSystem>();
    const glm::vec2 play = ui.windowBoxOf(*engine.scene()->find("Play"))->center();
    input.beginFrame();
    input.touchDown(1, play);
    // Down and up arrive in the same frame, which must still count as one full click.
    input.touchUp(1, play);
    engine.frame(0.02f);
    EXPECT_EQ(handler->clicks, 1);
    EXPECT_EQ(engine.scene()->findComponent<UiDemoDriver>()->status->text, "Play clicked 1 time");

    const Bounds b = boundsOf(engine.service<UiOverlay>().build(1280, 720));
    EXPECT_GT(b.vertices, 1000);
    EXPECT_GT(b.glyphVertices, 0);
}

TEST(UiDraw, HiddenWidgetsMakeNoVertices) {
    // Each case builds one thing the player cannot see; the overlay must spend nothing on it.
    struct Case {
        const char* what;
        std::function<void(GameObject& canvas)> build;
    };
    const Case cases[] = {
        {"a panel past the right edge of the window",
         [](GameObject& c) {
             makePanel(c, "Off", UiLayout::at(anchors::topLeft, {2400, 100}, {300, 200}));
         }},
        {"a panel above the window, shadow and all",
         [](GameObject& c) {
             // The panel spans -400 to -200 vertically, which leaves 200 reference pixels for its
             // shadow before the window begins.
             makePanel(c, "Off", UiLayout::at(anchors::topLeft, {100, -400}, {300, 200}));
         }},
        {"text below the window",
         [](GameObject& c) {
             makeText(c, "Off", UiLayout::at(anchors::topLeft, {100, 1300}, {600, 80}), "Out of sight");
         }},
        {"a picture in a panel faded out by a disabled button",
         [](GameObject& c) {
             Button& b =
                 makeIconButton(c, "Hidden", UiLayout::at(anchors::topLeft, {2400, 100}, {200, 200}), ImageShape::Star);
             // The icon ends up at x = 2400 - 2000 = 400 and y = 100 + 300 = 400, well inside the
             // window, so only its zero alpha can keep it from being drawn.
             b.interactable = false;
             b.disabledChildAlpha = 0.0f;
             // The faded icon alone is brought into the window: its button stays off screen.
             for (GameObject* child : b.gameObject().children())
                 if (UiRect* rect = child->getComponent<UiRect>())
                     rect->set(UiLayout::at(anchors::topLeft, {-2000, 300}, {200, 200}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawWorld w([&](Scene& s) { c.build(makeCanvas(s, "Canvas")); });
        EXPECT_EQ(w.draw(1280, 720).vertices, 0);
    }
}

TEST(UiDraw, RoundedShapesTakeFewerPointsWhenSmall) {
    // The same rounded panel drawn big and small on screen: its corners keep
    // to a third of a pixel of the curve, so the small one needs fewer chords.
    auto verticesAt = [](int width, int height) {
        DrawWorld w([](Scene& s) {
            Panel& p =
                makePanel(makeCanvas(s, "Canvas"), "Card", UiLayout::at(anchors::topLeft, {200, 100}, {600, 300}));
            p.shadow = false;
            // At 480×270 everything is a quarter of its reference size, so this radius is 15
            // pixels there against 60 in the big window.
            p.cornerRadius = 60;
        });
        return w.draw(width, height).vertices;
    };
    const int big = verticesAt(1920, 1080), small = verticesAt(480, 270);
    EXPECT_LT(small, big);
    // Sixteen would be four vertices a corner; the floor catches a saving that goes so far as to
    // square the corners off.
    EXPECT_GT(small, 16) << "still round: more than a point or two a corner";
}
