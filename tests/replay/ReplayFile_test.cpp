// The replay file: what is written reads back the same, and a damaged or
// foreign file is refused with one line naming what was wanted, never a crash.
#include "replay/ReplayFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace blinker {
namespace {

// Builds the record that most tests start from. Its parts agree with each other: 8 frame times, 8
// inputs, and events placed on frames 0 to 7 in rising order. It decodes as it stands, so a test
// can spoil one field and know that the refusal comes from that field. Tests index into it
// (inputs[5], calls[2], storeWrites[1], sceneLoads[0]), so moving or dropping an entry changes
// what they check.
ReplayRecord sampleRecord() {
    ReplayRecord r;
    r.source = "play parking:3";
    r.firstScene = 2;
    // Holds a negative number and the smallest 64-bit one, where a mistake in sign or width would
    // show. The number of entries matters too: RefusesValuesOutOfRange adds 1001 to these four.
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
    // Two calls may share a frame, as the last two do on frame 3, but the frame numbers must not
    // go backwards.
    r.calls = {{0, ReplayPhase::Input, 0, "MenuManager", 0, "ParkingRuleFollowLevels", 4, 4.0},
               {3, ReplayPhase::Step, 2, "GameManager", 1, "EngineStart", 0, 0.0},
               {3, ReplayPhase::Frame, 0, "SliderValuePass", 7, "Passing", 1, 0.625}};
    r.storeWrites = {{0, "UnlockParking", false, 3, 0.0f}, {5, "SoundVolume", true, 0, 0.5f}};
    r.sceneLoads = {{6, 1}};
    r.outcome = "won";
    r.poseHash = 0xda5895d57122e4b6ull;
    r.gameTime = 50.84;
    return r;
}

TEST(ReplayFile, RoundTripsEveryFieldBitForBit) {
    const ReplayRecord empty;
    const ReplayRecord sample = sampleRecord();
    // A default record has to pass the decoder's range checks as well, not only a filled one.
    for (const ReplayRecord* record : {&empty, &sample}) {
        std::string error;
        const auto back = ReplayFile::decode(ReplayFile::encode(*record), error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, *record);
        // -0 keeps its sign: the car would steer the same, but the bits are what a replay promises.
        if (record == &sample) {
            // Floating-point comparison holds -0 equal to 0, so comparing values alone cannot show
            // a lost sign. inputs[5] is the entry with the -0 steer.
            EXPECT_TRUE(std::signbit(back->inputs[5].steer));
        }
    }
}

TEST(ReplayFile, IsSmallForHeldInputs) {
    ReplayRecord r;
    r.frames.assign(3000, 0.02);                      // a minute of autoplay frames
    r.inputs.assign(3000, {0.0f, 1.0f, 0.0f, 0.0f});  // full throttle all along
    // As plain doubles the frame times alone would take 24,000 bytes, and even one byte a frame
    // would take 3000. The bound can only be met if equal neighbours are stored as one run.
    EXPECT_LT(ReplayFile::encode(r).size(), 80u);
}

TEST(ReplayFile, EveryCutShortFileIsRefused) {
    const std::string bytes = ReplayFile::encode(sampleRecord());
    // Tries each shorter prefix, from the empty one up to one byte less than the whole. None may
    // decode, so no field at the end can be treated as optional.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        std::string error;
        EXPECT_FALSE(ReplayFile::decode(std::string_view(bytes).substr(0, size), error)) << size;
        EXPECT_FALSE(error.empty()) << size;
    }
    std::string error;
    // The decoder has to account for the whole input, not stop as soon as it has a record.
    EXPECT_FALSE(ReplayFile::decode(bytes + "x", error));
    EXPECT_EQ(error, "1 stray bytes after the end of the replay");
}

