// Scene 4, the test ground: it builds cleanly for every car and preset, and a
// car on it drives and stops.
#include "scenes/TestGround.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Cli.h"
#include "app/ScenarioRunner.h"
#include "cars/CarCatalogue.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarLook.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleSettings.h"
#include "scenes/Scenes.h"
#include "state/SceneNumbers.h"

using namespace blinker;

// Each case gets a fresh Engine, so no scene or service state carries over from one car to the
// next. An ASSERT that fails ends the whole test, so the remaining cars are not tried.
TEST(TestGround, EveryCarAndPresetBuildsCleanlyWithThePlayerDrivingAndTheCameraOnIt) {
    struct Case {
        int car, preset;
        const char* name;
    };
    // Between them the rows use every preset from 0 to 4, with 4 appearing twice. The name only
    // labels a failed mass check.
    const Case cases[] = {{0, 4, "City Hatch"}, {1, 0, "Saloon"}, {2, 1, "Sports Coupe"},
                          {3, 2, "Muscle"},     {4, 3, "SUV"},    {5, 4, "Pickup"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.car);
        Log::get().setEcho(false);
        // Discards lines logged earlier, so the scan further down judges this case alone.
        Log::get().take();
        Engine engine;
        engine.service<AudioSystem>().setHeadless(true);
        // Car and preset go into the service before loadNow, because the scene is built during
        // that call and the checks below expect it to reflect them.
        engine.service<TestDriveChoice>().car = c.car;
        engine.service<TestDriveChoice>().preset = c.preset;
        registerGameScenes(engine.scenes());
        ASSERT_TRUE(engine.scenes().loadNow(TestGroundSceneNumber));
        // One simulated second (60 frames of 1/60 s) lets the car settle before its height and
        // tilt are measured.
        for (int i = 0; i < 60; ++i) engine.frame(1.0f / 60.0f);
        Scene& scene = *engine.scenes().current();
        // The streamed front() is evaluated only when the check fails, which means the list has at
        // least one entry, so an empty list is never read.
        EXPECT_TRUE(scene.buildErrors().empty()) << scene.buildErrors().front();
        for (const std::string& line : Log::get().take()) {
            EXPECT_EQ(line.find("set-up fault"), std::string::npos) << line;
            EXPECT_EQ(line.find("error"), std::string::npos) << line;
        }
        Log::get().setEcho(true);

        GameObject* player = scene.findWithTag("Player");
        ASSERT_NE(player, nullptr);
        auto* car = player->getComponent<CarController>();
        ASSERT_NE(car, nullptr);
        EXPECT_TRUE(car->engineRunning());
        EXPECT_EQ(engine.service<VehicleSettings>().presetIndex(), c.preset);
        // The expected mass is read afresh from the catalogue file, so editing a car there needs
        // no change here. The comparison is exact, so a preset that altered the mass would fail
        // it.
        EXPECT_EQ(car->settings().mass, CarCatalogue::load(CarCatalogue::defaultFile()).car(c.car)->settings.mass)
            << c.name;
        EXPECT_NE(player->getComponent<CarLookUpdater>(), nullptr);
        // It rests on the lot, upright.
        EXPECT_NEAR(player->transform().up().y, 1.0f, 0.01f);
        EXPECT_LT(std::fabs(player->transform().position().y), 0.3f);

        GameObject* rig = scene.find("DrvCamera");
        ASSERT_NE(rig, nullptr);
        ASSERT_NE(rig->getComponent<FollowCamera>(), nullptr);
        EXPECT_EQ(rig->getComponent<FollowCamera>()->target.get(), player);
        GameObject* lens = scene.find("DrvCameraMain");
        ASSERT_NE(lens, nullptr);
        EXPECT_NE(lens->getComponent<Camera>(), nullptr);
    }
}

