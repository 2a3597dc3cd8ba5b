// The GL renderer drawing small scenes into its own framebuffer, checked pixel
// by pixel. Needs a display (Xvfb will do); without one every case skips.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <memory>
#include <string>

#include "../frontend/FrontendTestSupport.h"
#include "../vehicle/VehicleTestSupport.h"
#include "cars/CatalogueCarLook.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/postfx/ScreenBlur.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PngFile.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/ImGuiGlRenderer.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiOverlay.h"
#include "platform/window/Window.h"

using namespace blinker;

namespace {

constexpr int kSize = 64;

struct Gl {
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;  // after the window: goes first, while the context lives
    std::string skipReason;
};
Gl& gl() {
    static Gl instance;
    return instance;
}

/// A scene whose lighting gives back the albedo exactly: full white ambient,
/// no sun. Tests that need light add their own.
struct GlScene {
    Engine engine;
    Camera* camera = nullptr;
    explicit GlScene(const std::function<void(Scene&)>& build) {
        Log::get().setEcho(false);
        engine.scenes().registerScene(0, [&](Scene& s) {
            RenderSettings& env = RenderSettings::of(s);
            env.ambientColour = glm::vec3(1.0f);
            env.skyColour = {0, 0, 1};
            GameObject& eye = s.create("camera");
            eye.transform().setPosition({0, 0, -5});
            camera = &eye.addComponent<Camera>();
            build(s);
        });
        engine.scenes().loadNow(0);
    }
    Image draw(int quality = 0, int size = kSize) {
        GraphicsSettings& settings = engine.service<GraphicsSettings>();
        settings.setQuality(quality);
        gl().renderer->render(engine.scene(), settings, size, size);
        Image image;
        EXPECT_TRUE(gl().renderer->readFrame(image));
        return image;
    }
    /// Where a world point lands in the picture (rows top to bottom).
    glm::ivec2 pixelOf(const glm::vec3& world, int size = kSize) const {
        const glm::vec4 clip = camera->projectionMatrix(1.0f) * camera->viewMatrix() * glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * static_cast<float>(size)),
                static_cast<int>((0.5f - ndc.y * 0.5f) * static_cast<float>(size))};
    }
};

MeshRenderer& solid(Scene& s, const char* name, MeshPtr mesh, glm::vec3 position, glm::vec4 colour, float scale = 1) {
    GameObject& o = s.create(name);
    o.transform().setPosition(position);
    o.transform().setLocalScale(glm::vec3(scale));
    MeshRenderer& r = o.addComponent<MeshRenderer>(std::move(mesh));
    r.material().colour = colour;
    return r;
}

::testing::AssertionResult near(glm::u8vec4 got, glm::ivec3 want, int tolerance = 3) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(static_cast<int>(got[i]) - want[i]) > tolerance)
            return ::testing::AssertionFailure() << "got (" << int(got.x) << ", " << int(got.y) << ", " << int(got.z)
                                                 << "), wanted (" << want.x << ", " << want.y << ", " << want.z << ")";
    return ::testing::AssertionSuccess();
}

int grey(glm::u8vec4 c) { return (c.x + c.y + c.z) / 3; }

class RenderGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Gl& g = gl();
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
            g.skipReason = "no display (run under xvfb-run for the GL tests)";
            return;
        }
        WindowOptions options;
        options.width = options.height = kSize;
        options.hidden = true;
        options.vsync = false;
        std::string error;
        g.window = Window::open(options, error);
        if (g.window) g.renderer = GlRenderer::create(error);
        if (!g.renderer) g.skipReason = "no usable OpenGL: " + error;
        if (g.renderer) g.renderer->setOffscreen(true);
    }
    static void TearDownTestSuite() {
        gl().renderer.reset();
        gl().window.reset();
    }
    void SetUp() override {
        if (!gl().renderer) GTEST_SKIP() << gl().skipReason;
    }
};

}  // namespace

TEST_F(RenderGl, DrawsTheSceneAtEveryQuality) {
    GlScene w([](Scene& s) { solid(s, "box", meshes::box(), {0, 0, 0}, {1, 0, 0, 1}); });
    for (int quality : {0, 1, 2}) {
        SCOPED_TRACE(quality);
        const Image image = w.draw(quality);
        ASSERT_EQ(image.width, kSize);
        EXPECT_TRUE(near(image.at(kSize / 2, kSize / 2), {255, 0, 0})) << "the box, lit by white ambient only";
        EXPECT_TRUE(near(image.at(1, 1), {0, 0, 255})) << "the sky";
        EXPECT_EQ(gl().renderer->stats().cameras, 1);
        EXPECT_EQ(gl().renderer->stats().instances, 1);
        // 4x at level 2 on a GPU; a software GL keeps level 2 inside its frame without.
        GraphicsSettings& settings = w.engine.service<GraphicsSettings>();
        EXPECT_EQ(gl().renderer->stats().msaaSamples, gl().renderer->featuresFor(settings).msaaSamples);
    }
}

