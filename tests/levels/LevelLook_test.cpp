// A level's "look": every key checked and named in its faults like the rest of
// the file, what a full look reads as, and the game's thirty levels each
// looking like a place of their own, with openings that fly shots of their own.
#include "scenes/LevelLook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <glm/trigonometric.hpp>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>

#include "levels/LevelLoader.h"

namespace blinker {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// The root is fixed at build time by a macro, so these tests read the level files of the source
// tree itself.
const fs::path OwnLevels = fs::path(BLINKER_SOURCE_DIR) / "assets" / "levels";

// A valid stunt level with the look's keys filled in, the start that the tests below edit. Each
// call parses a fresh copy, so one test's edits can't reach another. The expected values and fault
// texts below lean on these numbers and on the nested keys being there to erase or overwrite.
Json stuntLevel() {
    return Json::parse(R"({
      "format": 1, "kind": "level", "mode": "stunt", "name": "t",
      "start": { "at": [0, 0] },
      "volumes": [ { "tag": "FinalPoint", "at": [0, 40], "size": [4, 2, 4] } ],
      "route": [ { "at": [0, 0], "speed": 20 }, { "at": [0, 40], "speed": 3 } ],
      "look": { "time": "dusk", "setting": "harbour", "sky": "#2f2c5c", "haze": "#d8967a", "fog": [55, 225],
                "sun": { "height": 12, "heading": -70, "colour": "#ff9452", "strength": 0.8 },
                "ground": "#6a9a3a", "skyline": { "kind": "cranes", "colour": "#45505c", "height": 40 },
                "props": ["container", "crane"], "water": { "at": [0, -260], "size": [900, 300] },
                "windows": true,
                "opening": { "first": [[9, 1.4, 6], [2, 2.6, 11]], "second": [[-40, 18, -30], [20, 26, 140]],
                             "chase": [12, 5, 10] } }
    })");
}

}  // namespace

TEST(LevelLook, AFullLookReadsAsWritten) {
    // The JSON goes back to text, so the parser is tried on the same kind of input as a file; the
    // name given here is the prefix of every fault it reports.
    const LevelLoad load = LevelLoader::parse(stuntLevel().dump(), "t.json");
    ASSERT_TRUE(load.ok()) << load.firstError();
    // The checks below dereference the look, so a missing one has to end the test here.
    ASSERT_TRUE(load.level->look.has_value());
    const LevelLook& look = *load.level->look;
    EXPECT_EQ(look.time, TimeOfDay::Dusk);
    EXPECT_EQ(look.setting, LookSetting::Harbour);
    ASSERT_TRUE(look.fog.has_value());
    EXPECT_EQ(*look.fog, glm::vec2(55, 225));
    // Each pair of hex digits is scaled straight to 0..1: d8 is 216, and 216 / 255 is about 0.847.
    // The small tolerance leaves room for rounding in the division.
    EXPECT_NEAR(look.haze->x, 0xd8 / 255.0f, 1e-6f);
    EXPECT_EQ(*look.sunHeight, 12.0f);
    EXPECT_EQ(*look.sunHeading, -70.0f);
    EXPECT_EQ(*look.sunStrength, 0.8f);
    EXPECT_EQ(*look.skyline, SkylineKind::Cranes);
    EXPECT_EQ(*look.skylineHeight, 40.0f);
    EXPECT_EQ(*look.props, (std::vector<DressingKind>{DressingKind::Container, DressingKind::Crane}));
    EXPECT_EQ(look.waterSize, glm::vec2(900, 300));
    EXPECT_TRUE(look.windows);
    EXPECT_EQ(look.firstShot.size(), 2u);
    EXPECT_EQ(look.secondShot.back(), glm::vec3(20, 26, 140));
    EXPECT_EQ(*look.chaseShot, glm::vec3(12, 5, 10));

    // What it comes to: the file's own colours and fog over the time's and the setting's.
    const ResolvedLook resolved = ResolvedLook::of(*load.level);
    EXPECT_EQ(resolved.light.fog, *look.haze) << "the fog is the haze";
    // With fog and clear colour equal, geometry lost in full fog ends in the same colour as the
    // cleared background.
    EXPECT_EQ(resolved.light.sky, *look.haze) << "the clear colour is the haze; the dome carries the sky";
    EXPECT_EQ(resolved.zenith, *look.sky);
    EXPECT_TRUE(resolved.fogGiven);
    EXPECT_EQ(resolved.light.sunEuler.x, 12.0f);
    EXPECT_GT(resolved.light.glow, 1.0f) << "dusk lamps glow stronger";
    EXPECT_EQ(resolved.skyline, SkylineKind::Cranes);

    // An empty look is a day in the fields; a night city brings its lit windows and towers.
    Json plain = stuntLevel();
    // The look stays present but has no keys, so every value resolved from it has to come from the
    // defaults.
    plain["look"] = Json::object();
    // The loaded level is a temporary that is gone after this statement, so the resolved look must
    // hold its own values for the checks that follow.
    const ResolvedLook day = ResolvedLook::of(*LevelLoader::parse(plain.dump(), "t.json").level);
    EXPECT_EQ(day.skyline, SkylineKind::Hills);
    EXPECT_EQ(day.light.glow, 1.0f);
    // Neither windows nor skyline is written here, so what the checks find must have been filled
    // in from the setting and the time.
    plain["look"] = Json::parse(R"({"setting": "nightCity", "time": "night"})");
    const ResolvedLook night = ResolvedLook::of(*LevelLoader::parse(plain.dump(), "t.json").level);
    EXPECT_TRUE(night.windows);
    EXPECT_EQ(night.skyline, SkylineKind::City);
    EXPECT_LT(night.light.sunIntensity, 1.0f);
    // z is the blue channel, the one that would stand out in a daytime sky.
    EXPECT_LT(night.zenith.z, 0.2f) << "a dark sky overhead";
}

