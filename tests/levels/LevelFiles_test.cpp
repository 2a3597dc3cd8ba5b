// Level files: each fault a level maker can make gives one error naming the
// file, the field and what was wanted; the game's own files have none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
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

// Tests that need to spoil one of these files work on a copy in the temporary folder, never here.
const fs::path OwnLevels = fs::path(BLINKER_SOURCE_DIR) / "assets" / "levels";

// Builds a new level on each call, so a caller may change its own freely. The cases below count on
// its shape: `volumes[1]` is the Stop and `volumes[3]` the FinalPoint, there is one prop, and the
// road and the path have two points each. The route has two waypoints, the fewest allowed, so
// erasing one is already a fault.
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
    // In a point of two numbers the second is z, not the height: [0, 50] lies 50 along z.
    EXPECT_FLOAT_EQ(load.level->roads[0].points[1].z, 50.0f);
}

TEST(LevelFiles, EachFaultNamesFileFieldAndWhatWasWanted) {
    struct Case {
        const char* intent;
        std::function<void(Json&)> spoil;  // applied to a valid file
        std::string error;                 // the first error, whole
    };
    // Each row changes one thing and gives the whole first message, so rewording a message, or
    // adding a tag, prop kind, surface or marker name to the loader's lists, means changing the
    // row here.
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
             // The misspelt key is added while every other field stays valid, so the unknown key
             // is the only thing to complain about.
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
        {"a huge value, shown cut", [](Json& j) { j["roads"][0]["width"] = Json(std::vector<int>(100'000, 7)); },
         "t.json: roads[0].width: wanted a number from 2 to 40, got [7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,..."},
        // Every list has a most (docs/LEVELS.md): the game's files stay far under it.
        {"more props than a level may have",
         [](Json& j) {
             // The valid level already holds one prop, so 1000 more make 1001, one past the limit.
             for (int i = 0; i < 1000; ++i) j["props"].push_back(Json::parse(R"({"kind": "cone", "at": [1, 1]})"));
         },
         "t.json: props: wanted a list of at most 1000 entries, got 1001"},
        {"more points than a road may have",
         [](Json& j) {
             // The road starts with two points, so 999 more make 1001, again just one too many.
             for (int i = 0; i < 999; ++i) j["roads"][0]["points"].push_back(Json::array({0, i}));
         },
         "t.json: roads[0].points: wanted a list of at most 1000 points, got 1001"},
        {"more waypoints than a route may have",
         [](Json& j) {
             while (j["route"].size() <= 500) j["route"].push_back(j["route"][0]);
         },
         "t.json: route: wanted a list of at most 500 entries, got 501"},
    };
    for (const Case& c : cases) {
        Json json = validLevel();
        c.spoil(json);
        // The level goes back to text first, so it takes the same way through the parser as the
        // text of a file.
        const LevelLoad load = LevelLoader::parse(json.dump(), "t.json");
        // A level with a fault is not handed out at all, not even the parts that were read without
        // error.
        EXPECT_FALSE(load.level.has_value()) << c.intent;
        EXPECT_EQ(load.firstError(), c.error) << c.intent;
    }
}

/// `text` with its first `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // A missing `from` is reported and the text comes back unchanged, because calling `replace` at
    // `npos` would throw and end the test without naming what was not found.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// These faults are made by editing the text, since a `Json` object cannot hold them: it keeps each
// key once, and its numbers end where a double does.
TEST(LevelFiles, FaultsOfTheTextNameTheFieldToo) {
    // `dump` writes the keys of an object in alphabetical order, so the first `"name"` in the text
    // is the level's own, ahead of those in `paths`. Only the first match is replaced, and
    // `"speed":20` is found in `route[0]`.
    const std::string valid = validLevel().dump();  // keys in order, no spaces: "speed":20
    // The brackets are balanced, so depth is the only fault. The parser should stop at the 16th
    // bracket: with the first at offset p counted from 0, the 16th is at p + 15, and as columns
    // count from 1 that is column p + 16.
    const std::string deep =
        replaced(valid, "\"name\":\"t\"", "\"name\":" + std::string(70'000, '[') + std::string(70'000, ']'));
    // The top object is the first level, so the 16th bracket after "name" is the 17th.
    const std::size_t seventeenth = deep.find('[', deep.find("\"name\"")) + 16;
    struct Case {
        const char* intent;
        std::string text;
        // Left empty where only the length of the message is checked.
        std::string error;  // the first, whole
    };
    // A long value is quoted only up to a limit: the number of 401 digits shows as a 1, 44 zeros
    // and three dots. The two nesting rows expect the same column, as reading stops at the first
    // bracket that is too deep, however many follow. The last row is a string of 1,048,576 letters
    // ending in an escape that JSON does not have.
    const Case cases[] = {
        {"a number past a double's range", replaced(valid, "\"speed\":20", "\"speed\":1e400"),
         "t.json: route[0].speed: wanted a number a double can hold (up to about 1.8e308), got 1e400"},
        {"one in a point", replaced(valid, "\"at\":[5,5]", "\"at\":[5,-1e400]"),
         "t.json: props[0].at[1]: wanted a number a double can hold (up to about 1.8e308), got -1e400"},
        {"one of four hundred digits, shown cut", replaced(valid, "\"speed\":3", "\"speed\":1" + std::string(400, '0')),
         "t.json: route[1].speed: wanted a number a double can hold (up to about 1.8e308), got 1" +
             std::string(44, '0') + "..."},
        {"a key given twice", replaced(valid, "\"mode\":\"parking\"", "\"mode\":\"parking\",\"mode\":\"parking\""),
         "t.json: mode: given twice; wanted each key once (the last would silently win)"},
        {"a key given twice in a list's object",
         replaced(valid, "\"kind\":\"tree\"", "\"kind\":\"tree\",\"kind\":\"bush\""),
         "t.json: props[0].kind: given twice; wanted each key once (the last would silently win)"},
        {"nesting seventy thousand deep", deep,
         "t.json: line 1, column " + std::to_string(seventeenth) +
             ": wanted lists and objects nested at most 16 deep, got deeper"},
        {"nesting one level too deep",
         replaced(valid, "\"name\":\"t\"", "\"name\":" + std::string(16, '[') + std::string(16, ']')),
         "t.json: line 1, column " + std::to_string(seventeenth) +
             ": wanted lists and objects nested at most 16 deep, got deeper"},
        {"a bad token of a megabyte, quoted cut",
         replaced(valid, "\"name\":\"t\"", "\"name\":\"" + std::string(1 << 20, 'x') + "\\q\""), ""},
    };
    for (const Case& c : cases) {
        const LevelLoad load = LevelLoader::parse(c.text, "t.json");
        EXPECT_FALSE(load.level.has_value()) << c.intent;
        if (!c.error.empty()) {
            EXPECT_EQ(load.firstError(), c.error) << c.intent;
        }
        // Holds for every row, the megabyte one too: an error stays short enough to read whatever
        // the file contains.
        EXPECT_LE(load.firstError().size(), 300u) << c.intent;
    }
    // Sixteen deep is still read (and refused only for what the field wants).
    const LevelLoad sixteen = LevelLoader::parse(
        replaced(valid, "\"name\":\"t\"", "\"name\":" + std::string(15, '[') + std::string(15, ']')), "t.json");
    // Fifteen brackets inside the top object make sixteen levels, the most allowed. The complaint
    // is therefore about the type of `name` and not about nesting, which fixes the limit from its
    // other side.
    EXPECT_EQ(sixteen.firstError(), "t.json: name: wanted a text, got [[[[[[[[[[[[[[[]]]]]]]]]]]]]]]");
}

TEST(LevelFiles, TextThatIsNotJsonSaysWhere) {
    const LevelLoad load = LevelLoader::parse("{\n  \"format\": 1,\n  \"kind\": level\n}", "t.json");
    ASSERT_FALSE(load.ok());
    // `rfind` from position 0 that returns 0 means "starts with". What follows is the JSON
    // library's own wording, which is left out of the comparison.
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
    // The parking set is only one folder; the checker is given the whole levels folder. What it
    // printed is shown if the count is not zero.
    EXPECT_EQ(LevelChecker::check(OwnLevels, out).faults, 0) << out.str();
}

/// A copy of the game's parking files in a temporary folder, to spoil one.
class ParkingCopy : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name together give each test its own folder, so tests that
        // run side by side do not spoil each other's files.
        dir_ = fs::temp_directory_path() / ("blinker-levels-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left; a missing folder is
        // no error.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy(OwnLevels / "parking", dir_);
    }
    // Runs even after a failed ASSERT has left the test early, so the copy is removed either way.
    void TearDown() override { fs::remove_all(dir_); }
    // Throws if the file is missing or is not JSON, so use it only on files that are still whole.
    Json read(const std::string& name) const { return Json::parse(std::ifstream(dir_ / name)); }
    // Keeps the content but not the layout, since keys come out sorted and indented by two. The
    // stream closes at the end of the statement, so the file can be loaded straight after.
    void write(const std::string& name, const Json& json) const { std::ofstream(dir_ / name) << json.dump(2); }
    fs::path dir_;
};

// Faults that the loader cannot see in one file by itself: each field is well formed, but the
// level lacks what its number calls for. "Track1", for instance, is a town the loader accepts,
// just not for level 7.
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
             // This takes away every marker, so the ZebraSignal that level 6 needs is gone too.
             // TrafficPos is expected because only the first error is compared and its check comes
             // earlier.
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
             // Drops only the ZebraSignal, so the TrafficPos check still passes and the missing
             // signal is the first error.
             Json kept = Json::array();
             for (const Json& m : j["markers"])
                 if (m["name"] != "ZebraSignal") kept.push_back(m);
             j["markers"] = kept;
         },
         "markers: level 6 needs a \"ZebraSignal\" marker: its crossing's signal"},
    };
    for (const Case& c : cases) {
        // All cases share one copy of the files, so the original is kept here and written back at
        // the end of the pass; otherwise the next case would also meet this one's fault.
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

// Two faults in two different files, one deleted and one with an unknown tag, show that the
// checker goes on after the first. The exit code is 1 with faults and 0 for the game's own files.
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

    // A stream of its own, so a failure prints only the second run's output.
    std::ostringstream good;
    EXPECT_EQ(runApp({"--check-levels", (OwnLevels).string()}, good, err), 0) << good.str();
}

