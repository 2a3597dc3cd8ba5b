// --render-scale and --fps: which values they take, the one-line reason and
// exit 2 for the rest, and how they sit over the settings' stored resolution.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "app/App.h"
#include "app/Cli.h"
#include "platform/core/Engine.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/store/SettingsStore.h"
#include "state/StoreKeys.h"

using namespace blinker;

// Feeds --render-scale and --fps good and bad values, then applies parsed options to an Engine and
// reads the result from its GraphicsSettings. In the tables an empty optional marks a value that
// must be refused, so one row gives both the input and the verdict. Refused scales also go through
// runApp to check the exit code and message. The last test puts a stored resolution, the command
// line and the game's own frame rate request against each other to see which one wins.
TEST(RenderScaleOption, TakesAScaleFromHalfToOneAndRefusesTheRestWithExitTwo) {
    struct Case {
        const char* value;
        std::optional<double> scale;  // nullopt: refused
    };
    const Case cases[] = {
        {"0.5", 0.5}, {"0.75", 0.75}, {"1", 1.0},   {"1.0", 1.0},   {"0.625", 0.625}, {"0.49", {}},
        {"1.01", {}}, {"0", {}},      {"2", {}},    {"-0.75", {}},  {"0.75x", {}},    {"", {}},
        {"nan", {}},  {"inf", {}},    {"5e-1", {}}, {"0x1p-1", {}}, {" 0.75", {}},    {"three", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("--render-scale=") + c.value);
        const CliParse parse = parseCommandLine({std::string("--render-scale=") + c.value});
        // Checked before the value is read: a parse that failed has no scale to dereference.
        EXPECT_EQ(parse.ok(), c.scale.has_value()) << parse.error;
        if (c.scale) {
            EXPECT_DOUBLE_EQ(*parse.options.renderScale, *c.scale);
            // Accepted values stop here, because handing them to runApp would start the game
            // itself.
            continue;
        }
        std::ostringstream out, err;
        EXPECT_EQ(runApp({"--headless", std::string("--render-scale=") + c.value}, out, err), 2);
        const std::string said = err.str();
        // An empty value is caught before the option's own check: it says what the option wants.
        EXPECT_NE(said.find(*c.value ? "--render-scale wants a scale from 0.5 to 1.0" : "--render-scale wants S"),
                  std::string::npos)
            << said;
    }
    EXPECT_FALSE(parseCommandLine({"--render-scale"}).ok()) << "a value is needed";
}

TEST(RenderScaleOption, FpsTakesZeroOrTenToAThousand) {
    struct Case {
        const char* value;
        std::optional<int> fps;
    };
    // Zero stands apart from the range, so 1 and 9 are refused while 0 and 10 pass. "060" is
    // refused although it would read as 60.
    const Case cases[] = {{"0", 0},  {"10", 10},   {"60", 60}, {"144", 144}, {"1000", 1000}, {"9", {}},
                          {"1", {}}, {"1001", {}}, {"-1", {}}, {"60.5", {}}, {"060", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const CliParse parse = parseCommandLine({"--fps", c.value});
        EXPECT_EQ(parse.ok(), c.fps.has_value()) << parse.error;
        if (c.fps)
            EXPECT_EQ(*parse.options.fps, *c.fps);
        else
            EXPECT_NE(parse.error.find("--fps wants"), std::string::npos) << parse.error;
    }
}

TEST(RenderScaleOption, TheCommandLineFixesTheScaleOverTheStoredResolution) {
    struct Case {
        // Whole percent, where the option takes a fraction: a stored 50 comes out as 0.5. An empty
        // optional leaves the key unset.
        std::optional<std::int64_t> stored;  // "RenderScale" in the store
        std::vector<std::string> args;
        double scale;  // the graphics settings' render scale after the options; 0 Auto
    };
    const Case cases[] = {
        {{}, {}, GraphicsSettings::kAutoRenderScale},
        {50, {}, 0.5},
        {75, {}, 0.75},
        {100, {}, 1.0},
        {33, {}, GraphicsSettings::kAutoRenderScale},  // not a choice the settings offer
        {50, {"--render-scale", "0.8"}, 0.8},
        {{}, {"--render-scale", "1.0"}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "stored only" : c.args.back());
        const CliParse parse = parseCommandLine(c.args);
        ASSERT_TRUE(parse.ok()) << parse.error;
        Engine engine;
        // Has to be stored before the options are applied, since that step settles the scale
        // checked below.
        if (c.stored) engine.store().setInt(keys::RenderScale, *c.stored);
        applyEngineOptions(engine, parse.options);
        EXPECT_DOUBLE_EQ(engine.service<GraphicsSettings>().renderScale(), c.scale);
        if (c.stored) {
            EXPECT_EQ(engine.store().getInt(keys::RenderScale), *c.stored) << "the store is left as it was";
        }
    }

    // --fps holds whatever rate the game's scenes then ask for.
    Engine engine;
    applyEngineOptions(engine, parseCommandLine({"--fps", "30"}).options);
    GraphicsSettings& graphics = engine.service<GraphicsSettings>();
    // Asks for 60 after the option set 30, and the option still wins.
    graphics.setTargetFrameRate(60);
    EXPECT_EQ(graphics.pacedFrameRate(), 30);
    // A new engine for each case, because the rate fixed on the first one would carry over.
    Engine unpaced;
    applyEngineOptions(unpaced, parseCommandLine({"--fps", "0"}).options);
    EXPECT_EQ(unpaced.service<GraphicsSettings>().pacedFrameRate(), 0);
    Engine plain;
    applyEngineOptions(plain, parseCommandLine({}).options);
    plain.service<GraphicsSettings>().setTargetFrameRate(45);
    EXPECT_EQ(plain.service<GraphicsSettings>().pacedFrameRate(), 45) << "without --fps the game's own target";
}
