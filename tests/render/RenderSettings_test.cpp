// Headless pieces around the renderer: quality levels, fog, frame pacing,
// window sizes, the procedural textures and PNG files.
#include "platform/render/RenderSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/GpuFrameBudget.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/render/PngFile.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/window/FramePacer.h"
#include "platform/window/WindowOptions.h"

using namespace blinker;
using namespace std::chrono_literals;

namespace {
// Fed in as a fog distance and as a fog density, because a NaN fails each ordered comparison and
// can slip past a plain range check.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
}

// Checks the level table by two routes that must agree: the stored setting through setQuality and
// features, and the static featuresOf, which gets the raw number. Since -3 and 99 go straight into
// featuresOf too, it has to clamp for itself and cannot lean on setQuality having done so.
TEST(RenderQuality, LevelsTurnOnShadowsThenMultisampling) {
    struct Case {
        int asked, level;
        GpuKind gpu;
        QualityFeatures features;
    };
    constexpr GpuKind gpu = GpuKind::Hardware, cpu = GpuKind::Software;
    // Rows that leave out the sixth feature, trilinear, compare against that member's default.
    // Only level 0 on a software GL spells it out as false, so changing the default changes what
    // the other rows expect.
    const Case cases[] = {
        // asked  level  GL   shadows  map size  MSAA  anisotropy  shadow taps  trilinear
        {0, 0, gpu, {false, 0, 0, 1, 4}},
        {1, 1, gpu, {true, 1024, 0, 4, 4}},
        {2, 2, gpu, {true, 2048, 4, 8, 4}},
        {-3, 0, gpu, {false, 0, 0, 1, 4}},    // below the range: the lowest level
        {99, 2, gpu, {true, 2048, 4, 8, 4}},  // above it: the highest
        // a software GL: the 1024 map with one look-up a pixel at both levels, never MSAA;
        // level 0 reads one mipmap level
        {0, 0, cpu, {false, 0, 0, 1, 4, false}},
        {1, 1, cpu, {true, 1024, 0, 1, 1}},
        {2, 2, cpu, {true, 1024, 0, 1, 1}},
    };
    Engine engine;
    GraphicsSettings& settings = engine.service<GraphicsSettings>();
    // Compares addresses, not values: the second lookup must return the object that the first one
    // made, or a setting changed in one place would go unseen in another.
    EXPECT_EQ(&settings, &engine.service<GraphicsSettings>()) << "one settings object per engine";
    // One settings object serves all the rows, so each setQuality must fully replace the level
    // before it. Going from 99 to 0, for example, must bring the level from 2 back down to 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.asked) + (c.gpu == cpu ? " on a software GL" : " on a GPU"));
        settings.setQuality(c.asked);
        EXPECT_EQ(settings.quality(), c.level);
        EXPECT_EQ(settings.features(c.gpu), c.features);
        EXPECT_EQ(GraphicsSettings::featuresOf(c.asked, c.gpu), c.features);
    }
}

TEST(RenderQuality, SoftwareRenderersAreKnownByName) {
    struct Case {
        const char* renderer;
        GpuKind kind;
    };
    // The rows hold near misses on purpose. The Radeon string contains "LLVM" just as llvmpipe
    // does, and "Mesa" stands in both a software and a hardware name, so neither word alone can
    // decide the kind.
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", GpuKind::Software},
        {"softpipe", GpuKind::Software},
        {"Mesa X11 swrast", GpuKind::Software},
        {"Google SwiftShader", GpuKind::Software},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-9-amd64)", GpuKind::Hardware},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", GpuKind::Hardware},
        {"", GpuKind::Hardware},  // a driver that says nothing: assume a GPU
    };
    for (const Case& c : cases) EXPECT_EQ(gpuKindOf(c.renderer), c.kind) << c.renderer;
}

// Zero means no target and is exempt from the floor of 10: 0 stays 0 and -1 becomes 0, while 5 is
// raised to 10. A plain clamp to 10..1000 would wrongly turn "unpaced" into ten frames a second.
TEST(RenderQuality, TargetFrameRateIsClamped) {
    struct Case {
        int asked, kept;
    };
    const Case cases[] = {
        // asked  kept
        {60, 60},     {0, 0},  // unpaced
        {-1, 0},               // "no target" spelled negatively
        {5, 10},               // too slow to play: the floor
        {5000, 1000},          // beyond any display
    };
    Engine engine;
    GraphicsSettings& settings = engine.service<GraphicsSettings>();
    EXPECT_EQ(settings.targetFrameRate(), 60) << "the default";
    for (const Case& c : cases) {
        settings.setTargetFrameRate(c.asked);
        EXPECT_EQ(settings.targetFrameRate(), c.kept) << c.asked;
    }
}