// Each row breaks one thing in an otherwise valid look and compares the whole message. Rewording a
// fault, moving a range or adding a kind to a list in the loader therefore means changing its row
// here.
TEST(LevelLook, EachFaultOfTheLookNamesItsFieldAndWhatWasWanted) {
    // The intent only labels a failure. The look is passed by reference, so a row can change a key
    // deep inside it or, as the last row does, replace the look altogether.
    struct Row {
        const char* intent;
        std::function<void(Json&)> spoil;  // of the valid level's look
        std::string error;
    };
    const Row rows[] = {
        {"a typo in a key", [](Json& l) { l["skylien"] = "city"; },
         "t.json: look.skylien: unknown field; wanted one of \"time\", \"sky\", \"haze\", \"fog\", \"sun\", "
         "\"ground\", \"setting\", \"skyline\", \"props\", \"water\", \"windows\" or \"opening\""},
        {"an unknown time", [](Json& l) { l["time"] = "noon"; },
         "t.json: look.time: wanted one of \"day\", \"morning\", \"dusk\" or \"night\", got \"noon\""},
        {"an unknown setting", [](Json& l) { l["setting"] = "beach"; },
         "t.json: look.setting: wanted one of \"fields\", \"town\", \"harbour\", \"forest\", \"desert\", "
         "\"industrial\", \"mountain\", \"nightCity\" or \"airport\", got \"beach\""},
        {"a colour by name", [](Json& l) { l["haze"] = "pink"; },
         "t.json: look.haze: wanted a colour \"#rrggbb\", got \"pink\""},
        {"a fog that ends before it starts",
         [](Json& l) {
             // Both numbers lie within 10 to 2000, so it is the gap that fails: a start of 200
             // needs an end of at least 220.
             l["fog"] = Json::array({200, 100});
         },
         "t.json: look.fog: wanted [start, end] in metres from 10 to 2000, the end at least 20 past the start, got "
         "[200,100]"},
        {"a fog of one number", [](Json& l) { l["fog"] = 100; },
         "t.json: look.fog: wanted a list of 2 numbers above 0 and at most 5000, got 100"},
        {"a sun under the horizon", [](Json& l) { l["sun"]["height"] = -5; },
         "t.json: look.sun.height: wanted a number from 3 to 90, got -5"},
        {"a sun too strong", [](Json& l) { l["sun"]["strength"] = 5; },
         "t.json: look.sun.strength: wanted a number from 0 to 2, got 5"},
        {"a skyline without its kind", [](Json& l) { l["skyline"].erase("kind"); },
         "t.json: look.skyline.kind: missing; wanted one of \"none\", \"city\", \"hills\", \"mountains\", "
         "\"forest\", \"dunes\" or \"cranes\""},
        {"a skyline too tall", [](Json& l) { l["skyline"]["height"] = 1000; },
         "t.json: look.skyline.height: wanted a number from 5 to 300, got 1000"},
        {"an unknown prop", [](Json& l) { l["props"][1] = "castle"; },
         "t.json: look.props[1]: wanted one of \"pine\", \"palm\", \"cactus\", \"rock\", \"container\", \"crane\", "
         "\"tank\", \"tower\", \"haybale\" or \"billboard\", got \"castle\""},
        {"props that are not a list", [](Json& l) { l["props"] = "pine"; },
         "t.json: look.props: wanted a list of at most 8 prop kinds, got \"pine\""},
        {"water without its size", [](Json& l) { l["water"].erase("size"); },
         "t.json: look.water.size: missing; wanted a list of 2 numbers above 0 and at most 5000"},
        {"windows as a word", [](Json& l) { l["windows"] = "yes"; },
         "t.json: look.windows: wanted true or false, got \"yes\""},
        {"a fly-by of one point", [](Json& l) { l["opening"]["first"] = Json::parse("[[1, 2, 3]]"); },
         "t.json: look.opening.first: wanted a list of at least two points [x, z], got [[1,2,3]]"},
        {"a chase shot inside the car",
         [](Json& l) {
             // The distance is measured in all three axes: the square root of 1 + 1 + 1 is
             // 1.73205, under the 3 m limit. The valid level's [12, 5, 10] is about 16.4 m away.
             l["opening"]["chase"] = Json::array({1, 1, 1});
         },
         "t.json: look.opening.chase: wanted a place at least 3 m from the car, got one 1.73205 m from it"},
        {"a look that is not an object", [](Json& l) { l = Json::array(); },
         "t.json: look: wanted an object {...}, got []"},
    };
    for (const Row& row : rows) {
        Json json = stuntLevel();
        // Indexing gives a reference into this row's own copy, so the edit lands in the level that
        // is dumped next.
        row.spoil(json["look"]);
        const LevelLoad load = LevelLoader::parse(json.dump(), "t.json");
        // These are expectations rather than assertions, so one wrong message doesn't hide the
        // rows after it.
        EXPECT_FALSE(load.ok()) << row.intent;
        EXPECT_EQ(load.firstError(), row.error) << row.intent;
    }

    // Where a look's key means nothing, it is a fault rather than silently nothing.
    Json parking = stuntLevel();
    parking["mode"] = "parking";
    parking["town"] = "Track1";
    parking["volumes"][0]["tag"] = "FinalPoint";
    // Only the first fault is compared, so the rest of the altered level must raise none ahead of
    // the opening's.
    EXPECT_EQ(LevelLoader::parse(parking.dump(), "t.json").firstError(),
              "t.json: look.opening: only drift and stunt levels open with fly-bys; wanted no opening");
    Json town = stuntLevel();
    town["kind"] = "town";
    town["mode"] = "parking";
    // The start, route and volumes go as well, leaving the look as the fault to be reported first.
    town.erase("start");
    town.erase("route");
    town.erase("volumes");
    EXPECT_EQ(LevelLoader::parse(town.dump(), "t.json").firstError(),
              "t.json: look: a town is seen in the look of the level played in it; wanted no look");
}

