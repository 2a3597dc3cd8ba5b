// What --hud-log writes: the driving screen as a player reads it, one JSON line
// every 0.1 s of frame time, for the scripts that drive the levels by key presses
// (tests/byhand). Each reading is checked against what the scene shows at that
// place: the guidance arrow and its hint, the drift arrow and the finish bay where
// the camera shows them, the road under and ahead of the car, panels and buttons.
#include "app/HudLog.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../drift_stunt/DriftStuntSceneSupport.h"
#include "../parking/ParkingSceneSupport.h"
#include "app/Cli.h"
#include "platform/core/Scene.h"
#include "scenes/RouteCourse.h"
#include "scenes/RouteGuide.h"

namespace blinker {
namespace {

using Json = nlohmann::ordered_json;

// Checks readScreen(), which turns the current scene into one JSON object, and HudLog, which
// writes such objects to a file as frames go by. The fixtures load a level, the tests put the car
// at a chosen spot, run some frames and compare the reading with the level's known layout. A
// reading that does not apply right now is null, while a section that does not belong to the mode
// is missing altogether, and the tests tell the two apart. The last tests read a written log back
// and check which command lines accept the option.
constexpr float Aspect = 1280.0f / 720.0f;

// Buttons are objects and are matched by their name field; texts and panels, below, are plain
// strings.
bool hasButton(const Json& line, const std::string& name) {
    for (const Json& b : line["buttons"])
        if (b["name"] == name) return true;
    return false;
}

// Compares the whole string, so a hint has to be given with its distance.
bool hasText(const Json& line, const std::string& text) {
    for (const Json& t : line["texts"])
        if (t == text) return true;
    return false;
}

bool hasPanel(const Json& line, const std::string& panel) {
    for (const Json& p : line["panels"])
        if (p == panel) return true;
    return false;
}

/// The car put down at (x, z) facing `yaw`, held still while the chase camera comes round behind it.
template <class Test>
void placeAndSettle(Test& test, glm::vec2 at, float yaw, float seconds = 2.0f) {
    Transform& t = test.carObject().transform();
    for (float left = seconds; left > 0; left -= 0.02f) {
        // Set again before every frame, so whatever the physics did in the last one cannot add up.
        // The height is the car's own, which lets it settle on its wheels.
        t.setPositionAndRotation({at.x, t.position().y, at.y}, eulerToQuat({0, yaw, 0}));
        test.engine().frame(0.02f);
    }
}

// The using lines make carObject and engine public here, because placeAndSettle is a free function
// and could not reach protected members of the fixture.
class HudLogParkingTest : public ParkingSceneTest {
public:
    using ParkingSceneTest::carObject;
    using ParkingSceneTest::engine;

protected:
    // Returns a snapshot: a Json taken earlier does not follow the scene, so the tests call this
    // again after a change.
    Json screen() { return readScreen(*engine().scene(), Aspect); }
    // Takes the level from waiting to driving. The closing frame lets the driving controls replace
    // the start button before the screen is read.
    void drive() {
        gm().engineStartPressed();
        gm().seatBeltPressed();
        engine().frame(Frame);
    }
};

TEST_F(HudLogParkingTest, ItReadsTheArrowTheHintAndTheButtonsAsTheyShow) {
    load(0);
    Json line = screen();
    EXPECT_EQ(line["scene"], 2);
    EXPECT_TRUE(line["kmh"].is_null()) << "the speedometer shows with the driving controls, not before the engine";
    EXPECT_EQ(line["guide"]["shown"], true);
    EXPECT_NEAR(line["guide"]["bearing"].get<double>(), 0.0, 2.0) << "straight up the first street";
    // The two escapes are the UTF-8 bytes of the middle dot. The space behind them matters: a
    // digit right after \xB7 would be read as part of the escape.
    EXPECT_EQ(line["guide"]["hint"], "Turn right \xC2\xB7 85 m");
    EXPECT_NEAR(line["minimap"]["heading"].get<double>(), 0.0, 1.0);
    // An ASSERT, because the loop below would check nothing and still pass if the button were
    // absent.
    ASSERT_TRUE(hasButton(line, "EngineStartButton"));
    for (const Json& b : line["buttons"])
        if (b["name"] == "EngineStartButton") {
            EXPECT_EQ(b["text"], "START ENGINE");
            EXPECT_EQ(b["key"], "Enter") << "the key on the button's cap";
        }
    EXPECT_TRUE(hasText(line, "Turn right \xC2\xB7 85 m")) << "the hint is a text on screen too";
    // No open panel reads as an empty list, not as null.
    EXPECT_EQ(line["panels"], Json::array());
    EXPECT_FALSE(line.contains("drift"));
    EXPECT_FALSE(line.contains("stunt"));

    drive();
    line = screen();
    EXPECT_EQ(line["kmh"], 0);
    EXPECT_FALSE(hasButton(line, "EngineStartButton"));
    EXPECT_TRUE(hasButton(line, "RightIndicatorOn"));
    gm().rightIndicatorButtons[0]->getComponent<Button>()->onClick.invoke();  // as the 2 key clicks it
    advance(0.5f);
    line = screen();
    EXPECT_TRUE(hasButton(line, "RightIndicatorOff")) << "the lit indicator's button shows";

    // Turned round, the arrow points back; in the bay it gives way to the bay's glow.
    placeAndSettle(*this, {2, -92}, 180, 0.1f);
    line = screen();
    // Straight behind can read as nearly 180 or nearly -180, so the size is compared without the
    // sign.
    EXPECT_GT(std::fabs(line["guide"]["bearing"].get<double>()), 170.0) << "back the other way";
    RouteGuide& guide = *engine().scene()->find("Guide")->getComponent<RouteGuide>();
    placeAndSettle(*this, guide.course.goal(), 90, 0.1f);
    line = screen();
    EXPECT_EQ(line["guide"]["shown"], false);
    EXPECT_TRUE(line["guide"]["bearing"].is_null()) << "no arrow, no bearing";
}

TEST_F(HudLogParkingTest, ItListsThePanelsThatShow) {
    load(0);
    drive();
    struct Case {
        const char* what;
        // A pointer to member, so that one loop body can reach a different panel field of the
        // controller for each row.
        Ref<GameObject> ParkingController::*panel;
        const char* name;
    };
    const Case cases[] = {
        {"paused", &ParkingController::pausePanel, "pause"},
        {"parked, before the win panel", &ParkingController::winNotice, "parked"},
        {"won", &ParkingController::winPanel, "win"},
        {"failed", &ParkingController::failPanel, "fail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (gm().*c.panel)->setActive(true);
        EXPECT_TRUE(hasPanel(screen(), c.name));
        (gm().*c.panel)->setActive(false);
        // Also leaves the panel closed, so the next row starts from a screen without it. No frame
        // runs in between: the reading follows the active flag directly.
        EXPECT_FALSE(hasPanel(screen(), c.name));
    }
}

class HudLogDriftStuntTest : public DriftStuntSceneTest {
public:
    using DriftStuntSceneTest::carObject;
    using DriftStuntSceneTest::engine;

protected:
    Json screen() { return readScreen(*engine().scene(), Aspect); }
};

TEST_F(HudLogDriftStuntTest, TheDriftArrowAndTheFinishBayShowOnlyWhereTheCameraShowsThem) {
    loadDriving(Drift, 0);
    // A kinematic body is not moved by forces or gravity, so the car stays where it is put.
    body().setIsKinematic(true);
    struct Case {
        const char* where;
        glm::vec2 at;
        float yaw;
        bool arrowShows;  // the newest arrow, (0, 70) pointing north
        // Degrees from the car's heading to the arrow, positive to the right. From (-20, 50) the
        // arrow at (0, 70) lies 20 m east and 20 m north, which is 45 degrees; less the yaw of 34
        // that leaves 11.
        float arrowBearing;
        bool finishShows;  // the finish bay, (60, -109) facing south
        // Worked the same way. From (0, 20) the bay is 60 m east and 129 m south: the distance is
        // the root of 3600 + 16641, about 142.3, and the direction 155.1 degrees, which is -24.9
        // from a yaw of 180.
        float finishBearing, finishDistance;
    };
    // Drift 0: the start straight runs north up x = 0; the finish bay lies south of the loop's foot.
    const Case cases[] = {
        {"on the start line, facing the first arrow", {0, 20}, 0, true, 0, false, 0, 0},
        {"beside the arrow's road, looking past it", {-20, 50}, 34, true, 11, false, 0, 0},
        {"turned away from it, the finish far off ahead", {0, 20}, 180, false, 0, true, -24.9f, 142.3f},
        {"on the way down to the finish", {60, -75}, 180, false, 0, true, 0, 34},
        {"on the way down to the finish, facing west", {60, -75}, 270, false, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Takes the full two seconds, since what shows here depends on where the chase camera has
        // come to rest. The tests that read the road or the guide make do with 0.1 s.
        placeAndSettle(*this, c.at, c.yaw);
        const Json line = screen();
        ASSERT_TRUE(line.contains("drift"));
        // Counts the arrows the level has switched on, whether or not the camera sees them, so it
        // stays 1 in the rows where the arrow itself reads null.
        EXPECT_EQ(line["drift"]["arrowsShown"], 1) << "the level's first arrow shows from the start";
        const Json& arrow = line["drift"]["arrow"];
        EXPECT_EQ(!arrow.is_null(), c.arrowShows) << line.dump();
        // The null check is repeated because a failed EXPECT carries on, and get<double> on a null
        // would throw and end the remaining rows.
        if (c.arrowShows && !arrow.is_null()) {
            EXPECT_NEAR(arrow["bearing"].get<double>(), c.arrowBearing, 1.5);
            EXPECT_NEAR(arrow["x"].get<double>(), 0.0, 0.5) << "about the middle of the screen";
            // Bearing tells where the arrow lies, points tells which way it faces. At a yaw of 34
            // it lies 11 degrees off the heading but faces 34 degrees off it.
            EXPECT_NEAR(arrow["points"].get<double>(), RouteCourse::turnBetween(c.yaw, 0.0f), 1.0) << "it points north";
        }
        const Json& finish = line["finish"];
        EXPECT_EQ(!finish.is_null(), c.finishShows) << line.dump();
        if (c.finishShows && !finish.is_null()) {
            EXPECT_NEAR(finish["bearing"].get<double>(), c.finishBearing, 1.5);
            EXPECT_NEAR(finish["distance"].get<double>(), c.finishDistance, 1.0);
            EXPECT_NEAR(finish["points"].get<double>(), RouteCourse::turnBetween(c.yaw, 180.0f), 1.0)
                << "the bay faces south";
        }
    }
}

TEST_F(HudLogDriftStuntTest, TheRoadReadsWhereTheCarSitsOnItAndWhereItLeads) {
    loadDriving(Drift, 0);
    body().setIsKinematic(true);
    struct Case {
        const char* where;
        glm::vec2 at;
        float yaw;
        bool onRoad;
        // The sign turns with the car: the same spot 3 m east of the middle is 3 when facing north
        // and -3 when facing south.
        float offset;   // m right of the middle, as the car faces
        // Zero along the road in both directions, because the road is taken to run the way the car
        // is facing.
        float bearing;  // the road's way from the car's heading
        // From (3, 100) facing north the point is (0, 110), 3 m left over 10 m, and atan(3/10) is
        // 16.7 degrees, so -16.7. Facing south it is (0, 90), 3 m to the right, so 16.7.
        float ahead10;  // the bearing of the road's middle 10 m ahead
    };
    // The start straight: 14 m wide, its middle on x = 0, running north.
    const Case cases[] = {
        {"in the middle, facing north", {0, 100}, 0, true, 0, 0, 0},
        {"3 m to the east, facing north", {3, 100}, 0, true, 3, 0, -16.7f},
        {"3 m to the east, facing south", {3, 100}, 180, true, -3, 0, 16.7f},
        {"in the middle, turned 20 degrees right", {0, 100}, 20, true, 0, -20, -20},
        {"out in the field", {50, 100}, 0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        placeAndSettle(*this, c.at, c.yaw, 0.1f);
        // Copied into a value, because screen() returns a temporary and a reference into it would
        // dangle after this line.
        const Json road = screen()["road"];
        if (!c.onRoad) {
            EXPECT_TRUE(road["offset"].is_null()) << road.dump();
            EXPECT_TRUE(road["ahead"]["10"].is_null()) << "no road within sight ahead";
            // Off the road the readings are null, so there are no numbers to compare.
            continue;
        }
        EXPECT_NEAR(road["offset"].get<double>(), c.offset, 0.2) << road.dump();
        EXPECT_NEAR(road["bearing"].get<double>(), c.bearing, 0.5);
        EXPECT_NEAR(road["halfWidth"].get<double>(), 7.0, 0.1);
        EXPECT_NEAR(road["ahead"]["10"].get<double>(), c.ahead10, 1.0);
    }
}

TEST_F(HudLogDriftStuntTest, TheGuidanceArrowAndItsHintLeadDriftAndStuntDownIntoTheFinish) {
    struct Case {
        Mode mode;
        glm::vec2 at;  // the car, facing `yaw`
        float yaw;
        // The two drift rows differ by 11 m on the same heading, and the arrow tips over somewhere
        // between them.
        bool down;         // the arrow stands over the finish, pointing down into it
        const char* hint;  // its words, before the distance
    };
    // Drift 0's finish lies south of the loop's foot at (60, -95); stunt 0's at the far end of its straight, (0, 580).
    const Case cases[] = {
        {Drift, {60, -80}, 180, false, "Finish \xC2\xB7 "},
        {Drift, {60, -91}, 180, true, "Finish \xC2\xB7 "},
        {Stunt, {0, 40}, 0, false, "Boost pad \xC2\xB7 "},
        {Stunt, {0, 90}, 0, false, "Jump \xC2\xB7 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode == Drift ? "drift" : "stunt") + " at " + std::to_string(c.at.y));
        loadDriving(c.mode, 0);
        // Loading a level brings a new car, so this has to be set again in every round.
        body().setIsKinematic(true);
        placeAndSettle(*this, c.at, c.yaw, 0.1f);
        const Json line = screen();
        ASSERT_TRUE(line.contains("guide")) << line.dump();
        EXPECT_EQ(line["guide"]["shown"], true);
        EXPECT_EQ(line["guide"]["down"], c.down);
        const std::string hint = line["guide"]["hint"];
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix and leaves the distance open.
        EXPECT_EQ(hint.rfind(c.hint, 0), 0u) << hint;
        EXPECT_TRUE(hasText(line, hint)) << "the hint is a text on screen too";
        EXPECT_TRUE(line["minimap"].contains("heading"));
    }
}

TEST_F(HudLogDriftStuntTest, StuntCountsTheCheckpointsPassedAndNoArrows) {
    loadDriving(Stunt, 0);
    Json line = screen();
    EXPECT_EQ(line["stunt"]["checkpoints"], 0);
    EXPECT_FALSE(line.contains("drift"));
    EXPECT_TRUE(hasText(line, "Hit the boost, take the jump"));
    // The name is used with its odd capitals as it stands. The count is read after the next frame.
    enter("CHeckpointsPass");
    engine().frame(Frame);
    line = screen();
    EXPECT_EQ(line["stunt"]["checkpoints"], 1);
    EXPECT_TRUE(hasButton(line, "ReagainButton")) << "the checkpoint return shows after the first checkpoint";
}

TEST_F(HudLogDriftStuntTest, TheOpeningShowsItsSkipHintAndNoDrivingControls) {
    // Plain load leaves the level in its opening, where loadDriving in the tests above goes on to
    // the driving.
    load(Drift, 0);
    const Json line = screen();
    EXPECT_TRUE(hasText(line, "Tap or press Enter to skip"));
    EXPECT_TRUE(line["kmh"].is_null());
    EXPECT_FALSE(hasButton(line, "EngineStartButton")) << "the engine start comes at the opening's end";
}

class HudLogFileTest : public HudLogParkingTest {
protected:
    // The process id keeps test programs that run side by side from writing into each other's log.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("blinker-hud-log-" + std::to_string(::getpid()) + ".jsonl");
    void TearDown() override {
        std::filesystem::remove(file);
        HudLogParkingTest::TearDown();
    }
    std::vector<Json> lines() {
        std::vector<Json> out;
        std::ifstream in(file);
        // Parses line by line, so an entry that is cut short or spread over two lines throws and
        // fails the test.
        for (std::string text; std::getline(in, text);) out.push_back(Json::parse(text));
        return out;
    }
};

TEST_F(HudLogFileTest, ALineEveryTenthOfASecondOfFrameTimeHoweverLongTheFrames) {
    load(0);
    struct Case {
        double frame;  // s
        int frames;
        std::size_t lines;
        double apart;  // s between two lines
    };
    const Case cases[] = {
        {1.0 / 60.0, 60, 10, 0.1},  // a smooth 60 Hz
        {0.25, 4, 4, 0.25},         // a loaded machine: one line a frame, none bunched up
        {0.02, 50, 10, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        {
            // The inner block ends the log's life before the file is read back. Each case opens
            // the same path again, and its count only fits if the new log starts the file over.
            HudLog log(file.string(), Aspect);
            ASSERT_TRUE(log.ok());
            for (int i = 0; i < c.frames; ++i) {
                engine().frame(c.frame);
                // Called after the frame with the same length, since the log keeps time from the
                // frame lengths it is handed and not from a clock.
                log.afterFrame(engine(), c.frame);
            }
        }
        const std::vector<Json> written = lines();
        // One line of slack, because adding up steps such as 1/60 can land just short of a tenth
        // or just past it. It must hold before the gaps are worth comparing.
        ASSERT_NEAR(static_cast<double>(written.size()), static_cast<double>(c.lines), 1.0);
        // From the second line on (the first comes with the first frame).
        for (std::size_t i = 2; i < written.size(); ++i) {
            EXPECT_NEAR(written[i]["t"].get<double>() - written[i - 1]["t"].get<double>(), c.apart, 0.02);
            EXPECT_EQ(written[i]["scene"], 2);
            EXPECT_EQ(written[i]["guide"]["hint"], "Turn right \xC2\xB7 85 m");
        }
    }
}

TEST(HudLogCommandLine, GoesWithARunOfTheGameOnly) {
    const CliParse play = parseCommandLine({"--play", "parking:0", "--hud-log", "hud.jsonl"});
    ASSERT_TRUE(play.ok()) << play.error;
    // With value_or a missing option shows up as a failed comparison rather than a read of an
    // empty optional.
    EXPECT_EQ(play.options.hudLog.value_or("").string(), "hud.jsonl");
    EXPECT_FALSE(parseCommandLine({"--play", "drift:0"}).options.hudLog) << "off unless asked for";
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--hud-log"}, "--hud-log wants FILE"},
        {{"--autoplay", "all", "--hud-log", "h"},
         "--hud-log with --autoplay wants --window (a headless autoplay draws no screen)"},
        {{"--replay", "r.replay", "--hud-log", "h"},
         "--hud-log wants a run of the game (--play, --testdrive or the menu), got --replay"},
        {{"--scenario", "a.json", "--hud-log", "h"},
         "--hud-log wants a run of the game (--play, --testdrive or the menu), got --scenario"},
    };
    for (const Case& c : cases) EXPECT_EQ(parseCommandLine(c.args).error, c.error);
    // The same autoplay that the table refuses is accepted once --window is added.
    EXPECT_TRUE(parseCommandLine({"--autoplay", "all", "--window", "1280x720", "--hud-log", "h"}).ok())
        << "an autoplay in a window draws a screen to log";
}

}  // namespace
}  // namespace blinker