TEST_F(RenderGl, FrontFacesShowAndBackFacesAreCulled) {
    // Seen from inside, a box shows only back faces: culled, so the sky shows through.
    GlScene w([](Scene& s) { solid(s, "room", meshes::box(), {0, 0, -5}, {1, 0, 0, 1}, 4); });
    EXPECT_TRUE(near(w.draw().at(kSize / 2, kSize / 2), {0, 0, 255}));
    // A mirrored box winds the other way: from inside it must still show nothing.
    GlScene m([](Scene& s) {
        solid(s, "mirrored room", meshes::box(), {0, 0, -5}, {0, 1, 0, 1}).transform().setLocalScale({-4, 4, 4});
    });
    EXPECT_TRUE(near(m.draw().at(kSize / 2, kSize / 2), {0, 0, 255}));
    // And from outside it shows its front.
    GlScene o([](Scene& s) {
        solid(s, "mirrored", meshes::box(), {0, 0, 0}, {0, 1, 0, 1}).transform().setLocalScale({-1, 1, 1});
    });
    EXPECT_TRUE(near(o.draw().at(kSize / 2, kSize / 2), {0, 255, 0}));
}

TEST_F(RenderGl, SunCastsShadowsFromQualityOne) {
    GlScene w([](Scene& s) {
        RenderSettings::of(s).ambientColour = glm::vec3(0.2f);
        solid(s, "ground", meshes::plane(), {0, 0, 0}, {1, 1, 1, 1}, 40);
        solid(s, "block", meshes::box(), {0, 5, 0}, {1, 1, 1, 1}, 4);
        GameObject& sun = s.create("sun");
        sun.transform().setEulerAngles({60, 0, 0});  // down and towards +Z
        Light& light = sun.addComponent<Light>();
        light.colour = glm::vec3(1.0f);
        light.intensity = 0.6f;
    });
    w.camera->transform().setPosition({0, 20, 0});
    w.camera->transform().setEulerAngles({90, 0, 0});  // looking straight down, +Z up the screen
    // The block's shadow falls about 2 to 6 m past it along +Z; 8 m to the side
    // is in the open (and away from the sun's highlight).
    const glm::ivec2 shaded = w.pixelOf({0, 0, 4.5f}), open = w.pixelOf({-8, 0, 4.5f});
    struct Case {
        int quality;
        bool shadows;
    };
    const Case cases[] = {{0, false}, {1, true}, {2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        const Image image = w.draw(c.quality);
        const int lit = grey(image.at(open.x, open.y)), dim = grey(image.at(shaded.x, shaded.y));
        EXPECT_NEAR(lit, 255 * (0.2 + 0.6 * 0.866), 8) << "ambient plus the sun at 60 degrees";
        if (c.shadows)
            EXPECT_NEAR(dim, 255 * 0.2, 8) << "only ambient in the shadow";
        else
            EXPECT_NEAR(dim, lit, 3) << "no shadows at quality 0";
    }
}

TEST_F(RenderGl, EachShadingTakesItsOwnShareOfTheLight) {
    // The block's shadow scene above: a ground drawn unshadowed is lit by the
    // sun in the block's shadow too; an unlit one shows its colour whatever the
    // light, shadow or sun.
    struct Case {
        Shading shading;
        int quality;
        int open, shaded;  // grey levels wanted in the open and in the block's shadow
    };
    const int lit = static_cast<int>(255 * (0.2 + 0.6 * 0.866)), dark = static_cast<int>(255 * 0.2);
    const Case cases[] = {
        {Shading::Lit, 2, lit, dark},  {Shading::Unshadowed, 2, lit, lit}, {Shading::Unshadowed, 0, lit, lit},
        {Shading::Unlit, 0, 128, 128}, {Shading::Unlit, 2, 128, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.shading)) + " at quality " + std::to_string(c.quality));
        GlScene w([&](Scene& s) {
            RenderSettings::of(s).ambientColour = glm::vec3(0.2f);
            MeshRenderer& ground = solid(s, "ground", meshes::plane(), {0, 0, 0}, {1, 1, 1, 1}, 40);
            ground.material().shading = c.shading;
            if (c.shading == Shading::Unlit) ground.material().colour = {0.3f, 0.5f, 0.7f, 1};
            solid(s, "block", meshes::box(), {0, 5, 0}, {1, 1, 1, 1}, 4);
            GameObject& sun = s.create("sun");
            sun.transform().setEulerAngles({60, 0, 0});
            Light& light = sun.addComponent<Light>();
            light.intensity = 0.6f;
        });
        w.camera->transform().setPosition({0, 20, 0});
        w.camera->transform().setEulerAngles({90, 0, 0});
        const glm::ivec2 shaded = w.pixelOf({0, 0, 4.5f}), open = w.pixelOf({-8, 0, 4.5f});
        const Image image = w.draw(c.quality);
        EXPECT_NEAR(grey(image.at(open.x, open.y)), c.open, 8);
        EXPECT_NEAR(grey(image.at(shaded.x, shaded.y)), c.shaded, 8);
        if (c.shading == Shading::Unlit) {
            EXPECT_TRUE(near(image.at(shaded.x, shaded.y), {77, 128, 179}));
        }
    }
}