TEST(RenderFog, AmountFollowsTheMode) {
    struct Case {
        const char* why;
        bool on;
        FogMode mode;
        float start, end, density, distance, amount;
    };
    // Linear fog is the share of the way from start to end: (60 - 10) / (110 - 10) = 0.5.
    // Exponential fog at density 0.01 and distance 100 is 1 - e^-1, about 0.63. At distance 50 the
    // squared form gives 1 - e^-0.25, about 0.22, where the plain one would give about 0.39. A NaN
    // distance counts as fully fogged, but a NaN density as no fog at all.
    const Case cases[] = {
        // why                    on     mode                          start end  density distance amount
        {"fog off", false, FogMode::Linear, 0, 1, 1, 1000, 0},
        {"linear, halfway", true, FogMode::Linear, 10, 110, 0, 60, 0.5f},
        {"linear, before start", true, FogMode::Linear, 10, 110, 0, 5, 0},
        {"linear, past end", true, FogMode::Linear, 10, 110, 0, 500, 1},
        {"start equals end: a wall", true, FogMode::Linear, 50, 50, 0, 50, 1},
        {"exponential", true, FogMode::Exponential, 0, 0, 0.01f, 100, 1 - std::exp(-1.0f)},
        {"exponential squared", true, FogMode::ExponentialSquared, 0, 0, 0.01f, 100, 1 - std::exp(-1.0f)},
        {"squared is thinner up close", true, FogMode::ExponentialSquared, 0, 0, 0.01f, 50, 1 - std::exp(-0.25f)},
        {"NaN distance in fog", true, FogMode::Linear, 0, 10, 0, kNaN, 1},
        {"NaN density", true, FogMode::Exponential, 0, 0, kNaN, 100, 0},
    };
    Scene scene(0, nullptr);
    RenderSettings& s = RenderSettings::of(scene);
    // The same settings object is reused, so each row writes all five fog fields; one left out
    // would carry over from the row before.
    for (const Case& c : cases) {
        s.fog = c.on;
        s.fogMode = c.mode;
        s.fogStart = c.start;
        s.fogEnd = c.end;
        s.fogDensity = c.density;
        // The wall row has start equal to end, where the linear formula would divide zero by zero;
        // the expected 1 shows that this case needs its own answer.
        EXPECT_NEAR(s.fogAmount(c.distance), c.amount, 1e-5f) << c.why;
        // Past the opaque distance the fog is complete to within half a shade.
        const float wall = s.fogOpaqueDistance();
        // An infinite distance means the fog never closes, so there is nothing to test beyond it.
        // The factor 1.0001 steps just past the limit to absorb float rounding. The bound is 1 -
        // 0.5/255, about 0.998, which exponential fog of density 0.01 reaches at a distance near
        // 623 and the squared form near 250.
        if (std::isfinite(wall)) {
            EXPECT_GE(s.fogAmount(wall * 1.0001f), 1.0f - 0.5f / 255.0f) << c.why;
        }
    }
    s.fog = true;
    s.fogMode = FogMode::Linear;
    s.fogStart = 10;
    s.fogEnd = 300;
    // Linear fog is complete exactly at its end, so this value is compared without a tolerance.
    EXPECT_EQ(s.fogOpaqueDistance(), 300.0f);
    s.fogMode = FogMode::Exponential;
    s.fogDensity = 0;
    EXPECT_TRUE(std::isinf(s.fogOpaqueDistance())) << "no density, never opaque";
    s.fog = false;
    EXPECT_TRUE(std::isinf(s.fogOpaqueDistance()));

    // Half a step of an 8-bit channel still counts as a match, because it cannot be told apart
    // once the colour is stored. Adding 0.1 to green alone, about 25 steps, breaks the match, so
    // one differing channel is enough.
    s.skyColour = s.fogColour + glm::vec3(0.5f / 255.0f);
    EXPECT_TRUE(s.skyMatchesFog());
    s.skyColour.y += 0.1f;
    EXPECT_FALSE(s.skyMatchesFog()) << "a sky unlike the fog would show objects as fog-coloured shapes";
}