TEST(LevelLook, EveryLevelOfTheGameIsAPlaceOfItsOwnAndEveryOpeningFliesItsOwnShots) {
    std::set<std::tuple<int, int, float, float, float>> places;  // setting, time, haze
    for (const char* mode : {"parking", "drift", "stunt"}) {
        // These sets are made anew for each mode, so a shot may not repeat within drift or within
        // stunt, but one of each may share it.
        std::set<std::vector<float>> firstShots, secondShots, chaseShots;
        std::set<std::tuple<int, int, float, float, float>> modePlaces;
        for (int i = 0; i < 10; ++i) {
            // The fixed 0 before a single digit gives names such as parking/03.json; it holds only
            // while a mode has at most ten levels.
            const std::string file = std::string(mode).append("/0").append(std::to_string(i)).append(".json");
            SCOPED_TRACE(file);
            const LevelLoad load = LevelLoader::load(OwnLevels / file);
            ASSERT_TRUE(load.ok()) << load.firstError();
            ASSERT_TRUE(load.level->look.has_value()) << "every level has a look";
            const LevelLook& look = *load.level->look;
            ASSERT_TRUE(look.haze && look.sky && look.fog);
            // The fog ends inside the driving camera's reach, so the sky overhead shows.
            EXPECT_LE(look.fog->y, std::string(mode) == "parking" ? 150.0f : 300.0f);
            // Two levels clash only when setting, time and all three haze channels agree; changing
            // any one of them is enough. Exact float comparison works because equal colour texts
            // give equal floats.
            const auto place = std::make_tuple(static_cast<int>(look.setting), static_cast<int>(look.time),
                                               look.haze->x, look.haze->y, look.haze->z);
            // An insert reports false when the value was already in the set, which is how a repeat
            // is caught here and for the shots below.
            EXPECT_TRUE(modePlaces.insert(place).second) << "two levels of the mode look the same";
            places.insert(place);
            // Parking levels may not have an opening, as the fault test above shows, so there are
            // no shots to compare.
            if (std::string(mode) == "parking") continue;
            ASSERT_EQ(look.firstShot.size(), 2u);
            ASSERT_EQ(look.secondShot.size(), 2u);
            ASSERT_TRUE(look.chaseShot.has_value());
            // glm vectors have no ordering for a set to use, so the points are laid out as plain
            // floats, which compare in order: two points become six numbers.
            auto flat = [](const std::vector<glm::vec3>& points) {
                std::vector<float> out;
                for (const glm::vec3& p : points) out.insert(out.end(), {p.x, p.y, p.z});
                return out;
            };
            EXPECT_TRUE(firstShots.insert(flat(look.firstShot)).second) << "a first fly-by flown before";
            EXPECT_TRUE(secondShots.insert(flat(look.secondShot)).second) << "a second fly-by flown before";
            EXPECT_TRUE(chaseShots.insert(flat({*look.chaseShot})).second) << "a chase swing flown before";
        }
    }
    // Across modes a few places may recur: up to five of the thirty levels may match one of
    // another mode.
    EXPECT_GE(places.size(), 25u) << "thirty levels, hardly a place twice";
}

}  // namespace blinker