TEST_F(RenderGl, AnUnlitSkyDrawsTheColoursTheLitOneDid) {
    // A sky as the levels draw it: black, glowing its colour, facing down at the
    // viewer away from the sun, and fogged into the haze with distance. Unlit
    // it must draw what the lit program drew, pixel for pixel, at each quality.
    auto sky = [](Shading shading) {
        return std::make_unique<GlScene>([shading](Scene& s) {
            RenderSettings& env = RenderSettings::of(s);
            env.ambientColour = glm::vec3(0.35f);
            env.fog = true;
            env.fogColour = {0.85f, 0.6f, 0.5f};
            env.skyColour = env.fogColour;
            env.fogStart = 8;
            env.fogEnd = 30;
            MeshRenderer& dome = solid(s, "sky", meshes::plane(), {0, 10, 0}, {0, 0, 0, 1}, 60);
            dome.gameObject().transform().setEulerAngles({180, 0, 0});  // facing down
            dome.material().emission = {0.2f, 0.25f, 0.55f};
            dome.material().shading = shading;
            dome.setCastShadows(false);
            solid(s, "block", meshes::box(), {4, 14, 3}, {1, 1, 1, 1}, 2);  // above it: a caster between sun and sky
            GameObject& sun = s.create("sun");
            sun.transform().setEulerAngles({40, 30, 0});
            sun.addComponent<Light>().intensity = 0.9f;
        });
    };
    const auto before = sky(Shading::Lit), after = sky(Shading::Unlit);
    for (GlScene* w : {before.get(), after.get()}) {
        w->camera->transform().setPosition({0, 0, 0});
        w->camera->transform().setEulerAngles({-60, 0, 0});  // up at the sky, its near part and its far
    }
    for (int quality : {0, 2}) {
        SCOPED_TRACE(quality);
        const Image a = before->draw(quality), b = after->draw(quality);
        ASSERT_EQ(a.rgba.size(), b.rgba.size());
        int worst = 0;
        for (std::size_t i = 0; i < a.rgba.size(); ++i)
            worst = std::max(worst, std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i])));
        EXPECT_LE(worst, 1);
        // And the sky does fade: its near part keeps more of its colour than its far part.
        EXPECT_GT(std::abs(grey(b.at(kSize / 2, kSize - 2)) - grey(b.at(kSize / 2, 1))), 10);
    }
}

TEST_F(RenderGl, AViewWithoutShadowsOrFogDrawsTheSameAtEveryQuality) {
    // A sun that casts no shadows and no fog: the higher levels draw it with
    // their shadowed, fogged programs (looking up outside the map, the fog out
    // of reach), and must give the very picture quality 0 gives.
    GlScene w([](Scene& s) {
        RenderSettings::of(s).ambientColour = glm::vec3(0.2f);
        solid(s, "ground", meshes::plane(), {0, 0, 0}, {0.8f, 0.9f, 1, 1}, 40);
        solid(s, "block", meshes::box(), {0, 5, 0}, {1, 0.5f, 0.2f, 1}, 4);
        GameObject& sun = s.create("sun");
        sun.transform().setEulerAngles({60, 20, 0});
        Light& light = sun.addComponent<Light>();
        light.intensity = 0.7f;
        light.shadows = false;
    });
    w.camera->transform().setPosition({3, 18, -6});
    w.camera->transform().setEulerAngles({70, 0, 0});
    const Image plain = w.draw(0);
    for (int quality : {1, 2}) {
        SCOPED_TRACE(quality);
        const Image image = w.draw(quality);
        ASSERT_EQ(image.rgba.size(), plain.rgba.size());
        int worst = 0;
        for (std::size_t i = 0; i < image.rgba.size(); ++i)
            worst = std::max(worst, std::abs(static_cast<int>(image.rgba[i]) - static_cast<int>(plain.rgba[i])));
        EXPECT_LE(worst, 1) << "untextured, so filtering plays no part";
    }
}