// Feeds the pacer invented times and reads back the wait it asks for, so the test itself never
// sleeps and the results are exact. The arguments are the current time, whether vsync is on, and
// the display's refresh rate.
TEST(RenderWindow, PacerSleepsOutTheRestOfTheFrame) {
    FramePacer pacer;
    const auto t0 = FramePacer::Clock::time_point{} + 1h;
    EXPECT_EQ(pacer.beforePresent(t0, false, 60), 0ns) << "unpaced by default";
    EXPECT_EQ(pacer.beforePresent(t0 + 1ms, false, 60), 0ns);

    pacer.setTargetFrameRate(50);  // 20 ms frames
    // With no earlier frame to measure from, the first call asks for no wait and puts the next
    // frame due at 20 ms. The call at 5 ms therefore waits 15 ms, and the one at 23 ms waits 17 ms
    // to reach 40.
    EXPECT_EQ(pacer.beforePresent(t0, false, 0), 0ns) << "the first frame sets the rhythm";
    EXPECT_EQ(pacer.beforePresent(t0 + 5ms, false, 0), 15ms);
    // The frame began at 20 ms and took 3 ms.
    EXPECT_EQ(pacer.beforePresent(t0 + 23ms, false, 0), 17ms);
    // A slow frame (ends at 75 ms, due at 60): no sleep, and no rush to catch up.
    EXPECT_EQ(pacer.beforePresent(t0 + 75ms, false, 0), 0ns);
    // The late frame restarts the rhythm at 75 ms, so the next is due at 95 and a call at 80 waits
    // 15 ms. Had the old schedule of 80 been kept, the wait here would be zero.
    EXPECT_EQ(pacer.beforePresent(t0 + 80ms, false, 0), 15ms);
}

TEST(RenderWindow, VsyncPacesOnlyWhenItKeepsItsPromise) {
    struct Case {
        bool vsync;
        int refresh, target;
        bool holds;
    };
    // Vsync is enough when the display runs at about the target or slower, or when there is no
    // target. An unknown rate of 0 must not pass as "slower than the target", which a bare
    // comparison would make of it.
    const Case cases[] = {
        // vsync  refresh  target  holds
        {true, 60, 60, true},   {true, 61, 60, true},  // a display a hair fast still paces a 60 fps target
        {true, 144, 60, false},                        // vsync would run at 144: the pacer must sleep
        {true, 60, 120, true},                         // can't go faster than the display anyway
        {true, 0, 60, false},                          // unknown refresh rate: don't trust it
        {false, 60, 60, false}, {true, 60, 0, true},   // no target: whatever vsync gives
    };
    for (const Case& c : cases)
        EXPECT_EQ(vsyncHoldsRate(c.vsync, c.refresh, c.target), c.holds) << c.refresh << " Hz for " << c.target;

    // A display that promises vsync at 60 Hz and really waits: no sleeping.
    FramePacer honest;
    honest.setTargetFrameRate(60);
    auto t = FramePacer::Clock::time_point{} + 1h;
    // Frames arrive 16.667 ms apart, as they do when the swap really blocks at 60 Hz. Over 100 of
    // them the pacer must neither ask for sleep nor come to doubt the display.
    for (int i = 0; i < 100; ++i, t += 16667us) EXPECT_EQ(honest.beforePresent(t, true, 60), 0ns);
    EXPECT_FALSE(honest.vsyncBroken());

    // One that promises it but swaps at once (a virtual display): found out,
    // then paced by sleeping.
    FramePacer liar;
    liar.setTargetFrameRate(60);
    t = FramePacer::Clock::time_point{} + 1h;
    FramePacer::Clock::duration slept{};
    // Each round is 1 ms of work followed by whatever wait the pacer asks for. The wait is added
    // to the time by hand, as if it had been slept, since otherwise the pacer would see frames
    // still 1 ms apart.
    for (int i = 0; i < 100; ++i) {
        t += 1ms;
        const auto wait = liar.beforePresent(t, true, 60);
        slept += wait;
        t += wait;
    }
    EXPECT_TRUE(liar.vsyncBroken());
    // A paced frame sleeps about 16.7 - 1 = 15.7 ms, so passing 900 ms takes some 58 sleeping
    // frames out of 100. The broken vsync must therefore be noticed within roughly the first 40.
    EXPECT_GT(slept, 60 * 15ms);
}