namespace blinker {
namespace {

/// How bright a flat road comes out under a look's light, for a white road.
glm::vec3 roadLight(const ResolvedLook& look) {
    // A flat surface catches the sun by the sine of its height: all of it at 90 degrees, half at
    // 30, about 0.21 at 12. Heading plays no part, and a sun below the horizon counts as zero
    // rather than taking light away.
    const float up = std::max(std::sin(glm::radians(look.light.sunEuler.x)), 0.0f);
    return look.light.ambient + look.light.sunColour * look.light.sunIntensity * up;
}

// Rec. 709 weights, which sum to 1, so a grey keeps its own value. Green counts most: (1, 0.5, 0)
// comes to about 0.57.
float luminance(glm::vec3 c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }

}  // namespace

TEST(LevelLook, EveryDuskLevelsRoadReadsInAWarmLight) {
    // Dusk is darker than day, but not so dark the road and its paint are lost:
    // at least half the day's light on a flat road, and still the warm light of dusk.
    const LevelLoad dayLoad = LevelLoader::load(OwnLevels / "stunt/00.json");
    // The yardstick must really be a day level; if this file's time is changed, the test stops
    // here instead of measuring dusk against something else.
    ASSERT_TRUE(dayLoad.ok() && dayLoad.level->look && dayLoad.level->look->time == TimeOfDay::Day);
    const float day = luminance(roadLight(ResolvedLook::of(*dayLoad.level)));
    int dusks = 0;
    for (const char* mode : {"parking", "drift", "stunt"})
        for (int i = 0; i < 10; ++i) {
            const std::string file = std::string(mode).append("/0").append(std::to_string(i)).append(".json");
            const LevelLoad load = LevelLoader::load(OwnLevels / file);
            // The trace is set only further down, so the file name is added to this message by
            // hand.
            ASSERT_TRUE(load.ok()) << file << ": " << load.firstError();
            if (!load.level->look || load.level->look->time != TimeOfDay::Dusk) continue;
            SCOPED_TRACE(file);
            ++dusks;
            const glm::vec3 road = roadLight(ResolvedLook::of(*load.level));
            // With a day value of 1.0, a dusk road must come out from 0.5 up to, but not
            // including, 0.8.
            EXPECT_GE(luminance(road), 0.5f * day);
            EXPECT_LT(luminance(road), 0.8f * day) << "still dusk, not day";
            // A ratio keeps the warmth check apart from brightness: a red of 0.6 needs a blue
            // below 0.5.
            EXPECT_GT(road.x, 1.2f * road.z) << "warm";
        }
    // Without a single dusk level the loop would check nothing and still pass.
    EXPECT_GT(dusks, 0);
}

}  // namespace blinker