TEST_F(RenderGl, LaterCamerasDrawOverEarlierOnes) {
    Camera* front = nullptr;
    GlScene w([&](Scene& s) {
        // Made first, drawn last: depth decides.
        GameObject& o = s.create("front");
        o.transform().setPosition({100, 0, -5});
        front = &o.addComponent<Camera>();
        front->setDepth(1);
        front->setClear(CameraClear::DepthOnly);
        solid(s, "near the front camera", meshes::box(), {100, 0, 0}, {0, 1, 0, 1});
    });
    w.camera->setClear(CameraClear::Colour);
    w.camera->setBackgroundColour({1, 0, 0, 1});
    Image image = w.draw();
    EXPECT_TRUE(near(image.at(kSize / 2, kSize / 2), {0, 255, 0})) << "the front camera's box";
    EXPECT_TRUE(near(image.at(1, 1), {255, 0, 0})) << "the back camera's clear shows around it";
    EXPECT_EQ(gl().renderer->stats().cameras, 2);

    w.camera->setDepth(2);  // the back camera now clears over everything
    image = w.draw();
    EXPECT_TRUE(near(image.at(kSize / 2, kSize / 2), {255, 0, 0}));
}

TEST_F(RenderGl, FogAndFarClipHideDistantThings) {
    GlScene w([](Scene& s) {
        solid(s, "box", meshes::box(), {0, 0, 45}, {1, 0, 0, 1}, 10);
        RenderSettings& env = RenderSettings::of(s);
        env.fogColour = {0, 1, 0};
        env.fogStart = 0;
        env.fogEnd = 10;
    });
    const glm::ivec2 centre{kSize / 2, kSize / 2};
    EXPECT_TRUE(near(w.draw().at(centre.x, centre.y), {255, 0, 0})) << "fog off";
    RenderSettings::of(*w.engine.scene()).fog = true;
    EXPECT_TRUE(near(w.draw().at(centre.x, centre.y), {0, 255, 0})) << "well past the fog's end";
    EXPECT_TRUE(near(w.draw().at(1, 1), {0, 0, 255})) << "the sky is not fogged";
    RenderSettings::of(*w.engine.scene()).fog = false;
    w.camera->setFarClipPlane(20);
    EXPECT_TRUE(near(w.draw().at(centre.x, centre.y), {0, 0, 255})) << "beyond the far clip";
    EXPECT_EQ(gl().renderer->stats().instances, 0) << "culled before it reached the GPU";
}

TEST_F(RenderGl, EveryFogModeShadesAsTheFogAmountSays) {
    // A red face 45 m off, fogged green halfway by each mode, with and without
    // the sun's shadows (a dark sun: the shadow variants draw, nothing is lit).
    struct Case {
        FogMode mode;
        float start, end, density;
    };
    const Case cases[] = {
        // mode                          start end  density
        {FogMode::Linear, 0, 90, 0},
        {FogMode::Exponential, 0, 0, 0.6931472f / 45.0f},
        {FogMode::ExponentialSquared, 0, 0, 0.8325546f / 45.0f},
    };
    for (const Case& c : cases) {
        GlScene w([&](Scene& s) {
            solid(s, "box", meshes::box(), {0, 0, 45}, {1, 0, 0, 1}, 10);
            RenderSettings& env = RenderSettings::of(s);
            env.fog = true;
            env.fogMode = c.mode;
            env.fogColour = {0, 1, 0};
            env.fogStart = c.start;
            env.fogEnd = c.end;
            env.fogDensity = c.density;
            GameObject& sun = s.create("sun");
            sun.transform().setEulerAngles({50, 0, 0});
            sun.addComponent<Light>().intensity = 0;
        });
        for (int quality : {0, 1, 2}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " at quality " + std::to_string(quality));
            const float fog = RenderSettings::of(*w.engine.scene()).fogAmount(45.0f);
            ASSERT_NEAR(fog, 0.5f, 0.01f);
            const Image image = w.draw(quality);
            EXPECT_TRUE(near(image.at(kSize / 2, kSize / 2), {128, 128, 0}, 4));
        }
    }
}

TEST_F(RenderGl, MainTextureOffsetScrollsTheTexture) {
    MeshRenderer* kerb = nullptr;
    GlScene w([&](Scene& s) {
        // Red for the first half of v, white for the second; seen from above.
        kerb = &solid(s, "kerb", meshes::plane(), {0, 0, 0}, {1, 1, 1, 1}, 4);
        kerb->material().texture = TextureKind::Kerb;
    });
    w.camera->transform().setPosition({0, 5, 0});
    w.camera->transform().setEulerAngles({90, 0, 0});
    const glm::ivec2 p = w.pixelOf({0.5f, 0, -1});  // v = 0.25: the red half
    auto red = [](glm::u8vec4 c) { return c.x > 150 && c.y < 80; };
    EXPECT_TRUE(red(w.draw().at(p.x, p.y)));
    kerb->material().setTextureOffset(kMainTexture, {0, 0.5f});
    EXPECT_FALSE(red(w.draw().at(p.x, p.y))) << "shifted half a tile: white";
    kerb->material().setTextureOffset("_OtherTex", {0, 0.5f});
    kerb->material().setTextureOffset(kMainTexture, {0, 1.0f});
    EXPECT_TRUE(red(w.draw().at(p.x, p.y))) << "a whole tile is no shift; other properties do nothing";
}