TEST_F(ParkingCopy, TheCheckerRefusesWhatWouldCrashOrStallTheGame) {
    // Reads the raw text, because going through `Json` would change the spacing that the
    // replacements below look for.
    auto text = [this](const std::string& name) {
        std::ifstream in(dir_ / name);
        std::ostringstream t;
        t << in.rdbuf();
        return t.str();
    };
    auto put = [this](const std::string& name, const std::string& t) { std::ofstream(dir_ / name) << t; };
    // A speed of 1e400, a key given twice, nesting 70,000 deep and 200,000 cones.
    Json cones = read("04.json");
    // The cones are added to the props the file already has, so the exact total depends on the
    // file. That is why the expected text below stops at "got 200", the first digits of the count.
    for (int i = 0; i < 200'000; ++i) cones["props"].push_back(Json::parse(R"({"kind": "cone", "at": [1, 1]})"));
    write("04.json", cones);
    // The new speed goes in front of the old value, which then belongs to the key `wait`. The text
    // stays well formed, and the number out of range is what gets reported.
    put("03.json", replaced(text("03.json"), "\"speed\": ", "\"speed\": 1e400, \"wait\": "));
    put("05.json", replaced(text("05.json"), "\"mode\": \"parking\"", "\"mode\": \"parking\", \"mode\": \"parking\""));
    // Here too the old value gets a key to belong to, `town`, so the brackets are all that breaks
    // the rules of the text.
    put("06.json", replaced(text("06.json"), "\"name\": ",
                            "\"name\": " + std::string(70'000, '[') + std::string(70'000, ']') + ", \"town\": "));

    std::ostringstream out, err;
    EXPECT_EQ(runApp({"--check-levels", dir_.string()}, out, err), 1);
    // Looks for pieces of the output instead of the whole, since paths and columns vary. Four
    // spoilt files must give exactly four faults, one each.
    for (const std::string fault :
         {"03.json: route[0].speed: wanted a number a double can hold (up to about 1.8e308), got 1e400",
          "04.json: props: wanted a list of at most 1000 entries, got 200", "05.json: mode: given twice",
          ": wanted lists and objects nested at most 16 deep, got deeper", "12 files checked, 4 faults"})
        EXPECT_NE(out.str().find(fault), std::string::npos) << fault << " in\n" << out.str();
    // The spoilt files hold 200,000 props and 140,000 brackets, yet the whole report must stay
    // under 2000 bytes.
    EXPECT_LT(out.str().size(), 2000u) << out.str();
}

}  // namespace
}  // namespace blinker

