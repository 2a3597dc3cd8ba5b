// `blinker --autoplay`: what it accepts, what it prints and keeps, and how the
// autopilot ends a level it cannot finish or is told to leave.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Cli.h"
#include "autopilot/Autopilot.h"
#include "levels/LevelLoader.h"
#include "levels/ParkingLevelSet.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/controls/DriverControls.h"
#include "platform/vehicle/controls/SeatedDriver.h"
#include "scenes/ParkingScene.h"
#include "scenes/Scenes.h"
#include "state/SceneNumbers.h"
#include "state/StoreKeys.h"

namespace blinker {
namespace {

namespace fs = std::filesystem;

// Minus one stands for "every" in what the parser gives back: "all" leaves both mode and level at
// -1, "drift:all" only the level. Modes are numbered parking 0, drift 1, stunt 2, and levels run
// from 0 to 9, so "stunt:9" is the last one accepted and "parking:10" the first refused.
TEST(AutoplayCli, TheChoiceIsReadOrRefusedWithTheFormItWants) {
    struct Case {
        const char* text;
        bool ok;
        int mode, level;  // when ok
    };
    const Case cases[] = {
        // text          ok     mode level
        {"all", true, -1, -1},        // the thirty
        {"drift:all", true, 1, -1},   // one mode's ten
        {"parking:0", true, 0, 0},    // one level
        {"stunt:9", true, 2, 9},      // the last
        {"parking:10", false, 0, 0},  // no such level
        {"drift", false, 0, 0},       // no level
        {"race:1", false, 0, 0},      // no such mode
        {"all:3", false, 0, 0},       // "all" takes no level
        {"stunt:-1", false, 0, 0},
    };
    for (const Case& c : cases) {
        const CliParse parse = parseCommandLine({"--autoplay", c.text});
        EXPECT_EQ(parse.ok(), c.ok) << c.text << ": " << parse.error;
        // A refused row leaves the loop here, so the zeros in its mode and level columns are only
        // fillers and are not compared with anything.
        if (!c.ok) {
            EXPECT_TRUE(parse.error.starts_with("--autoplay wants MODE:N, MODE:all or all")) << parse.error;
            continue;
        }
        // Has to be an ASSERT: the next two lines look inside the optional, which must hold a
        // value by then.
        ASSERT_TRUE(parse.options.autoplay) << c.text;
        EXPECT_EQ(parse.options.autoplay->mode, c.mode) << c.text;
        EXPECT_EQ(parse.options.autoplay->level, c.level) << c.text;
    }
}

// A timed drift level on an empty data folder: its mode is opened up to it, the
// autopilot drives it from the menu, and its one line says how it went.
TEST(AutoplayCli, OneLevelPrintsOneJsonLineAndKeepsTheProgressInTheDataFolder) {
    // mkdtemp writes the name it picked over the X's in place, so this must be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/blinker-autoplay-test-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    const fs::path dir = pattern;
    Log::get().setEcho(false);
    std::ostringstream out, err;
    const int code = runApp({"--autoplay", "drift:3", "--data-dir", dir.string()}, out, err);
    Log::get().take();
    Log::get().setEcho(true);
    EXPECT_EQ(code, 0) << err.str();

    const std::string text = out.str();
    // An empty text would slip through the next check: find gives npos, and size() - 1 wraps round
    // to the same value. So emptiness is ruled out first.
    ASSERT_FALSE(text.empty());
    // The first newline must also be the last character. For a text of 200 characters that means
    // index 199; a second line or a missing newline both break the equality.
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
    // ordered_json keeps the keys as they were printed. The plain json type sorts them, and the
    // comparison of the key order below would then mean nothing.
    const nlohmann::ordered_json line = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (const auto& item : line.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"mode", "level", "outcome", "gameTime", "coins", "barrierTouches",
                                              "ruleGains", "ruleLosses", "driftPoints", "timeLeft"}));
    EXPECT_EQ(line["mode"], "drift");
    EXPECT_EQ(line["level"], 3);
    EXPECT_EQ(line["outcome"], "won");
    EXPECT_GT(line["driftPoints"].get<int>(), 0);
    EXPECT_GT(line["timeLeft"].get<double>(), 3.0) << "a timed level, won with time to spare";
    EXPECT_GT(line["coins"].get<int>(), 0);
    EXPECT_GT(line["gameTime"].get<double>(), 14.0) << "the opening alone takes 14 s";