TEST_F(RenderGl, ScreenBlurSoftensOnlyItsCamerasPicture) {
    ScreenBlur* blur = nullptr;
    GlScene w([&](Scene& s) {
        RenderSettings::of(s).skyColour = glm::vec3(0.0f);
        // A white wall filling the left half of the view.
        solid(s, "wall", meshes::box(), {-5, 0, 5}, {1, 1, 1, 1}, 10);
        blur = &s.find("camera")->addComponent<ScreenBlur>();
        blur->radius = 4;
    });
    const int edge = w.pixelOf({0, 0, 0}).x;
    Image image = w.draw();
    const int inside = grey(image.at(edge - 2, kSize / 2)), outside = grey(image.at(edge + 1, kSize / 2));
    EXPECT_GT(inside, 40);
    EXPECT_LT(inside, 230) << "blurred: the wall's edge spreads";
    EXPECT_GT(outside, 20);
    EXPECT_EQ(gl().renderer->stats().blurPasses, 1);
    EXPECT_TRUE(near(image.at(2, kSize / 2), {255, 255, 255}, 6)) << "far from the edge the wall stays white";

    blur->setEnabled(false);
    image = w.draw();
    EXPECT_TRUE(near(image.at(edge - 2, kSize / 2), {255, 255, 255}));
    EXPECT_TRUE(near(image.at(edge + 1, kSize / 2), {0, 0, 0}));
}

TEST_F(RenderGl, OverlayDrawsLastAndScreenshotsSaveTheFrame) {
    GlScene w([](Scene& s) { solid(s, "box", meshes::box(), {0, 0, 0}, {1, 0.5f, 0, 1}); });
    int calls = 0;
    glm::ivec2 size{};
    Image duringOverlay;
    gl().renderer->overlay = [&](int width, int height) {
        ++calls;
        size = {width, height};
        gl().renderer->readFrame(duringOverlay);
    };
    const Image frame = w.draw(2);
    gl().renderer->overlay = nullptr;
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(size, glm::ivec2(kSize, kSize));
    EXPECT_EQ(duringOverlay.rgba, frame.rgba) << "the cameras (and the MSAA resolve) are done before the overlay";

    const std::string path =
        (std::filesystem::temp_directory_path() / ("render_gl_" + std::to_string(getpid()) + ".png")).string();
    std::string error;
    ASSERT_TRUE(gl().renderer->saveScreenshot(path, error)) << error;
    Image saved;
    ASSERT_TRUE(readPng(path, saved, error)) << error;
    EXPECT_EQ(saved.rgba, frame.rgba);
    std::filesystem::remove(path);

    EXPECT_FALSE(gl().renderer->saveScreenshot("/nonexistent-dir/shot.png", error));
    EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos) << error;
}

TEST_F(RenderGl, PanelsPaintTheirShadowAndLipAsLayeredOverTheScene) {
    // Under an opaque face the painter leaves out what the face hides (most of
    // the shadow's core, most of the lip): the picture must stay the plain
    // layering of shadow, lip and face over the sky.
    auto drawKey = [](float alpha) {
        GlScene w([&](Scene& s) {
            RenderSettings::of(s).skyColour = glm::vec3(1.0f);
            // 200 pixels square: the reference width is 1920, so the key is about 62 by 42 pixels.
            Panel& key =
                makePanel(makeCanvas(s, "Canvas"), "Key", UiLayout::at(anchors::topLeft, {1000, 100}, {600, 400}),
                          palette::primary.withAlpha(alpha));
            key.depth = 60;
            key.shadowSize = 100;  // wide and low, so its core reaches out below the key
            key.shadowOffset = 60;
        });
        ImGuiGlRenderer ui;
        EXPECT_TRUE(ui.init(UiOverlay::fontAtlas()));
        UiOverlay& overlay = w.engine.service<UiOverlay>();
        gl().renderer->overlay = [&](int width, int height) { ui.render(overlay.build(width, height), width, height); };
        const Image image = w.draw(0, 200);
        gl().renderer->overlay = nullptr;
        ui.shutdown();
        return image;
    };
    const Image opaque = drawKey(1.0f);
    // A face a shade short of opaque is painted layer by layer, in full. Only
    // the key's own anti-aliased rim may differ: the lip no longer shows through it.
    const Image layered = drawKey(0.998f);
    auto onRim = [](int x, int y) {  // the key spans (104.2, 10.4) to (166.7, 52.1)
        const bool near = x >= 103 && x <= 168 && y >= 9 && y <= 52;
        return near && !(x >= 106 && x <= 165 && y >= 12 && y <= 50);
    };
    int worst = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (!onRim(x, y))
                for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(opaque.at(x, y)[c] - layered.at(x, y)[c]));
    EXPECT_LE(worst, 2) << "the shadow round the key and the key's inside";

    auto channel = [](float c) { return static_cast<int>(255.0f * c + 0.5f); };
    const UiColor face = palette::primary, lip = palette::primary.darker(0.32f);
    EXPECT_TRUE(near(opaque.at(130, 30), {channel(face.r), channel(face.g), channel(face.b)}, 3)) << "the key's face";
    EXPECT_TRUE(near(opaque.at(130, 47), {channel(lip.r), channel(lip.g), channel(lip.b)}, 3)) << "the lip under it";
    EXPECT_LT(grey(opaque.at(130, 54)), 220) << "its shadow just below";
}