TEST(TestGround, ACarOnItPicksUpSpeedAndBrakesToAStop) {
    Log::get().setEcho(false);
    std::ostringstream out, err;
    ScenarioRunner runner(setUpScenarioEngine, out, err);
    const ScenarioReport report = runner.runFile(BLINKER_SOURCE_DIR "/tests/scenarios/testground_drive.json");
    // The log is shared by the whole process, so it is emptied and its echo restored before any
    // check runs.
    Log::get().take();
    Log::get().setEcho(true);
    EXPECT_FALSE(report.malformed) << err.str();
    EXPECT_EQ(report.failed, 0) << out.str() << err.str();
    // Without this, a scenario that checked nothing would also report zero failures.
    EXPECT_GT(report.passed, 0);

    std::vector<double> speeds;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("{")) continue;
        // Passing false turns off exceptions: a line that is not valid JSON gives a discarded
        // value, which is_object() then rejects.
        const auto json = nlohmann::json::parse(line, nullptr, false);
        if (json.is_object() && json.contains("car.speed") && json["car.speed"].is_number())
            speeds.push_back(json["car.speed"].get<double>());
    }
    // The indexes below rely on exactly four speed samples in scenario order. Adding or removing
    // one in the scenario file means revising them.
    ASSERT_EQ(speeds.size(), 4u) << out.str();
    EXPECT_LT(speeds[0], 1.0) << "standing still at the start";
    EXPECT_GT(speeds[1], 30.0) << "three seconds of full throttle";
    // Measured against the top speed reached: after 40, for example, the car must be below 25.
    EXPECT_LT(speeds[2], speeds[1] - 15.0) << "the brakes bite";
    EXPECT_LT(speeds[3], 1.0) << "the handbrake holds it at a stop";
}

TEST(TestGround, TheCommandLineChoosesTheCarAndPreset) {
    struct Case {
        std::vector<std::string> args;
        bool testdrive;
        int car, preset;
    };
    // The rows cover both the "--car 3" and "--car=5" forms, flags in either order, and the
    // defaults of car 0 and preset 4 when nothing is given.
    const Case cases[] = {
        {{"--testdrive"}, true, 0, 4},
        {{"--testdrive", "--car", "3", "--preset", "1"}, true, 3, 1},
        {{"--car=5", "--testdrive", "--preset=0"}, true, 5, 0},
        {{"--headless"}, false, 0, 4},
    };
    for (const Case& c : cases) {
        const CliParse parse = parseCommandLine(c.args);
        ASSERT_TRUE(parse.ok()) << parse.error;
        EXPECT_EQ(parse.options.testdrive, c.testdrive);
        EXPECT_EQ(parse.options.car, c.car);
        EXPECT_EQ(parse.options.preset, c.preset);
    }
}

TEST(TestGround, TheRampStraightAheadLiftsTheCarOverItAndTheConesStandUpright) {
    Log::get().setEcho(false);
    Engine engine;
    engine.service<AudioSystem>().setHeadless(true);
    registerGameScenes(engine.scenes());
    ASSERT_TRUE(engine.scenes().loadNow(TestGroundSceneNumber));
    Scene& scene = *engine.scenes().current();
    GameObject* player = scene.findWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto* car = player->getComponent<CarController>();
    // 50 frames of 0.02 s give the car and cones one second to come to rest.
    for (int i = 0; i < 50; ++i) engine.frame(0.02f);
    // Cones at rest stay upright on the lot.
    for (const auto& o : scene.objects())
        if (o->name() == "Cone") {
            // A tolerance of 0.01 on the up vector allows a lean of about 8 degrees.
            EXPECT_NEAR(o->transform().up().y, 1.0f, 0.01f);
        }
    // Set once and held for the whole 300-frame run, six seconds, with no steering, so the ramp
    // has to lie straight ahead of the starting position.
    car->holdInput(InputChannel::Throttle, 1.0f);
    float highest = 0.0f;
    for (int i = 0; i < 300; ++i) {
        engine.frame(0.02f);
        // Keeps the peak, since the car may be back on the ground by the last frame.
        highest = std::max(highest, player->transform().position().y);
    }
    Log::get().take();
    Log::get().setEcho(true);
    EXPECT_GT(highest, 0.9f) << "up the ramp";
    // Height alone would pass for a car stuck on the ramp; the distance shows that it carried on
    // past.
    EXPECT_GT(player->transform().position().z, 30.0f) << "and over it";
}