TEST(ReplayFile, RefusesForeignFilesAndOtherVersions) {
    std::string bytes = ReplayFile::encode(sampleRecord());
    std::string error;
    EXPECT_FALSE(ReplayFile::decode("PNG\x89 not a replay", error));
    EXPECT_EQ(error, "not a Blinker replay (wanted a file starting \"BLINKRPL\")");
    // The version is the single byte right after the magic. The rest of the bytes stay as encoded,
    // so the version alone causes the refusal.
    bytes[ReplayFile::Magic.size()] = 3;
    EXPECT_FALSE(ReplayFile::decode(bytes, error));
    EXPECT_EQ(error, "replay version 3, wanted 1 to 2 (made by another build of the game)");
}

TEST(ReplayFile, ReadsAVersionOneFileAsOneWithNoSceneLoads) {
    ReplayRecord r = sampleRecord();
    // A version 1 file cannot carry scene loads, so the record must have none for the comparison
    // at the end to hold. It also makes their count a zero, which takes one byte.
    r.sceneLoads.clear();
    // The count is found from the end: 8 bytes of game time, 8 of pose hash, 1 + 3 for the outcome
    // "won" and its length, then the count itself, 21 bytes back.
    std::string bytes = ReplayFile::encode(r);
    // Version 1 had no scene loads: no count of them before the end (outcome, pose hash, game time).
    const std::size_t count = bytes.size() - 8 - 8 - (1 + r.outcome.size()) - 1;
    // Stops the test if the layout has moved. Otherwise the erase would take out some other byte
    // and the failure would point to the wrong cause.
    ASSERT_EQ(bytes[count], '\0');
    bytes.erase(count, 1);
    bytes[ReplayFile::Magic.size()] = 1;
    std::string error;
    const std::optional<ReplayRecord> read = ReplayFile::decode(bytes, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, r);
}

TEST(ReplayFile, RefusesValuesOutOfRange) {
    // One way to spoil a record. The lambdas capture nothing, so they convert to plain function
    // pointers. Encoding writes the bad value as it is given; the refusal is the decoder's work.
    struct Case {
        const char* intent;
        void (*spoil)(ReplayRecord&);
        const char* error;  // the start of the message
    };
    // The limits follow from the sample. Its 8 frames are numbered 0 to 7, so frame 8 is the first
    // one too far. They add up to about 0.2071 s, or 10.4 steps of 0.02 s, which the message
    // counts as 11; times 4 cars that is 44. Six hours are 21,600 s, passed by one frame at
    // 216,001 frames of 0.1 s, and at 240 frames a second they make 5,184,000 frames.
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
             // The calls now lie on frames 3, 0 and 3. Each is in range by itself, so only their
             // order can be refused.
             r.calls[1].frame = 0;
             r.calls[0].frame = 3;
         },
         "the calls are out of frame order"},
        {"a call with no method", [](ReplayRecord& r) { r.calls[0].method.clear(); }, "a call's method is empty"},
        {"an outcome the game has not", [](ReplayRecord& r) { r.outcome = "maybe"; }, "the outcome is \"maybe\""},
        {"a store write after the end", [](ReplayRecord& r) { r.storeWrites[1].frame = 99; },
         "a store write before frame 99"},
        {"a scene load after the end", [](ReplayRecord& r) { r.sceneLoads[0].frame = 8; },
         "a scene load before frame 8, wanted one of the 8 frames"},
        {"a scene the game has not to load", [](ReplayRecord& r) { r.sceneLoads[0].scene = 7; },
         "a scene load's scene is 7, wanted 0 to 4"},
        {"scene loads out of order",
         [](ReplayRecord& r) {
             // The second load steps back from frame 5 to frame 2; the message counts loads from 0
             // and calls it load 1.
             r.sceneLoads = {{5, 1}, {2, 2}};
         },
         "the scene loads are out of frame order at load 1"},
        {"a name too long to be one", [](ReplayRecord& r) { r.source.assign(500, 'x'); },
         "the source is 500, wanted 0 to 200"},
        // What no run of the game comes near: each would take minutes or gigabytes to play.
        {"an hour-long frame", [](ReplayRecord& r) { r.frames[4] = 3600.0; },
         "a frame time (s) is 3600.000000, wanted a number from 0.000000 to 1.000000"},
        {"a frame of more physics steps than a frame takes", [](ReplayRecord& r) { r.fixedStep = 0.001f; },
         "a frame of 0.1 s takes 100 physics steps of 0.001 s, wanted at most 64"},
        {"a physics step cap of a thousand", [](ReplayRecord& r) { r.maxStepsPerFrame = 1000; },
         "the physics step cap is 1000, wanted 0 to 64"},
        {"a call past the steps of a frame", [](ReplayRecord& r) { r.calls[1].step = 100; },
         "a call's step is 100, wanted 0 to 64"},
        {"more game time than six hours", [](ReplayRecord& r) { r.frames.assign(216'001, 0.1); },
         "the frames take more than 21600 s of game time"},
        {"more frames than six hours at 240 a second",
         [](ReplayRecord& r) { r.frames.assign(ReplayFile::MostFrames + 1, 0.0); },
         "a frame time run of 5184001 frames, wanted 1 to 5184000 (at most 5184000 in all)"},
        {"more car inputs than the frames have steps", [](ReplayRecord& r) { r.inputs.assign(100, {}); },
         "a car input entry of 100 steps, wanted 1 to 44 (at most 4 cars for each of the 11 physics steps the frames "
         "can take)"},
        {"a game time of years", [](ReplayRecord& r) { r.gameTime = 1e8; },
         "the game time (s) is 100000000.000000, wanted"},
        {"a store of more entries than the game has keys",
         [](ReplayRecord& r) {
             for (int i = 0; i < 1001; ++i) r.storeInts.emplace_back("Key" + std::to_string(i), i);
         },
         "the store's integer count is 1005, wanted 0 to 1000"},
    };
    for (const Case& c : cases) {
        ReplayRecord r = sampleRecord();
        c.spoil(r);
        std::string error;
        EXPECT_FALSE(ReplayFile::decode(ReplayFile::encode(r), error)) << c.intent;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test, and 0 means the message begins as wanted.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.intent << ": " << error;
    }
}