TEST_F(RenderGl, BelowTheFullScaleTheSceneIsUpscaledAndTheInterfaceStaysSharp) {
    // A white wall whose edge stands against the sky left of the middle, and
    // a line of text at the top right, over the plain sky.
    constexpr int size = 256;
    auto drawAt = [&](double scale, RenderStats& stats) {
        GlScene w([](Scene& s) {
            solid(s, "wall", meshes::box(), {-2.3f, 0, 0}, {1, 1, 1, 1}, 4);
            makeText(makeCanvas(s, "Canvas"), "Label", UiLayout::at(anchors::topLeft, {1100, 300}, {700, 500}), "Ag",
                     300.0f, true);
        });
        ImGuiGlRenderer ui;
        EXPECT_TRUE(ui.init(UiOverlay::fontAtlas()));
        UiOverlay& overlay = w.engine.service<UiOverlay>();
        gl().renderer->overlay = [&](int width, int height) { ui.render(overlay.build(width, height), width, height); };
        w.engine.service<GraphicsSettings>().setRenderScale(scale);
        const Image image = w.draw(0, size);
        stats = gl().renderer->stats();
        gl().renderer->overlay = nullptr;
        ui.shutdown();
        return image;
    };
    RenderStats fullStats, halfStats;
    const Image full = drawAt(1.0, fullStats), half = drawAt(0.5, halfStats);
    EXPECT_EQ(fullStats.renderScale, 1.0f);
    EXPECT_EQ(halfStats.renderScale, 0.5f);
    ASSERT_EQ(half.width, size) << "the frame is the window's size whatever the scale";
    ASSERT_EQ(half.rgba.size(), full.rgba.size());

    // The text's box (the layout's 1100..1800 by 300..800 of 1920 reference pixels):
    // every pixel as it was, its anti-aliased edges included.
    const float k = static_cast<float>(size) / 1920.0f;
    int worst = 0, inked = 0;
    for (int y = static_cast<int>(300 * k); y < static_cast<int>(800 * k); ++y)
        for (int x = static_cast<int>(1100 * k); x < static_cast<int>(1800 * k); ++x) {
            if (grey(full.at(x, y)) > 200) ++inked;
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(full.at(x, y)[c] - half.at(x, y)[c]));
        }
    EXPECT_GT(inked, 40) << "the text is there";
    EXPECT_LE(worst, 1) << "the interface draws at the full size over the upscaled scene";

    // The wall's edge along a row: one step at the full scale; at half the
    // scene's pixels are two wide and the filtered upscale blends the step.
    auto blended = [](const Image& image, int y) {
        int n = 0;
        for (int x = 0; x < image.width / 2 + 20; ++x) {
            const glm::u8vec4 p = image.at(x, y);
            if (!near(p, {255, 255, 255}, 8) && !near(p, {0, 0, 255}, 8)) ++n;
        }
        return n;
    };
    for (int y : {size / 2, size * 3 / 4}) {
        SCOPED_TRACE(y);
        EXPECT_LE(blended(full, y), 1);
        EXPECT_GE(blended(half, y), 1);
        EXPECT_TRUE(near(half.at(10, y), {255, 255, 255})) << "the wall itself";
        EXPECT_TRUE(near(half.at(size / 2, y), {0, 0, 255})) << "the sky itself";
    }
    int differ = 0;
    for (int x = 0; x < size / 2; ++x) differ += full.at(x, size / 2) != half.at(x, size / 2) ? 1 : 0;
    EXPECT_GE(differ, 1) << "the scene itself was drawn at half the size";
}