TEST(RenderWindow, WindowSizesParse) {
    struct Case {
        const char* text;
        std::optional<WindowSize> size;
    };
    // The whole text must be used up: a third number, an inner space or a missing side gives no
    // size at all, not a partial one. Each side has bounds too, as 0 and 16385 are both refused.
    const Case cases[] = {
        // text          size
        {"1280x720", WindowSize{1280, 720}},
        {"800X600", WindowSize{800, 600}},
        {"720x1280", WindowSize{720, 1280}},  // portrait is allowed if asked for
        {"1x1", WindowSize{1, 1}},
        {"0x720", std::nullopt},
        {"16385x100", std::nullopt},
        {"99999999999x1", std::nullopt},  // no overflow into a small number
        {"-5x100", std::nullopt},
        {"1280x", std::nullopt},
        {"x720", std::nullopt},
        {"1280*720", std::nullopt},
        {"12 80x720", std::nullopt},
        {"1280x720x3", std::nullopt},
        {"", std::nullopt},
    };
    // Comparing optionals checks presence and value together, so a refused text must yield nullopt
    // and not a size of zeros.
    for (const Case& c : cases) EXPECT_EQ(parseWindowSize(c.text), c.size) << '"' << c.text << '"';
    EXPECT_EQ(WindowOptions{}.width, 1280);
    EXPECT_EQ(WindowOptions{}.height, 720);
}

TEST(RenderTextures, EveryKindIsItsOwnOpaqueRepeatableImage) {
    // Kinds told apart by a hash of their pixels.
    auto fingerprint = [](const Image& image) {
        std::uint64_t h = 1469598103934665603ull;
        for (std::uint8_t byte : image.rgba) h = (h ^ byte) * 1099511628211ull;
        return h;
    };
    std::set<std::uint64_t> distinct;
    // Walks the kinds by number, which relies on TextureKind being numbered from 0 without gaps up
    // to kTextureKindCount.
    for (int k = 0; k < kTextureKindCount; ++k) {
        const auto kind = static_cast<TextureKind>(k);
        SCOPED_TRACE(textureKindName(kind));
        const Image image = generateTexture(kind, 64);
        ASSERT_EQ(image.width, 64);
        ASSERT_EQ(image.height, 64);
        ASSERT_EQ(image.rgba.size(), 64u * 64u * 4u);
        // Starts at byte 3 and steps by 4, so it visits just the alpha byte of each RGBA pixel.
        for (std::size_t i = 3; i < image.rgba.size(); i += 4) ASSERT_EQ(image.rgba[i], 255);
        EXPECT_EQ(generateTexture(kind, 64).rgba, image.rgba) << "no randomness between runs";
        distinct.insert(fingerprint(image));
    }
    // A set keeps one copy of equal hashes, so two kinds that draw the same picture would leave it
    // smaller than the number of kinds.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kTextureKindCount));
    EXPECT_EQ(generateTexture(TextureKind::Grass, 0).width, 4) << "sizes are clamped";
    // Zero and negative sizes both end up as a 4 by 4 image, which is 4 * 4 * 4 = 64 bytes; -7
    // must be clamped before it is used to compute a buffer size.
    EXPECT_EQ(generateTexture(TextureKind::Grass, -7).rgba.size(), 4u * 4u * 4u);
}

TEST(RenderTextures, MarkingsLieWhereRoadsExpectThem) {
    const int n = 64;
    // The colour tests are ranges, not exact values, so shades may vary a little. Grey between 120
    // and 200 is neither dark nor white, which keeps the two from overlapping.
    auto red = [](glm::u8vec4 c) { return c.x > 150 && c.y < 60 && c.z < 60; };
    auto white = [](glm::u8vec4 c) { return c.x > 200 && c.y > 200 && c.z > 200; };
    auto dark = [](glm::u8vec4 c) { return c.x < 120 && c.y < 120 && c.z < 120; };
    struct Case {
        const char* what;
        TextureKind kind;
        int x, y;
        std::function<bool(glm::u8vec4)> test;
    };
    // With n = 64 the kerb is read at rows 16 and 48, one in each half, and the checker at columns
    // 1 and 17. Points lie a little inside a marking and not on its border, where the result would
    // hang on rounding.
    const Case cases[] = {
        // what                                    kind                     x           y           test
        {"kerb: red first half along v", TextureKind::Kerb, n / 2, n / 4, red},
        {"kerb: white second half", TextureKind::Kerb, n / 2, 3 * n / 4, white},
        {"zebra: a white bar at u = 0", TextureKind::Zebra, 1, n / 2, white},
        {"zebra: asphalt between bars", TextureKind::Zebra, n / 8 + 2, n / 2, dark},
        {"lane lines: dashed centre line", TextureKind::LaneLines, n / 2, n / 4, white},
        {"lane lines: gap in the dashes", TextureKind::LaneLines, n / 2, 3 * n / 4, dark},
        {"lane lines: asphalt in the lane", TextureKind::LaneLines, n / 4, n / 4, dark},
        {"checker: dark corner cell", TextureKind::Checker, 1, 1, dark},
        {"checker: light neighbour", TextureKind::Checker, n / 4 + 1, 1, white},
        {"none: white", TextureKind::None, 5, 9, white},
    };
    for (const Case& c : cases) {
        const Image image = generateTexture(c.kind, n);
        EXPECT_TRUE(c.test(image.at(c.x, c.y))) << c.what;
    }
    // Wrapped reads: the texture repeats.
    const Image grass = generateTexture(TextureKind::Grass, n);
    // Column -1 must read as 63 and row 66 as 2. In C++ -1 % 64 is -1, so wrapping by the
    // remainder alone would index before the start of the pixels.
    EXPECT_EQ(grass.at(-1, n + 2), grass.at(n - 1, 2));
}