/// A replay laid out by hand (see ReplayFile.cpp): one run of `frames` frames of
/// `frameTime` s and one car input entry held for `steps` steps, claims no small
/// record could make without holding them.
std::string handMade(std::uint64_t frames, float frameTime, std::uint64_t steps) {
    std::string b(ReplayFile::Magic);
    auto varint = [&b](std::uint64_t v) {
        // Seven bits go in each byte, lowest first, with the top bit set on each byte but the
        // last: 8192 becomes 0x80, 0x40. The cast keeps the low eight bits, so v needs no mask.
        for (; v >= 0x80; v >>= 7) b.push_back(static_cast<char>(v | 0x80));
        b.push_back(static_cast<char>(v));
    };
    // The type of the argument sets how many bytes are written: 0.02f gives four and 0.0 gives
    // eight. Changing a literal's type would shift all that follows it.
    auto raw = [&b](const auto& value) {  // little-endian, as the machines the game runs on
        b.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    b.push_back(static_cast<char>(ReplayFile::Version));
    varint(0);       // no source text
    varint(2);       // the first scene
    varint(0);       // no store integers
    varint(0);       // nor floats
    b.push_back(1);  // adverts shown
    varint(8192);    // device memory
    varint(0);       // no step cap
    raw(0.02f);      // the physics step
    varint(1);       // one run of frames
    // The run length sits above a flag bit, set here beside a time written as a four-byte float.
    // Three frames are written as 7.
    varint(frames << 1 | 1);
    raw(frameTime);
    varint(1);  // one car input entry, no channel changed
    // The low four bits stand for the input channels and the step count sits above them: 15 steps
    // give 240. With the bits clear, no values follow.
    varint(steps << 4);
    varint(0);  // no calls
    varint(0);  // no store writes
    varint(0);  // no scene loads
    // Must equal the length of the text appended next, or the hash and the game time would be read
    // from the wrong place.
    varint(10);
    b += "unfinished";
    raw(std::uint64_t{0});  // the pose hash
    raw(0.0);               // the game time
    return b;
}

TEST(ReplayFile, AFewBytesCannotClaimAHugeRun) {
    struct Case {
        const char* intent;
        std::string bytes;
        const char* error;
    };
    // The sizes claimed are the only thing wrong with these files. One frame of 0.1 s holds 5
    // steps of 0.02 s, counted as 6, so 4 cars give the limit of 24. A week is 604,800 s, which at
    // 60 frames a second makes 36,288,000 frames.
    const Case cases[] = {
        {"one input held for 241,917,665 steps", handMade(1, 0.1f, 241'917'665),
         "a car input entry of 241917665 steps, wanted 1 to 24 (at most 4 cars for each of the 6 physics steps the "
         "frames can take)"},
        {"a week of frames", handMade(36'288'000, 1.0f / 60, 1),
         "a frame time run of 36288000 frames, wanted 1 to 5184000 (at most 5184000 in all)"},
        {"ten frames of an hour each", handMade(10, 3600.0f, 1),
         "a frame time (s) is 3600.000000, wanted a number from 0.000000 to 1.000000"},
    };
    std::string error;
    // Three frames of 0.1 s hold 15 steps of 0.02 s, so this one must decode. If handMade no
    // longer matched the real layout, the refusals below could come for the wrong reason.
    ASSERT_TRUE(ReplayFile::decode(handMade(3, 0.1f, 15), error)) << "the layout is wrong: " << error;
    for (const Case& c : cases) {
        EXPECT_LT(c.bytes.size(), 80u);
        EXPECT_FALSE(ReplayFile::decode(c.bytes, error)) << c.intent;
        EXPECT_EQ(error, c.error) << c.intent;
    }
}

TEST(ReplayFile, ReadNamesTheFileInItsError) {
    // The process number keeps test processes that run at the same time out of each other's
    // folder.
    const auto dir = std::filesystem::temp_directory_path() / ("blinker-replay-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "run.replay";
    std::string error;
    ASSERT_TRUE(ReplayFile::write(file, sampleRecord(), error)) << error;
    const auto back = ReplayFile::read(file, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, sampleRecord());

    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // read opens the file. They are the magic alone, which leaves the version as the first thing
    // lacking.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "BLINKRPL";
    EXPECT_FALSE(ReplayFile::read(file, error));
    EXPECT_EQ(error, file.string() + ": the file is cut short in the version");
    EXPECT_FALSE(ReplayFile::read(dir / "missing.replay", error));
    EXPECT_EQ(error, (dir / "missing.replay").string() + ": cannot open the replay");
    std::filesystem::remove_all(dir);
}

TEST(ReplayFile, WriteReplacesOnlyARegularFile) {
    namespace fs = std::filesystem;
    const auto dir = fs::temp_directory_path() / ("blinker-replay-write-" + std::to_string(::getpid()));
    // A folder left over from an earlier process with the same number would make mkfifo fail on a
    // path that exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string error;
    ASSERT_TRUE(ReplayFile::write(dir / "old.replay", ReplayRecord{}, error)) << error;
    EXPECT_TRUE(ReplayFile::write(dir / "old.replay", sampleRecord(), error)) << error;  // a file is replaced
    // What turned into a FIFO while the run played is left as it is.
    ASSERT_EQ(::mkfifo((dir / "run.replay").c_str(), 0600), 0);
    // A plain open of a FIFO for writing waits until something reads from it, and nothing does
    // here, so a write that did not check the type would hang instead of failing.
    EXPECT_FALSE(ReplayFile::write(dir / "run.replay", sampleRecord(), error));
    EXPECT_EQ(error,
              (dir / "run.replay").string() + ": cannot write the replay there (wanted a regular file or a new path)");
    EXPECT_EQ(fs::symlink_status(dir / "run.replay").type(), fs::file_type::fifo);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace blinker