namespace blinker {
namespace {

/// Every value of a valid file, replaced in turn by each odd value: the loader
/// answers with an error or a level, never a crash (run under ASan and UBSan).
TEST(LevelFiles, AnyOddValueAnywhereGivesAnAnswerNotACrash) {
    // Wrong types, empty and nested lists, zero with either sign, and numbers near the end of a
    // double's range, where a little arithmetic can overflow to infinity.
    const Json odd[] = {nullptr,        "x",  -1e308, 1e308, Json::array(),
                        Json::object(), true, 0,      -0.0,  Json::array({Json::array({1})})};
    const Json valid = Json::parse(std::ifstream(OwnLevels / "parking" / "00.json"));
    int tried = 0, refused = 0;
    // `flatten` gives one entry for each innermost value, so whole lists and objects are not
    // replaced, only what they hold.
    const Json flat = valid.flatten();  // "/route/3/speed": 12, ...
    for (const auto& entry : flat.items()) {
        for (const Json& value : odd) {
            // Starts again from the valid level, so there is just one odd value in it at a time.
            Json spoilt = valid;
            spoilt[Json::json_pointer(entry.key())] = value;
            const LevelLoad load = LevelLoader::parse(spoilt.dump(), "00.json");
            ++tried;
            refused += !load.ok();
            // The two ways of asking whether a level loaded must agree, whatever the input.
            EXPECT_EQ(load.ok(), load.level.has_value());
        }
    }
    // Keeps the loops from passing without doing anything. With ten odd values for each entry,
    // more than 500 tries needs a file of over 50 values.
    EXPECT_GT(tried, 500);
    // An odd value can be right where it lands, such as 0 for a coordinate, so not every try is
    // refused; more than half must be, which shows that the values do reach the checks.
    EXPECT_GT(refused, tried / 2);
}

}  // namespace
}  // namespace blinker