TEST_F(RenderGl, OnAutoTheScaleFollowsTheFramesTimesAndAFixedScaleHolds) {
    if (gl().renderer->timesItsOwnFrames()) GTEST_SKIP() << "this GL times its own frames on the GPU";
    GlScene w([](Scene& s) { solid(s, "box", meshes::box(), {0, 0, 0}, {1, 0, 0, 1}); });
    GraphicsSettings& settings = w.engine.service<GraphicsSettings>();
    GlRenderer& renderer = *gl().renderer;
    // Frames of `ms` at the full scale, shorter with the pixels below it, as a software GL's are.
    auto frames = [&](int count, double ms) {
        for (int i = 0; i < count; ++i) {
            renderer.render(w.engine.scene(), settings, kSize, kSize);
            renderer.waitForFrame();
            const double scale = renderer.stats().renderScale;
            renderer.addFrameTime(ms * scale * scale);
        }
    };
    ASSERT_TRUE(settings.autoRenderScale()) << "Auto by default";
    frames(4, 60.0);
    EXPECT_EQ(renderer.renderScale(), 1.0) << "a few slow frames are not yet a verdict";
    frames(60, 60.0);
    EXPECT_EQ(renderer.renderScale(), 0.5) << "slow frames at every scale on the way down were heard";
    EXPECT_EQ(renderer.stats().renderScale, 0.5f);
    Image image;
    ASSERT_TRUE(renderer.readFrame(image));
    EXPECT_EQ(image.width, kSize);
    EXPECT_TRUE(near(image.at(kSize / 2, kSize / 2), {255, 0, 0})) << "the box, upscaled";

    settings.setRenderScale(1.0);
    frames(60, 40.0);
    EXPECT_EQ(renderer.renderScale(), 1.0) << "a fixed scale holds whatever the frames take";
    settings.setRenderScale(0.75);
    frames(1, 40.0);
    EXPECT_EQ(renderer.stats().renderScale, 0.75f);

    settings.setRenderScale(GraphicsSettings::kAutoRenderScale);
    frames(1, 5.0);
    EXPECT_EQ(renderer.renderScale(), 0.5) << "back on Auto where it was";
    frames(2 * 90 + 2, 5.0);
    EXPECT_GT(renderer.renderScale(), 0.5) << "quick frames step it up, slowly";
    // Another window size starts afresh (and leaves the full scale to the tests after this one).
    renderer.render(w.engine.scene(), settings, kSize / 2, kSize / 2);
    EXPECT_EQ(renderer.renderScale(), 1.0);
    w.draw();
    EXPECT_EQ(renderer.renderScale(), 1.0);
}

TEST_F(RenderGl, OddInputsDrawSafely) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GlScene w([](Scene& s) { solid(s, "box", meshes::box(), {0, 0, 0}, {1, 0, 0, 1}); });
    GraphicsSettings& settings = w.engine.service<GraphicsSettings>();
    int overlays = 0;
    glm::ivec2 overlaySize{-1, -1};
    gl().renderer->overlay = [&](int width, int height) {
        ++overlays;
        overlaySize = {width, height};
    };
    gl().renderer->render(w.engine.scene(), settings, 0, 0);
    EXPECT_EQ(overlays, 1) << "a minimised window still lets the interface end its frame";
    EXPECT_EQ(overlaySize, glm::ivec2(0, 0));
    gl().renderer->render(w.engine.scene(), settings, -5, 100);
    EXPECT_EQ(overlaySize, glm::ivec2(0, 100));
    gl().renderer->overlay = nullptr;

    gl().renderer->render(nullptr, settings, kSize, kSize);
    Image image;
    ASSERT_TRUE(gl().renderer->readFrame(image));
    EXPECT_TRUE(near(image.at(kSize / 2, kSize / 2), {0, 0, 0})) << "no scene: black";

    w.camera->setFarClipPlane(std::numeric_limits<float>::infinity());
    w.camera->setFieldOfView(nan);
    EXPECT_TRUE(near(w.draw(2).at(kSize / 2, kSize / 2), {255, 0, 0})) << "bad camera numbers fall back";

    w.camera->transform().setPosition({nan, 0, 0});
    image = w.draw(1);
    EXPECT_EQ(gl().renderer->stats().cameras, 0) << "a camera with a NaN pose is skipped";
    EXPECT_TRUE(near(image.at(kSize / 2, kSize / 2), {0, 0, 0}));

    // A size change (a resized window) rebuilds the framebuffers.
    w.camera->transform().setPosition({0, 0, -5});
    image = w.draw(2, 40);
    EXPECT_EQ(image.width, 40);
    EXPECT_TRUE(near(image.at(20, 20), {255, 0, 0}));
}

