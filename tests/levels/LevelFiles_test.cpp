// Level files: each fault a level maker can make gives one error naming the
// file, the field and what was wanted; the game's own files have none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/App.h"
#include "levels/LevelChecker.h"
#include "levels/LevelLoader.h"
#include "levels/ParkingLevelSet.h"

namespace blinker {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

const fs::path OwnLevels = fs::path(BLINKER_SOURCE_DIR) / "assets" / "levels";

Json validLevel() {
    return Json::parse(R"({
      "format": 1, "kind": "level", "mode": "parking", "town": "Track1", "name": "t",
      "start": { "at": [0, 0], "yaw": 0 },
      "roads": [ { "points": [[0, 0], [0, 50]] } ],
      "props": [ { "kind": "tree", "at": [5, 5] } ],
      "volumes": [ { "tag": "Notification", "at": [0, 5], "size": [8, 3, 4] },
                   { "tag": "Stop", "at": [0, 9], "size": [8, 3, 4] },
                   { "tag": "ZebraPass", "at": [0, 12], "size": [8, 3, 4] },
                   { "tag": "FinalPoint", "at": [0, 40], "size": [1, 2, 1] } ],
      "paths": [ { "name": "Pedestrian", "points": [[-5, 20], [5, 20]] } ],
      "route": [ { "at": [0, 0], "speed": 20 }, { "at": [0, 40], "speed": 3 } ]
    })");
}

TEST(LevelFiles, AValidFileLoads) {
    const LevelLoad load = LevelLoader::parse(validLevel().dump(), "t.json");
    ASSERT_TRUE(load.ok()) << load.firstError();
    EXPECT_EQ(load.level->volumes.size(), 4u);
    EXPECT_EQ(load.level->route.size(), 2u);
    EXPECT_FLOAT_EQ(load.level->roads[0].points[1].z, 50.0f);
}

