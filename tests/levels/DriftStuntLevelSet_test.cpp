// The drift and stunt level sets: the game's own files meet scene 3's needs,
// and each need a level maker can miss gives one error naming file and field.
#include "levels/DriftStuntLevelSet.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "levels/LevelLoader.h"

namespace blinker {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// The game's own level files. The tests here load them in place or work on a copy, and never write
// to this folder.
const fs::path OwnLevels = fs::path(BLINKER_SOURCE_DIR) / "assets" / "levels";

TEST(DriftStuntLevelSet, TheGameOwnFilesHaveNoFault) {
    for (DriftStuntMode mode : {DriftStuntMode::Drift, DriftStuntMode::Stunt}) {
        // The mode's name is also the name of its folder under the levels folder, so one loop
        // serves both modes.
        const DriftStuntLevelSet set = DriftStuntLevelSet::load(OwnLevels / DriftStuntLevelSet::modeName(mode), mode);
        // Each error becomes a failure of its own, so one run lists them all instead of stopping
        // at the first.
        for (const std::string& e : set.errors()) ADD_FAILURE() << e;
    }
}

TEST(DriftStuntLevelSet, TheModesOwnFieldsAreCheckedLikeEveryOther) {
    // A small stunt level that uses each field the cases spoil. The two ramps cover both ways of
    // writing a place: two numbers for x and z, or three with the height in the middle, here -0.5.
    const Json valid = Json::parse(R"({
      "format": 1, "kind": "level", "mode": "stunt", "name": "t", "start": { "at": [0, 0] },
      "ramps": [ { "at": [0, 40], "size": [8, 1.6, 10] }, { "at": [0, -0.5, 60], "roll": -12, "size": [8, 2, 10] } ],
      "arrows": [ { "at": [0, 20], "yaw": 0 } ], "streetLights": [ { "at": [6, 20] } ], "clock": 90,
      "markers": [ { "name": "Return9", "at": [0, 30] } ],
      "route": [ { "at": [0, 0], "speed": 60 }, { "at": [0, 40], "speed": 200, "boost": true, "drift": false } ]
    })");
    // The unspoilt level has to load first. Otherwise a case below could fail on a fault that it
    // did not make itself.
    ASSERT_TRUE(LevelLoader::parse(valid.dump(), "t.json").ok())
        << LevelLoader::parse(valid.dump(), "t.json").firstError();
    struct Case {
        const char* intent;
        std::function<void(Json&)> spoil;
        // Compared only as the start of the first error, so a row may leave out the tail of a long
        // message.
        std::string error;
    };
    // Each row makes one fault, and the indices in the messages count from 0: `route[1]` is the
    // second waypoint. The marker row stops after the unknown name, so a new marker name in the
    // loader's list does not break it.
    const Case cases[] = {
        {"a flat ramp", [](Json& j) { j["ramps"][0]["size"] = Json::parse("[8, 0, 10]"); },
         "t.json: ramps[0].size: wanted a list of 3 numbers above 0 and at most 5000, got [8,0,10]"},
        {"a ramp rolled past the side it can stand on", [](Json& j) { j["ramps"][0]["roll"] = 75; },
         "t.json: ramps[0].roll: wanted a number from -60 to 60, got 75"},
        {"a roll in words", [](Json& j) { j["ramps"][0]["roll"] = "left"; },
         "t.json: ramps[0].roll: wanted a number from -60 to 60, got \"left\""},
        {"an arrow with no place", [](Json& j) { j["arrows"][0].erase("at"); },
         "t.json: arrows[0].at: missing; wanted a point [x, z] or [x, y, z] (m)"},
        {"a clock in words", [](Json& j) { j["clock"] = "ninety"; },
         "t.json: clock: wanted a number from 1 to 600, got \"ninety\""},
        {"a marker of another mode", [](Json& j) { j["markers"][0]["name"] = "TrafficPos"; },
         "t.json: markers[0].name: unknown marker name \"TrafficPos\""},
        {"a boost that is not a flag", [](Json& j) { j["route"][1]["boost"] = 1; },
         "t.json: route[1].boost: wanted true or false, got 1"},
        {"a typo in a street light", [](Json& j) { j["streetLights"][0]["yaww"] = 3; },
         "t.json: streetLights[0].yaww: unknown field; wanted one of \"at\" or \"yaw\""},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, as `spoil` changes its argument and the next case must start
        // from a valid level.
        Json json = valid;
        c.spoil(json);
        const LevelLoad load = LevelLoader::parse(json.dump(), "t.json");
        EXPECT_FALSE(load.ok()) << c.intent;
        EXPECT_EQ(load.firstError().substr(0, c.error.size()), c.error) << c.intent;
    }
}

TEST(DriftStuntLevelSet, TheReturnTableSaysWhichMarkersAndCheckpointsEachStuntLevelNeeds) {
    struct Row {
        int level;
        std::vector<int> markers;
        int checkpoints;
    };
    // Markers and checkpoints are separate counts that cannot be worked out from each other: level
    // 4 has five markers and five checkpoints, level 9 has four markers and five checkpoints, and
    // level 5 has one marker but two checkpoints.
    const Row rows[] = {{0, {}, 0},   {3, {}, 0},   {4, {0, 1, 2, 3, 4}, 5}, {5, {9}, 2}, {6, {10}, 2},
                        {7, {11}, 2}, {8, {12}, 2}, {9, {5, 6, 7, 8}, 5}};
    for (const Row& row : rows) {
        EXPECT_EQ(DriftStuntLevelSet::returnMarkersOf(row.level), row.markers) << row.level;
        EXPECT_EQ(DriftStuntLevelSet::stuntCheckpointsOf(row.level), row.checkpoints) << row.level;
    }
}