TEST_F(RenderGl, TwoFramesOfARollingCarDifferAtTheWheelAndNotOnTheBody) {
    using vehicletest::catalogue;
    using vehicletest::Frame;
    Engine engine;
    Log::get().setEcho(false);
    engine.service<AudioSystem>().setHeadless(true);
    CarController* controller = nullptr;
    engine.scenes().registerScene(0, [&](Scene& s) {
        RenderSettings::of(s).ambientColour = glm::vec3(0.6f);
        RenderSettings::of(s).skyColour = {0, 0, 1};
        vehicletest::addFloor(s);
        GameObject& car = s.create("Car");
        car.transform().setPosition({0.0f, 0.02f, 0.0f});
        controller = &buildCar(car, catalogue().carSettingsFor(0));
        buildCarLook(car, *catalogue().car(0), 0);
        GameObject& sun = s.create("Sun");
        sun.transform().setEulerAngles({50, 30, 0});
        sun.addComponent<Light>();
        // A camera riding beside the car, looking square at its left front wheel: only what turns changes.
        const WheelSettings& front = catalogue().car(0)->settings.wheels.front();
        GameObject& eye = s.create("Eye", &car);
        eye.transform().setLocalPosition({front.position.x - 2.6f, front.radius, front.position.z});
        eye.transform().setLocalEulerAngles({0, 90, 0});
        eye.addComponent<Camera>().setFieldOfView(30.0f);
    });
    engine.scenes().loadNow(0);
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) engine.frame(Frame);
    };
    GraphicsSettings& settings = engine.service<GraphicsSettings>();
    settings.setQuality(0);
    auto draw = [&] {
        gl().renderer->render(engine.scene(), settings, kSize, kSize);
        Image image;
        EXPECT_TRUE(gl().renderer->readFrame(image));
        return image;
    };
    // Pixels that changed clearly within [x0, x1) x [y0, y1).
    auto changed = [](const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const glm::u8vec4 p = a.at(x, y), q = b.at(x, y);
                n += std::abs(p.x - q.x) + std::abs(p.y - q.y) + std::abs(p.z - q.z) > 40;
            }
        return n;
    };
    run(50);  // the suspension settles
    const Image still1 = draw();
    run(5);
    const Image still2 = draw();
    // The rim fills the middle of the picture; the upper body its top rows.
    EXPECT_EQ(changed(still1, still2, 22, 22, 42, 42), 0) << "a car at rest draws the same twice";
    controller->holdInput(InputChannel::Throttle, 0.5f);
    run(50);
    const Image moving1 = draw();
    run(2);
    const Image moving2 = draw();
    EXPECT_GT(changed(moving1, moving2, 22, 22, 42, 42), 12) << "the rim's spokes have turned";
    EXPECT_LT(changed(moving1, moving2, 8, 0, 56, 8), 6) << "the body above the wheel rides along unchanged";
    Log::get().take();
    Log::get().setEcho(true);
}

TEST_F(RenderGl, FlatShapesDrawnApartFromTextLookTheSameToTheBit) {
    // The interface's flat shapes skip the atlas, in runs that keep ImGui's
    // order: every screen must come out exactly as one textured call per
    // command draws it.
    using frontendtest::Game;
    struct Case {
        const char* name;
        std::function<void(Game&)> open;
    };
    const Case cases[] = {
        {"main menu", [](Game&) {}},
        {"settings", [](Game& g) { g.menu().SettingBtn(); }},
        {"garage", [](Game& g) { g.menu().PlayBtn(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        c.open(game);
        game.advance(1.5f);  // screens slide and fade in
        ImGuiGlRenderer ui;
        ASSERT_TRUE(ui.init(UiOverlay::fontAtlas()));
        UiOverlay& overlay = game.engine.service<UiOverlay>();
        gl().renderer->overlay = [&](int width, int height) { ui.render(overlay.build(width, height), width, height); };
        GraphicsSettings& settings = game.engine.service<GraphicsSettings>();
        settings.setQuality(0);
        auto draw = [&](bool split) {
            ui.setSplitsFlatShapes(split);
            gl().renderer->render(game.engine.scene(), settings, 1280, 720);
            Image image;
            EXPECT_TRUE(gl().renderer->readFrame(image));
            return image;
        };
        const Image reference = draw(false);
        const int referenceCalls = ui.drawCalls();
        const Image split = draw(true);
        const int splitCalls = ui.drawCalls();
        gl().renderer->overlay = nullptr;
        ui.shutdown();
        ASSERT_EQ(split.rgba.size(), reference.rgba.size());
        EXPECT_GT(splitCalls, referenceCalls) << "the shapes were drawn apart from the text";
        int differ = 0, first = -1;
        for (std::size_t i = 0; i < split.rgba.size(); ++i)
            if (split.rgba[i] != reference.rgba[i]) {
                if (first < 0) first = static_cast<int>(i / 4);
                ++differ;
            }
        EXPECT_EQ(differ, 0) << "first at pixel (" << first % 1280 << ", " << first / 1280 << ")";
        // Not two blank pictures: the menu's dark backdrop, its amber and its text.
        int bright = 0;
        for (int y = 0; y < 720; y += 4)
            for (int x = 0; x < 1280; x += 4) bright += grey(reference.at(x, y)) > 200;
        EXPECT_GT(bright, 20) << "text and light shapes show";
    }
}