TEST(LevelFiles, EachFaultNamesFileFieldAndWhatWasWanted) {
    struct Case {
        const char* intent;
        std::function<void(Json&)> spoil;  // applied to a valid file
        std::string error;                 // the first error, whole
    };
    const Case cases[] = {
        {"a missing field", [](Json& j) { j["volumes"][1].erase("size"); },
         "t.json: volumes[1].size: missing; wanted a list of 3 numbers above 0 and at most 5000"},
        {"a wrong type", [](Json& j) { j["route"][0]["speed"] = "fast"; },
         "t.json: route[0].speed: wanted a number from 0 to 250, got \"fast\""},
        {"a value out of range", [](Json& j) { j["roads"][0]["width"] = 100; },
         "t.json: roads[0].width: wanted a number from 2 to 40, got 100"},
        {"an unknown tag", [](Json& j) { j["volumes"][3]["tag"] = "Finalpoint"; },
         "t.json: volumes[3].tag: unknown tag \"Finalpoint\"; wanted one of \"Notification\", \"NotificationSecond\", "
         "\"LeftIndicator\", \"RightIndicator\", \"LeftIndicator2\", \"RightIndicator2\", \"TrafficLight\", "
         "\"StopWithSpeed\", "
         "\"Stop\", \"ZebraTrigger\", \"ZebraPass\", \"BarrierReturnPos\", \"ReversePark\", \"SpeedBreaker\", "
         "\"Barrier\", "
         "\"barrier\", \"ZebraCrossing\" or \"FinalPoint\""},
        {"a path of one point", [](Json& j) { j["paths"][0]["points"] = Json::parse("[[0, 1]]"); },
         "t.json: paths[0].points: wanted a list of at least two points [x, z], got [[0,1]]"},
        {"a route too short for the autopilot", [](Json& j) { j["route"].erase(1); },
         "t.json: route: wanted a route of at least two waypoints, got 1"},
        {"a typo in a key",
         [](Json& j) {
             j["props"][0]["sise"] = Json::array({1, 2, 3});
         },
         "t.json: props[0].sise: unknown field; wanted one of \"kind\", \"at\", \"yaw\", \"size\", \"colour\", "
         "\"tag\", "
         "\"reversePark\" or \"car\""},
        {"an unknown prop kind", [](Json& j) { j["props"][0]["kind"] = "castle"; },
         "t.json: props[0].kind: wanted one of \"building\", \"tree\", \"bush\", \"fence\", \"lamp\", \"parkedCar\", "
         "\"cone\", "
         "\"bump\", \"bench\" or \"hill\", got \"castle\""},
        {"a point with one number", [](Json& j) { j["start"]["at"] = Json::array({3}); },
         "t.json: start.at: wanted a point [x, z] or [x, y, z] of numbers within 5000 m, got [3]"},
        {"an unknown surface", [](Json& j) { j["roads"][0]["surface"] = "ice"; },
         "t.json: roads[0].surface: wanted one of \"asphalt\", \"concrete\", \"grass\", \"dirt\" or \"kerb\", got "
         "\"ice\""},
        {"an unknown marker", [](Json& j) { j["markers"] = Json::parse(R"([{"name": "Light", "at": [0, 0]}])"); },
         "t.json: markers[0].name: unknown marker name \"Light\"; wanted one of \"TrafficPos\", \"BoomBarrier\", "
         "\"ZebraSignal\" "
         "or \"StopGoSignal\""},
        {"a level without its start", [](Json& j) { j.erase("start"); },
         "t.json: start: missing; wanted an object {...}"},
        {"a list that is an object", [](Json& j) { j["volumes"] = Json::object(); },
         "t.json: volumes: wanted a list [...], got {}"},
        {"not an object at all", [](Json& j) { j = Json::array(); },
         "t.json: (top level): wanted an object {...}, got []"},
        {"an unknown mode", [](Json& j) { j["mode"] = "race"; },
         "t.json: mode: unknown mode \"race\"; wanted one of \"parking\", \"drift\" or \"stunt\""},
        {"an unknown light", [](Json& j) { j["light"] = "night"; },
         "t.json: light: wanted one of \"day\" or \"dusk\", got \"night\""},
        {"a light on a parking level, which scene 2 would not show", [](Json& j) { j["light"] = "dusk"; },
         "t.json: light: only drift and stunt levels have a light of their own; wanted no light"},
        {"a bad colour", [](Json& j) { j["props"][0]["colour"] = "red"; },
         "t.json: props[0].colour: wanted a colour \"#rrggbb\", got \"red\""},
    };
    for (const Case& c : cases) {
        Json json = validLevel();
        c.spoil(json);
        const LevelLoad load = LevelLoader::parse(json.dump(), "t.json");
        EXPECT_FALSE(load.level.has_value()) << c.intent;
        EXPECT_EQ(load.firstError(), c.error) << c.intent;
    }
}

TEST(LevelFiles, TextThatIsNotJsonSaysWhere) {
    const LevelLoad load = LevelLoader::parse("{\n  \"format\": 1,\n  \"kind\": level\n}", "t.json");
    ASSERT_FALSE(load.ok());
    EXPECT_EQ(load.firstError().rfind("t.json: not valid JSON: parse error at line 3, column 11", 0), 0u)
        << load.firstError();
}

TEST(LevelFiles, AMissingFileIsAFault) {
    const LevelLoad load = LevelLoader::load("/nonexistent/07.json");
    EXPECT_EQ(load.firstError(), "/nonexistent/07.json: missing file: wanted a level file here");
}

TEST(LevelFiles, TheGameOwnFilesHaveNoFault) {
    const ParkingLevelSet set = ParkingLevelSet::load(OwnLevels / "parking");
    for (const std::string& e : set.errors()) ADD_FAILURE() << e;
    std::ostringstream out;
    EXPECT_EQ(LevelChecker::check(OwnLevels, out).faults, 0) << out.str();
}

/// A copy of the game's parking files in a temporary folder, to spoil one.
class ParkingCopy : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("blinker-levels-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy(OwnLevels / "parking", dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    Json read(const std::string& name) const { return Json::parse(std::ifstream(dir_ / name)); }
    void write(const std::string& name, const Json& json) const { std::ofstream(dir_ / name) << json.dump(2); }
    fs::path dir_;
};