    // Opened afresh from the file once runApp has returned, so the values below are what really
    // reached the disk.
    auto store = SettingsStore::open(dir / "settings.db");
    ASSERT_EQ(store.status, SettingsStore::OpenStatus::Ok) << store.message;
    EXPECT_EQ(store.store->getInt(keys::UnlockDrift), 4) << "the win opened the next level";
    // The folder began empty, so the purse holds this one level's coins and nothing from earlier
    // play.
    EXPECT_EQ(store.store->getInt(keys::Coins), line["coins"].get<int>());
    // The store lets go of its database before the folder under it is deleted.
    store.store.reset();
    fs::remove_all(dir);
}

class AutopilotOnLevelZero : public ::testing::Test {
protected:
    void SetUp() override {
        Log::get().setEcho(false);
        engine.setStore(SettingsStore::inMemory());
        engine.service<AudioSystem>().setHeadless(true);
        engine.service<ParkingLevelFolder>().dir = ParkingLevelSet::defaultDir();
        registerGameScenes(engine.scenes());
        ASSERT_TRUE(engine.scenes().loadNow(ParkingSceneNumber));
        engine.frame(0.02f);
    }
    void TearDown() override {
        Log::get().take();
        Log::get().setEcho(true);
    }
    // A route that goes nowhere: the level's first waypoint twice, the second with a wait of a
    // million, far beyond the few seconds these tests run. The autopilot therefore stays active
    // until its time limit or a stop() ends it.
    std::vector<RouteWaypoint> standStill() {
        const LevelLoad level = LevelLoader::load(ParkingLevelSet::defaultDir() / "00.json");
        RouteWaypoint stay = level.level->route.front();
        stay.wait = 1e6f;
        return {level.level->route.front(), stay};
    }

    Engine engine;
};

// The loop allows 500 frames of 0.02 s, which is 10 s or twice the limit of 5 s, and leaves early
// once the autopilot is no longer active. If the limit were ignored, the loop would still end and
// the active() check would fail.
TEST_F(AutopilotOnLevelZero, ALevelItCannotFinishEndsAsATimeout) {
    Autopilot& autopilot = engine.service<Autopilot>();
    autopilot.timeLimit = 5.0;
    int finished = 0;
    autopilot.onFinished = [&finished](const AutopilotResult&) { ++finished; };
    autopilot.drive(standStill());
    for (int i = 0; i < 50 * 10 && autopilot.active(); ++i) engine.frame(0.02f);
    EXPECT_FALSE(autopilot.active());
    ASSERT_TRUE(autopilot.result());
    EXPECT_EQ(autopilot.result()->outcome, AutopilotOutcome::Timeout);
    // Exactly one call: a callback repeated on later frames would count higher, and a timeout that
    // skipped it would leave 0.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(engine.service<SeatedDriver>().fill) << "the player has the car back";
}

// After 150 frames, or 3 s, the autopilot holds the seat and the brake. stop() must then clear the
// seat within the call itself, while the scene object and the pedal's look are checked only after
// one more frame.
TEST_F(AutopilotOnLevelZero, StopHandsTheCarBackAtOnce) {
    Autopilot& autopilot = engine.service<Autopilot>();
    autopilot.drive(standStill());
    for (int i = 0; i < 50 * 3; ++i) engine.frame(0.02f);
    ASSERT_TRUE(engine.service<SeatedDriver>().fill) << "it sits in the driver's seat";
    const DriverControls* controls = engine.scene()->findComponent<DriverControls>();
    ASSERT_TRUE(controls);
    EXPECT_TRUE(controls->looksPressed(controls->brake)) << "its foot on the brake shows on the pedal";
    autopilot.stop();
    EXPECT_FALSE(autopilot.active());
    EXPECT_FALSE(autopilot.result()) << "a level left is not a level ended";
    EXPECT_FALSE(engine.service<SeatedDriver>().fill);
    engine.frame(0.02f);
    EXPECT_EQ(engine.scene()->find("Autopilot"), nullptr) << "its seat leaves the scene";
    EXPECT_FALSE(controls->looksPressed(controls->brake));
}

}  // namespace
}  // namespace blinker