TEST(RenderPng, WritesAndReadsBackExactly) {
    Image image;
    image.width = 3;
    image.height = 2;
    // The last pixel is fully transparent yet still has a colour, 9, 8, 7. A writer that
    // multiplied colour by alpha, or dropped transparent pixels, would lose it.
    image.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 1, 2, 3, 255, 250, 251, 252, 128, 9, 8, 7, 0};
    const std::string path =
        (std::filesystem::temp_directory_path() / ("render_png_" + std::to_string(getpid()) + ".png")).string();
    std::string error;
    ASSERT_TRUE(writePng(path, image, error)) << error;
    Image back;
    ASSERT_TRUE(readPng(path, back, error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, image.rgba) << "rows top to bottom, alpha kept";
    std::filesystem::remove(path);
}

TEST(RenderPng, WritesAStripAtATimeTopToBottom) {
    // 70 rows: two whole strips and a short one.
    const int width = 5, height = 70;
    std::vector<std::pair<int, int>> asked;
    // A step in x adds 40, in y 3 and in channel 70, so swapped rows, columns or channels show up
    // as wrong bytes. For example x 1, y 32, channel 2 gives 40 + 96 + 140 = 276, stored as 20.
    auto pixel = [](int x, int y, int c) { return static_cast<std::uint8_t>((x * 40 + y * 3 + c * 70) % 256); };
    const std::string path =
        (std::filesystem::temp_directory_path() / ("render_strips_" + std::to_string(getpid()) + ".png")).string();
    std::string error;
    ASSERT_TRUE(writePngRows(
        path, width, height,
        [&](int first, int count, std::uint8_t* rows) {
            asked.emplace_back(first, count);
            // The rows pointer addresses the start of the strip, not of the picture, so y counts
            // within the strip and first + y gives the picture row the pattern needs.
            for (int y = 0; y < count; ++y)
                for (int x = 0; x < width; ++x)
                    for (int c = 0; c < 4; ++c) *rows++ = pixel(x, first + y, c);
            return true;
        },
        error))
        << error;
    Image back;
    ASSERT_TRUE(readPng(path, back, error)) << error;
    ASSERT_EQ(back.width, width);
    ASSERT_EQ(back.height, height);
    // The strips must join without gap or overlap: each starts where the counts so far add up to,
    // and the sum must end at 70. With at most 32 rows at a time, that takes three or more calls.
    int expectedFirst = 0;
    for (const auto& [first, count] : asked) {
        EXPECT_EQ(first, expectedFirst);
        EXPECT_GT(count, 0);
        EXPECT_LE(count, 32) << "a strip, not the whole picture";
        expectedFirst += count;
    }
    EXPECT_EQ(expectedFirst, height);
    // Gathers the result in one flag, so a broken picture gives one failure and not up to 5 * 70 *
    // 4 = 1400 of them.
    bool same = true;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                same = same && back.rgba[static_cast<std::size_t>((y * width + x) * 4 + c)] == pixel(x, y, c);
    EXPECT_TRUE(same);

    // A source that cannot give its rows stops the writing with a reason.
    EXPECT_FALSE(writePngRows(
        path, width, height, [](int, int, std::uint8_t*) { return false; }, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    // The source would succeed here; it is the width of 0 that must be refused.
    EXPECT_FALSE(writePngRows(
        path, 0, height, [](int, int, std::uint8_t*) { return true; }, error));
    std::filesystem::remove(path);
}

TEST(RenderPng, FailuresNameTheFileAndTheReason) {
    Image ok;
    ok.width = ok.height = 1;
    ok.rgba = {1, 2, 3, 255};
    // Claims two pixels but keeps the four bytes of one, where a 2 by 1 image needs eight.
    Image wrongSize = ok;
    wrongSize.width = 2;
    // Noise compresses badly: the disk fills while libpng is still writing rows.
    Image noise;
    noise.width = noise.height = 256;
    // A fixed seed makes the same noise on each run. The unsigned multiplication wraps by
    // definition, and the top byte of each value is taken.
    std::uint32_t seed = 1;
    for (int i = 0; i < 256 * 256 * 4; ++i)
        noise.rgba.push_back(static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24));
    struct Case {
        std::string path;
        const Image* image;
        const char* reason;
    };
    const Case cases[] = {
        // path                                   image        reason
        {"/nonexistent-dir/shot.png", &ok, "No such file or directory"},
        {std::filesystem::temp_directory_path().string(), &ok, "Is a directory"},
        {"/dev/full", &ok, "No space left on device"},  // the disk fills up mid-write
        {"/dev/full", &noise, "No space left on device"},
        {"/tmp/never-written.png", &wrongSize, "does not match"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(writePng(c.path, *c.image, error));
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // The size check has to come before the file is opened, or the refused image would leave an
    // empty file behind.
    EXPECT_FALSE(std::filesystem::exists("/tmp/never-written.png"));

    Image out;
    std::string error;
    // Reading /dev/null ends at once, so this is the case of an empty file that opens well but
    // holds no PNG.
    EXPECT_FALSE(readPng("/dev/null", out, error));
    EXPECT_NE(error.find("/dev/null"), std::string::npos) << error;
}

TEST(RenderQuality, AGpuTooSlowForTheFullLevelTwoIsFoundByItsMedianFrame) {
    struct Case {
        const char* what;
        std::vector<double> frames;  // ms, cycled to fill the window
        bool over;
    };
    // The row with stalls tells a median from a mean: 5, 5, 5, 40 averages 13.75, above the budget
    // of 12, but its median is 5. The slow row has a median of 14.5. In the last row just the 6
    // counts, one frame in four, so 64 calls give 16 usable timings.
    const Case cases[] = {
        {"comfortably inside", {6, 7, 8}, false},
        {"a few stalls among quick frames", {5, 5, 5, 40}, false},
        {"mostly slow", {14, 15, 30, 9}, true},
        {"garbage timings are ignored",
         {6, std::numeric_limits<double>::quiet_NaN(), -3, std::numeric_limits<double>::infinity()},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GpuFrameBudget budget({.budgetMs = 12, .frames = 8});
        // Seven timings are one short of the window of 8, so even the slow row must give no
        // verdict yet. The next loop goes on from index 7 to keep the cycle unbroken.
        for (int i = 0; i < 7; ++i) budget.add(c.frames[static_cast<std::size_t>(i) % c.frames.size()]);
        EXPECT_FALSE(budget.overBudget()) << "no verdict before a whole window";
        for (int i = 7; i < 64; ++i) budget.add(c.frames[static_cast<std::size_t>(i) % c.frames.size()]);
        EXPECT_EQ(budget.overBudget(), c.over);
        if (c.over) {
            EXPECT_GT(budget.decidingMedianMs(), 12.0);
            // Sixty-four frames of 1 ms fill the window eight times over, so a verdict that could
            // be withdrawn would be gone by now.
            for (int i = 0; i < 64; ++i) budget.add(1.0);
            EXPECT_TRUE(budget.overBudget()) << "once found slow, it stays so: the picture does not flip back";
        }
    }
    // Level 2 on such a GPU: the software GL's map and no MSAA, its own sharp textures.
    EXPECT_EQ(GraphicsSettings::featuresOf(2, GpuKind::SlowHardware), (QualityFeatures{true, 1024, 0, 8, 4}));
    // Level 1 already has the smaller map and no multisampling, so a slow GPU loses nothing there.
    EXPECT_EQ(GraphicsSettings::featuresOf(1, GpuKind::SlowHardware),
              GraphicsSettings::featuresOf(1, GpuKind::Hardware));
}