TEST(DriftStuntLevelSet, EachMissedNeedNamesTheFileAndField) {
    struct Case {
        const char* intent;
        DriftStuntMode mode;
        const char* file;
        std::function<void(Json&)> spoil;
        std::string error;  // after the file's path
    };
    // Makes a `spoil` function that drops every volume with the given tag. It builds a new list of
    // the others, so nothing is erased from the list while it is being walked.
    auto without = [](const char* tag) {
        return [tag](Json& j) {
            Json kept = Json::array();
            for (const Json& v : j["volumes"])
                if (v["tag"] != tag) kept.push_back(v);
            j["volumes"] = kept;
        };
    };
    // Each row spoils one of the game's own files, so the numbers in the messages depend on those
    // files and on the level tables. Level 2, for example, shows arrows 8 to 12, which is 5, and
    // taking one away leaves 4. Changing a level's clock or arrows means changing its row here
    // too.
    const Case cases[] = {
        {"an arrow short", DriftStuntMode::Drift, "02.json", [](Json& j) { j["arrows"].erase(0); },
         "arrows: level 2 shows arrows 8-12: wanted 5 arrows, got 4"},
        {"no checkpoints", DriftStuntMode::Drift, "00.json", without("CheckPoint"),
         "volumes: level 0 wants one \"CheckPoint\" volume per arrow (4), got 0"},
        {"no parking finish", DriftStuntMode::Drift, "01.json", without("CarPark"),
         "volumes: level 1 needs a \"CarPark\" volume: the parking finish"},
        {"the wrong clock", DriftStuntMode::Drift, "04.json", [](Json& j) { j["clock"] = 60; },
         "clock: level 4 is timed: wanted 65, got 60"},
        {"a clock on an untimed level", DriftStuntMode::Drift, "05.json", [](Json& j) { j["clock"] = 60; },
         "clock: level 5 has no countdown: wanted no clock"},
        {"no plane path at the airport", DriftStuntMode::Drift, "08.json",
         [](Json& j) {
             // Only the one path goes; the others stay, so no other need of the level is missed.
             Json kept = Json::array();
             for (const Json& p : j["paths"])
                 if (p["name"] != "Plane2") kept.push_back(p);
             j["paths"] = kept;
         },
         "paths: level 8 needs a \"Plane2\" path: an airport plane's take-off"},
        {"a plane off the airport", DriftStuntMode::Drift, "05.json",
         [](Json& j) { j["paths"].push_back(Json::parse(R"({"name": "Plane1", "points": [[0, 0], [0, 300, 900]]})")); },
         "paths: level 5 has planes: only levels 7, 8 and 9 start them"},
        {"a missing finish mark", DriftStuntMode::Stunt, "03.json",
         [](Json& j) { j["markers"].erase(j["markers"].size() - 1); },
         "markers: needs a \"TargetCar6\" marker: car 5's finish mark"},
        {"a missing return marker", DriftStuntMode::Stunt, "06.json",
         [](Json& j) {
             // The marker is renamed, not removed. `Return9` is a name that the loader knows in
             // stunt levels, so the fault can only come from the check of what level 6 needs.
             for (Json& m : j["markers"])
                 if (m["name"] == "Return10") m["name"] = "Return9";
         },
         "markers: level 6 needs a \"Return10\" marker: a checkpoint return leads there"},
        {"too few checkpoints", DriftStuntMode::Stunt, "04.json", without("CHeckpointsPass"),
         "volumes: level 4 wants at least 5 \"CHeckpointsPass\" volumes, got 0"},
        {"no finish", DriftStuntMode::Stunt, "00.json", without("FinalPoint"),
         "volumes: level 0 needs a \"FinalPoint\" volume: its finish"},
        {"no goal for the start card", DriftStuntMode::Drift, "03.json", [](Json& j) { j.erase("goal"); },
         "goal: missing; wanted one line saying what the level asks, for its card"},
        {"no name for the start card", DriftStuntMode::Stunt, "07.json", [](Json& j) { j.erase("name"); },
         "name: missing; wanted the level's name for its card"},
    };
    // The process id keeps two test runs on one machine out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("blinker-drift-stunt-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        // Adds the case's intent to any failure in this pass of the loop, the ASSERT included.
        SCOPED_TRACE(c.intent);
        // Cases differ in mode and in the file they spoil, so each starts from an empty folder;
        // leftovers would add faults of an earlier case. Removing a folder that is not there is no
        // error.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(OwnLevels / DriftStuntLevelSet::modeName(c.mode), dir);
        Json spoilt = Json::parse(std::ifstream(dir / c.file));
        c.spoil(spoilt);
        // The stream is a temporary that closes at the end of this statement, so the whole file is
        // on disk before the set is loaded.
        std::ofstream(dir / c.file) << spoilt.dump(1);
        const DriftStuntLevelSet set = DriftStuntLevelSet::load(dir, c.mode);
        // Must come before `front()`, which may not be called on an empty list.
        ASSERT_FALSE(set.ok());
        // Here the whole message has to match, with the path of the spoilt copy in front.
        EXPECT_EQ(set.errors().front(), (dir / c.file).string() + ": " + c.error);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace blinker
