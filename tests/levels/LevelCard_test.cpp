// The card at a level's start: what it says for the game's own levels, and the
// goal line a level file may hold.
#include "levels/LevelCard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "levels/DriftStuntLevelSet.h"
#include "levels/LevelLoader.h"
#include "levels/ParkingLevelSet.h"

namespace blinker {
namespace {

const std::filesystem::path OwnLevels = std::filesystem::path(BLINKER_SOURCE_DIR) / "assets" / "levels";

TEST(LevelCard, ShowsModeNumberFromOneNameAndGoalWithATimedLevelsClock) {
    const ParkingLevelSet parking = ParkingLevelSet::load(OwnLevels / "parking");
    const DriftStuntLevelSet drift = DriftStuntLevelSet::load(OwnLevels / "drift", DriftStuntMode::Drift);
    const DriftStuntLevelSet stunt = DriftStuntLevelSet::load(OwnLevels / "stunt", DriftStuntMode::Stunt);
    // Checked before the rows are built, because they take levels out of all three sets.
    ASSERT_TRUE(parking.ok() && drift.ok() && stunt.ok());
    struct Row {
        const LevelFile& level;
        int index;
        const char* title;
        const char* goal;
    };
    // The index counts from 0 and the title from 1, so `drift.level(4)` is "Drift 5". Its clock of
    // 65 seconds shows as 1:05. These texts repeat what the level files say, so renaming a level
    // means changing its row.
    const Row rows[] = {
        {parking.level(0), 0, "Parking 1 \u00B7 First turn", "Indicate right at the turn, then park in the marked bay"},
        // An untimed drift level: its goal alone.
        {drift.level(0), 0, "Drift 1 \u00B7 Handbrake loop", "Follow the arrows round the loop, drift for points"},
        // Timed: the clock from the file's `clock`, in minutes and seconds.
        {drift.level(4), 4, "Drift 5 \u00B7 Tight clock",
         "Reach the finish before the clock runs out \u2014 1:05 on the clock"},
        {drift.level(9), 9, "Drift 10 \u00B7 The final",
         "Every checkpoint gives 10 s: the last drift \u2014 0:10 on the clock"},
        {stunt.level(9), 9, "Stunt 10 \u00B7 The final", "Every trick at once: the last stunt track"},
    };
    for (const Row& row : rows) {
        const LevelCardText card = levelCardText(row.level, row.index);
        EXPECT_EQ(card.title, row.title);
        EXPECT_EQ(card.goal, row.goal);
    }
}

// Part seconds are cut off, not rounded: 59.9 gives 0:59. Minutes are not padded, so 600 gives
// 10:00, and a time below zero shows as 0:00.
TEST(LevelCard, ClockTextIsMinutesAndTwoDigitSeconds) {
    const std::pair<float, const char*> rows[] = {{90, "1:30"},   {65, "1:05"}, {10, "0:10"}, {59.9f, "0:59"},
                                                  {600, "10:00"}, {0, "0:00"},  {-3, "0:00"}};
    for (const auto& [seconds, text] : rows) EXPECT_EQ(clockText(seconds), text) << seconds;
}

TEST(LevelCard, AGoalIsOneShortLine) {
    // Puts a goal into an otherwise valid drift level and parses it. The goal is taken as JSON,
    // not as a string, so that a number can be tried too.
    const auto level = [](nlohmann::json goal) {
        nlohmann::json j = nlohmann::json::parse(R"({"format": 1, "kind": "level", "mode": "drift", "name": "t",
            "start": {"at": [0, 0]}, "route": [{"at": [0, 0], "speed": 20}, {"at": [0, 9], "speed": 20}]})");
        j["goal"] = goal;
        return LevelLoader::parse(j.dump(), "t.json");
    };
    EXPECT_TRUE(level("Follow the arrows").ok());
    // The limit is 60. This goal has 58 letters, a dot of 2 bytes and a dash of 3, which makes 60
    // characters but 63 bytes, so a count of bytes would refuse it.
    EXPECT_TRUE(level(std::string(GoalLength - 2, 'a') + "\u00B7\u2014").ok()) << "characters count, not bytes";
    // Each goal breaks a different rule, and the whole message is compared. The long one is a
    // single character over the limit, which pins the exact edge.
    const std::pair<nlohmann::json, const char*> faults[] = {
        {"", "t.json: goal: wanted a line saying what the level asks, got an empty text"},
        {"two\nlines", "t.json: goal: wanted one line, got a line break"},
        {std::string(GoalLength + 1, 'a'),
         "t.json: goal: wanted at most 60 characters (the card shows one line), got 61"},
        {42, "t.json: goal: wanted a text, got 42"},
    };
    for (const auto& [goal, error] : faults) {
        const LevelLoad load = level(goal);
        ASSERT_FALSE(load.ok()) << goal.dump();
        EXPECT_EQ(load.firstError(), error);
    }
}

}  // namespace
}  // namespace blinker
