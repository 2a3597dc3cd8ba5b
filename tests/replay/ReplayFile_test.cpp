// The replay file: what is written reads back the same, and a damaged or
// foreign file is refused with one line naming what was wanted, never a crash.
#include "replay/ReplayFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace blinker {
namespace {

ReplayRecord sampleRecord() {
    ReplayRecord r;
    r.source = "play parking:3";
    r.firstScene = 2;
    r.storeInts = {
        {"Cars", 1}, {"Coins", -5}, {"ParkingRuleLevels", 3}, {"Big", std::numeric_limits<std::int64_t>::min()}};
    r.storeFloats = {{"MusicVolume", 0.25f}, {"SoundVolume", 1.0f}};
    r.adsShown = false;
    r.systemMemoryMB = 4096;
    r.maxStepsPerFrame = 16;
    r.fixedStep = 0.02f;
    // Window frames (floats), an autoplay's doubles, repeats and a hitch.
    r.frames = {1.0 / 60.0, 1.0 / 60.0, 1.0 / 60.0, static_cast<float>(0.0171), 0.1, 0.0, 0.02, 0.02};
    // Held pedals, a steering hand that moves every step, the -0 the keys can give.
    r.inputs = {{},
                {},
                {0.5f, 1.0f, 0.0f, 0.0f},
                {0.5f, 1.0f, 0.0f, 0.0f},
                {0.51f, 1.0f, 0.0f, 0.0f},
                {-0.0f, 1.0f, 0.0f, 0.0f},
                {-1.0f, 0.0f, 1.0f, 1.0f},
                {}};
    r.calls = {{0, ReplayPhase::Input, 0, "MenuManager", 0, "ParkingRuleFollowLevels", 4, 4.0},
               {3, ReplayPhase::Step, 2, "GameManager", 1, "EngineStart", 0, 0.0},
               {3, ReplayPhase::Frame, 0, "SliderValuePass", 7, "Passing", 1, 0.625}};
    r.storeWrites = {{0, "UnlockParking", false, 3, 0.0f}, {5, "SoundVolume", true, 0, 0.5f}};
    r.outcome = "won";
    r.poseHash = 0xda5895d57122e4b6ull;
    r.gameTime = 50.84;
    return r;
}

TEST(ReplayFile, RoundTripsEveryFieldBitForBit) {
    const ReplayRecord empty;
    const ReplayRecord sample = sampleRecord();
    for (const ReplayRecord* record : {&empty, &sample}) {
        std::string error;
        const auto back = ReplayFile::decode(ReplayFile::encode(*record), error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, *record);
        // -0 keeps its sign: the car would steer the same, but the bits are what a replay promises.
        if (record == &sample) {
            EXPECT_TRUE(std::signbit(back->inputs[5].steer));
        }
    }
}

TEST(ReplayFile, IsSmallForHeldInputs) {
    ReplayRecord r;
    r.frames.assign(3000, 0.02);                      // a minute of autoplay frames
    r.inputs.assign(3000, {0.0f, 1.0f, 0.0f, 0.0f});  // full throttle all along
    EXPECT_LT(ReplayFile::encode(r).size(), 80u);
}

TEST(ReplayFile, EveryCutShortFileIsRefused) {
    const std::string bytes = ReplayFile::encode(sampleRecord());
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        std::string error;
        EXPECT_FALSE(ReplayFile::decode(std::string_view(bytes).substr(0, size), error)) << size;
        EXPECT_FALSE(error.empty()) << size;
    }
    std::string error;
    EXPECT_FALSE(ReplayFile::decode(bytes + "x", error));
    EXPECT_EQ(error, "1 stray bytes after the end of the replay");
}

TEST(ReplayFile, RefusesForeignFilesAndOtherVersions) {
    std::string bytes = ReplayFile::encode(sampleRecord());
    std::string error;
    EXPECT_FALSE(ReplayFile::decode("PNG\x89 not a replay", error));
    EXPECT_EQ(error, "not a Blinker replay (wanted a file starting \"BLINKRPL\")");
    bytes[ReplayFile::Magic.size()] = 2;
    EXPECT_FALSE(ReplayFile::decode(bytes, error));
    EXPECT_EQ(error, "replay version 2, wanted 1 (made by another build of the game)");
}

TEST(ReplayFile, RefusesValuesOutOfRange) {
    struct Case {
        const char* intent;
        void (*spoil)(ReplayRecord&);
        const char* error;  // the start of the message
    };
    const Case cases[] = {
        {"a scene the game has not", [](ReplayRecord& r) { r.firstScene = 9; }, "the first scene is 9, wanted 0 to 4"},
        {"no physics step", [](ReplayRecord& r) { r.fixedStep = 0.0f; }, "the physics step (s) is 0.000000, wanted"},
        {"a steer past full lock", [](ReplayRecord& r) { r.inputs[2].steer = 2.0f; }, "a steer input is 2.000000"},
        {"a NaN throttle", [](ReplayRecord& r) { r.inputs[6].throttle = std::numeric_limits<float>::quiet_NaN(); },
         "a throttle input is nan"},
        {"a negative frame time", [](ReplayRecord& r) { r.frames[1] = -0.5; }, "a frame time (s) is -0.5"},
        {"a call after the last frame", [](ReplayRecord& r) { r.calls[2].frame = 8; },
         "a call on frame 8, wanted one of the 8 frames"},
        {"calls out of order",
         [](ReplayRecord& r) {
             r.calls[1].frame = 0;
             r.calls[0].frame = 3;
         },
         "the calls are out of frame order"},
        {"a call with no method", [](ReplayRecord& r) { r.calls[0].method.clear(); }, "a call's method is empty"},
        {"an outcome the game has not", [](ReplayRecord& r) { r.outcome = "maybe"; }, "the outcome is \"maybe\""},
        {"a store write after the end", [](ReplayRecord& r) { r.storeWrites[1].frame = 99; },
         "a store write before frame 99"},
        {"a name too long to be one", [](ReplayRecord& r) { r.source.assign(500, 'x'); },
         "the source is 500, wanted 0 to 200"},
    };
    for (const Case& c : cases) {
        ReplayRecord r = sampleRecord();
        c.spoil(r);
        std::string error;
        EXPECT_FALSE(ReplayFile::decode(ReplayFile::encode(r), error)) << c.intent;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.intent << ": " << error;
    }
}

TEST(ReplayFile, ReadNamesTheFileInItsError) {
    const auto dir = std::filesystem::temp_directory_path() / ("blinker-replay-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "run.replay";
    std::string error;
    ASSERT_TRUE(ReplayFile::write(file, sampleRecord(), error)) << error;
    const auto back = ReplayFile::read(file, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, sampleRecord());

    std::ofstream(file, std::ios::binary | std::ios::trunc) << "BLINKRPL";
    EXPECT_FALSE(ReplayFile::read(file, error));
    EXPECT_EQ(error, file.string() + ": the file is cut short in the version");
    EXPECT_FALSE(ReplayFile::read(dir / "missing.replay", error));
    EXPECT_EQ(error, (dir / "missing.replay").string() + ": cannot open the replay");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace blinker