TEST_F(ParkingCopy, TheSceneNeedsOfTheSetAreChecked) {
    struct Case {
        const char* intent;
        const char* file;
        std::function<void(Json&)> spoil;
        std::string error;  // after the file's path
    };
    const Case cases[] = {
        {"no traffic light place on level 6", "06.json",
         [](Json& j) {
             j.erase("markers");
             j["markers"] = Json::array();
         },
         "markers: level 6 needs a \"TrafficPos\" marker: place 1 of the traffic light"},
        {"three pedestrians on level 2", "02.json", [](Json& j) { j["paths"].erase(0); },
         "paths: level 2 needs 4 \"Pedestrian\" paths (ZebraCrossingPeoples 0-3), got 3"},
        {"level 7 in the wrong town", "07.json", [](Json& j) { j["town"] = "Track1"; },
         "town: level 7 is in \"Track2\", got \"Track1\""},
        {"no parking spot", "00.json",
         [](Json& j) {
             Json kept = Json::array();
             for (const Json& v : j["volumes"])
                 if (v["tag"] != "FinalPoint") kept.push_back(v);
             j["volumes"] = kept;
         },
         "volumes: level 0 needs a \"FinalPoint\" volume: the parking spot that wins it"},
        {"no traffic car", "01.json", [](Json& j) { j.erase("paths"); },
         "paths: level 1 needs a \"TrafficCar\" path: the traffic car's way"},
        {"no boom barrier", "05.json", [](Json& j) { j.erase("markers"); },
         "markers: level 5 needs a \"BoomBarrier\" marker: the barrier that opens"},
        {"three pedestrians on level 6", "06.json", [](Json& j) { j["paths"].erase(3); },
         "paths: level 6 needs 4 \"Pedestrian\" paths (ZebraCrossingPeoples 4-7), got 3"},
        {"no crossing signal on level 6", "06.json",
         [](Json& j) {
             Json kept = Json::array();
             for (const Json& m : j["markers"])
                 if (m["name"] != "ZebraSignal") kept.push_back(m);
             j["markers"] = kept;
         },
         "markers: level 6 needs a \"ZebraSignal\" marker: its crossing's signal"},
    };
    for (const Case& c : cases) {
        const Json original = read(c.file);
        Json spoilt = original;
        c.spoil(spoilt);
        write(c.file, spoilt);
        const ParkingLevelSet set = ParkingLevelSet::load(dir_);
        ASSERT_FALSE(set.ok()) << c.intent;
        EXPECT_EQ(set.errors().front(), (dir_ / c.file).string() + ": " + c.error) << c.intent;
        write(c.file, original);
    }
}

TEST_F(ParkingCopy, TheCheckerPrintsEveryFaultAndExitsOne) {
    fs::remove(dir_ / "09.json");
    Json bad = read("03.json");
    bad["volumes"][0]["tag"] = "Parking";
    write("03.json", bad);
    std::ostringstream out, err;
    EXPECT_EQ(runApp({"--check-levels", dir_.string()}, out, err), 1);
    EXPECT_NE(out.str().find("03.json: volumes[0].tag: unknown tag \"Parking\""), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("09.json: missing file: wanted a level file here"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("12 files checked, 2 faults"), std::string::npos) << out.str();

    std::ostringstream good;
    EXPECT_EQ(runApp({"--check-levels", (OwnLevels).string()}, good, err), 0) << good.str();
}

}  // namespace
}  // namespace blinker

namespace blinker {
namespace {

/// Every value of a valid file, replaced in turn by each odd value: the loader
/// answers with an error or a level, never a crash (run under ASan and UBSan).
TEST(LevelFiles, AnyOddValueAnywhereGivesAnAnswerNotACrash) {
    const Json odd[] = {nullptr,        "x",  -1e308, 1e308, Json::array(),
                        Json::object(), true, 0,      -0.0,  Json::array({Json::array({1})})};
    const Json valid = Json::parse(std::ifstream(OwnLevels / "parking" / "00.json"));
    int tried = 0, refused = 0;
    const Json flat = valid.flatten();  // "/route/3/speed": 12, ...
    for (const auto& entry : flat.items()) {
        for (const Json& value : odd) {
            Json spoilt = valid;
            spoilt[Json::json_pointer(entry.key())] = value;
            const LevelLoad load = LevelLoader::parse(spoilt.dump(), "00.json");
            ++tried;
            refused += !load.ok();
            EXPECT_EQ(load.ok(), load.level.has_value());
        }
    }
    EXPECT_GT(tried, 500);
    EXPECT_GT(refused, tried / 2);
}

}  // namespace
}  // namespace blinker
