// What guides a player through a parking level: the arrow over the road and the
// minimap follow the car the player picked, the arrow gives way in the bay and at
// the end; the judges' notices stay readable 3 s and are listed on the pause panel,
// each coin notice with the rule it was for; the speedometer reads km/h in both
// driving scenes; and none of it covers a driving button or a notice.
#include <glm/geometric.hpp>

#include "../drift_stunt/DriftStuntSceneSupport.h"
#include "ParkingSceneSupport.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "scenes/Minimap.h"
#include "scenes/NoticeLog.h"
#include "scenes/RouteGuide.h"
#include "scenes/Speedometer.h"

namespace blinker {
namespace {

// The comparisons are strict, so boxes that only share an edge do not overlap. With x ranges 0 to
// 10 and 10 to 20, the test 10 < 10 fails and the result is false.
bool overlap(const UiBox& a, const UiBox& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The helpers look their component up by name on each call instead of keeping it, because every
// load builds a new scene. A reference taken from them holds only until the next load. They need a
// loaded scene that has these objects, as they follow the results without a check.
class ParkingGuidanceTest : public ParkingSceneTest {
protected:
    RouteGuide& guide() { return *engine().scene()->find("Guide")->getComponent<RouteGuide>(); }
    Minimap& minimap() {
        return *engine()
                    .scene()
                    ->find("HudCanvas")
                    ->findChild("MinimapPanel")
                    ->findChild("Map")
                    ->getComponent<Minimap>();
    }
    NoticeLog& notices() { return *engine().scene()->find("HudCanvas")->getComponent<NoticeLog>(); }
    /// The car put down at (x, z) facing `yaw`, held there for a frame.
    void place(glm::vec2 at, float yaw) {
        // A point's second number is the world's z. The height is kept from where the car stands,
        // so moving it neither lifts it nor sinks it into the road.
        Transform& t = carObject().transform();
        t.setPositionAndRotation({at.x, t.position().y, at.y}, eulerToQuat({0, yaw, 0}));
        engine().frame(Frame);
    }
    // Engine start and then the belt bring up the driving controls, which the speedometer is part
    // of. The frame afterwards lets the scene's components see the new state before a test looks
    // at them.
    void drive() {
        gm().engineStartPressed();
        gm().seatBeltPressed();
        engine().frame(Frame);
    }
};

TEST_F(ParkingGuidanceTest, TheArrowAndTheMapFollowThePickedCarAlongItsLevel) {
    // Car 3 is picked, not the first, so a guide tied to the first car in the list would fail the
    // next check.
    load(0, 3);
    ASSERT_EQ(guide().car.get(), &carObject());
    struct Case {
        const char* place;
        // Points the car is put down at for one frame each before the checked place, so the guide
        // sees it move along the street in steps and not in one jump.
        std::vector<glm::vec2> via;  // driven through on the way there, facing `yaw`
        glm::vec2 at;
        float yaw;
        float bearingFrom, bearingTo;
        const char* next;
        const char* hint;
    };
    // Level 0: north up the first street, right at the junction, east to the lay-by bay.
    const Case cases[] = {
        {"on the start line", {}, {2, -92}, 0, -2, 2, "right", "Turn right \xC2\xB7 85 m"},
        {"overshot the junction, facing on north",
         {{2, -60}, {2, -35}, {2, -12}, {2, 0}},
         {2, 20},
         0,
         100,
         170,
         "right",
         "Turn right \xC2\xB7 0 m"},
        {"back and round the corner, heading east",
         {{2, 0}, {6, -2.5f}, {14, -2}},
         {20, -2},
         90,
         -10,
         10,
         "bay",
         "Bay ahead \xC2\xB7 35 m"},
        {"turned the wrong way on the east street",
         {{28, -2}},
         {30, -2},
         270,
         150,
         180,
         "bay",
         "Bay ahead \xC2\xB7 25 m"},
    };
    // The scene is loaded once for all the cases, so their order counts: each starts from where
    // the last one left the car and from the progress the guide has made. The second case drives
    // past the junction, and the third comes back from there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        for (const glm::vec2 p : c.via) place(p, c.yaw);
        place(c.at, c.yaw);
        // Straight behind can read as 180 or as -180. A reading of -179.5 would miss the range 150
        // to 180 although it is the same direction, so anything within a degree of straight behind
        // counts as 180.
        const float bearing = std::fabs(guide().bearing) > 179.0f ? 180.0f : guide().bearing;
        EXPECT_GE(bearing, c.bearingFrom);
        EXPECT_LE(bearing, c.bearingTo);
        EXPECT_EQ(guide().next, c.next);
        EXPECT_EQ(guide().hintText->text, c.hint) << "the hint under the map reads what the guide says";
        // Headings are compared by the turn between them and not by subtraction, as 359.5 and 0.5
        // are one degree apart and not 359.
        EXPECT_NEAR(RouteCourse::turnBetween(minimap().heading, c.yaw), 0.0f, 1.0f)
            << "the map draws the car's heading";
        EXPECT_TRUE(guide().arrow->activeSelf());
        // The arrow hovers over the road ahead of the camera, its pointer turned the way it leads.
        const glm::vec3 eye = gm().chaseCamera->transform().position();
        // From the camera to the arrow. A positive product with the camera's forward direction
        // puts the arrow in front of the camera; one behind it would give a negative value.
        const glm::vec3 ahead = guide().arrow->transform().position() - eye;
        EXPECT_GT(glm::dot(ahead, gm().chaseCamera->transform().forward()), 0.0f);
    }
}

TEST_F(ParkingGuidanceTest, TheArrowGivesWayInTheBayAndOnceTheLevelIsOver) {
    load(0);
    place(guide().course.goal(), 90);
    EXPECT_FALSE(guide().arrow->activeSelf()) << "in the bay the bay's glow takes over";
    // Taking the car out of the bay must bring the arrow back. This shows that it was not hidden
    // for good, and it gives the fail panel a visible arrow to hide.
    place({20, -2}, 90);
    EXPECT_TRUE(guide().arrow->activeSelf());
    // The panel is switched on by hand, so the arrow must go by the panel itself, without a real
    // failure behind it.
    gm().failPanel->setActive(true);
    engine().frame(Frame);
    EXPECT_FALSE(guide().arrow->activeSelf());
}

TEST_F(ParkingGuidanceTest, CloseToTheBayTheArrowPointsDownIntoItUntilTheCarIsIn) {
    load(0);
    // The places are measured from the course's own goal, so the distances hold wherever level 0's
    // bay lies. Taking from x moves the car west, back along its way in.
    const glm::vec2 bay = guide().course.goal();
    struct Case {
        const char* where;
        glm::vec2 at;
        bool shown, down;
    };
    // Level 0's bay lies east along the lay-by: the car comes in from the west.
    const Case cases[] = {
        {"10 m short, on the way in", bay - glm::vec2(10, 0), true, false},
        {"4 m short", bay - glm::vec2(4, 0), true, true},
        {"1.5 m short, half in", bay - glm::vec2(1.5f, 0), true, true},
        {"on the bay's middle", bay, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        place(c.at, 90);
        // The guide's own flag and the state of the arrow's object are checked apart, so they
        // cannot drift away from each other unnoticed.
        EXPECT_EQ(guide().arrowShown, c.shown);
        EXPECT_EQ(guide().arrow->activeSelf(), c.shown);
        EXPECT_EQ(guide().pointsDown, c.down);
        // The checks below hold only for an arrow standing over the bay. At 10 m it still hovers
        // over the road, and on the bay's middle it is hidden.
        if (!c.down) continue;
        const glm::vec3 over = guide().arrow->transform().position();
        EXPECT_LT(glm::distance(glm::vec2(over.x, over.z), bay), 0.01f) << "it stands over the bay";
        EXPECT_GT(over.y, carObject().transform().position().y + 2.0f) << "high enough to see over the car";
        // Its tip points down: the pointer's forward, where the arrow's tip lies, runs toward the ground.
        EXPECT_LT(guide().pointer->transform().forward().y, -0.95f);
    }
    // Short of the middle but in the spot, the parking bar fills and the bay's glow takes over.
    place(bay - glm::vec2(1.5f, 0), 90);
    // The loop showed the arrow at this same 1.5 m, so the bar is the only thing that differs and
    // must be what hides it.
    hit().finishBar->gameObject().setActive(true);
    engine().frame(Frame);
    EXPECT_FALSE(guide().arrow->activeSelf());
}

// Two objects take turns here: the judge's own notice first, then a held copy once the judge has
// hidden its own. The copy fills up the 3 s counted from when the notice first showed, not 3 s of
// its own.
TEST_F(ParkingGuidanceTest, ANoticeStaysThreeSecondsAndGoesDownInThePauseList) {
    load(0);
    drive();
    GameObject& held = *engine().scene()->find("HudCanvas")->findChild("RuleNoticeHeld");
    enter("Notification");
    engine().frame(Frame);
    const std::string text = "Use your indicator before you turn";
    EXPECT_TRUE(gm().ruleNotices[1]->activeSelf());
    EXPECT_FALSE(held.activeSelf()) << "the judge's own notice shows; no copy under it";
    advance(2.5f);
    EXPECT_FALSE(gm().ruleNotices[1]->activeSelf()) << "the judge hides its notice when it always did";
    EXPECT_TRUE(held.activeSelf());
    EXPECT_EQ(held.findChild("Text")->getComponent<Text>()->text, text);
    EXPECT_TRUE(notices().holding);
    // The waits add up to 2.95 s here and 3.05 s after the next one, so the copy must go between
    // those two moments.
    advance(0.45f);
    EXPECT_TRUE(held.activeSelf());
    advance(0.1f);
    EXPECT_FALSE(held.activeSelf()) << "3 s from when it showed";
    ASSERT_EQ(notices().entries.size(), 1u);
    EXPECT_EQ(notices().entries[0], "0:00  " + text);

    // A barrier touch and its notice, then the pause panel lists both, newest first.
    collide("Barrier", 20);
    engine().frame(Frame);
    gm().pausePressed();
    engine().frame(Frame);
    // Makes sure both rows exist before they are read. There may be more rows than notices, so the
    // exact number is left open.
    ASSERT_GE(notices().rows.size(), 2u);
    EXPECT_EQ(notices().rows[0]->text, "0:03  You touched it! Two touches left");
    EXPECT_EQ(notices().rows[1]->text, "0:00  " + text);
    EXPECT_TRUE(notices().rows[0]->gameObject().activeInHierarchy());
}

TEST_F(ParkingGuidanceTest, ACoinNoticeIsListedWithTheRuleItWasFor) {
    struct Case {
        int level;
        const char* tag;
        float kmh;
        const char* entry;
    };
    // The first two rows leave the same kind of volume at 25 and at 12 km/h, one on each side of
    // the 20 km/h limit, so only the speed decides between loss and gain. The third loses coins
    // because no indicator was pressed, whatever its speed.
    const Case cases[] = {
        {7, "StopWithSpeed", 25, "- Coins: over 20 km/h at the stop line"},
        {7, "StopWithSpeed", 12, "+ Coins: slow at the stop line"},
        {0, "RightIndicator", 20, "- Coins: turned without the right indicator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        load(c.level);
        drive();
        GameObject& volume = firstTagged(c.tag, true);
        place({volume.transform().position().x, volume.transform().position().z}, 0);
        // The exit is fired from inside atSpeed, so the judge meets the case's speed at that
        // moment and not that of a car just put down.
        atSpeed(c.kmh, [&] { trigger(TriggerPhase::Exit, volume); });
        engine().frame(Frame);
        ASSERT_FALSE(notices().entries.empty());
        EXPECT_EQ(notices().last, c.entry);
        // A row starts with its time and two spaces, as in "0:00  ", which makes six characters.
        // Cutting them off leaves the text that the log keeps as its last entry.
        EXPECT_EQ(notices().rows[0]->text.substr(6), c.entry);
        // Held in the coin notice's place once the judge hides it, with the judge's own words.
        advance(2.1f);
        GameObject& held = *engine().scene()->find("HudCanvas")->findChild("CoinNoticeHeld");
        EXPECT_TRUE(held.activeSelf());
        // The held copy has the judge's short words, not the rule from the list. Only the 12 km/h
        // case is a gain; 20 is not below 20, so the indicator case falls on the losing side with
        // the 25 km/h one.
        EXPECT_EQ(held.findChild("Text")->getComponent<Text>()->text,
                  c.kmh < 20 ? "+ Coins: well done!" : "- Coins: rule broken");
    }
}

TEST_F(ParkingGuidanceTest, TheMapAndTheSpeedometerCoverNoButtonAndNoNotice) {
    // 0 stands for the wheel and 1 for the arrow buttons. The two put different controls on the
    // screen, so the map and the speedometer have to keep clear of both sets.
    for (const std::int64_t scheme : {0, 1}) {
        store().setInt(keys::ArrowControl, scheme);
        load(0);
        drive();
        engine().frame(Frame);
        // Every notice that can show while driving.
        for (GameObject* n : {gm().barrierNotices[0].get(), gm().barrierNotices[3].get(), gm().ruleNotices[0].get(),
                              rules().coinNotice[0].get(), gm().winNotice.get()})
            n->setActive(true);
        // No frame runs after the notices and the bar are switched on by hand, so no judge gets to
        // hide them again. Calling layout alone is enough to work out the boxes for each window
        // size.
        hit().finishBar->gameObject().setActive(true);
        GameObject& map = *engine().scene()->find("HudCanvas")->findChild("MinimapPanel");
        GameObject& meter = *gm().drivingControls->findChild("Speedometer");
        UiSystem& ui = engine().scene()->system<UiSystem>();
        for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1600, 720}}) {
            SCOPED_TRACE("scheme " + std::to_string(scheme) + " at " + std::to_string(width));
            ui.layout(width, height);
            std::vector<std::pair<std::string, UiBox>> others;
            for (const auto& o : engine().scene()->objects()) {
                if (!o->activeInHierarchy() || o.get() == &map || o.get() == &meter) continue;
                const bool control = o->getComponent<Button>() || o->getComponent<DragArea>();
                // Any direct child of the HUD canvas with a rectangle counts, whatever its name,
                // so a notice added there later is covered without a change here. The map panel is
                // one of these children and is left out, since it would overlap itself.
                const bool notice = o->parent() && o->parent()->name() == "HudCanvas" && o->getComponent<UiRect>() &&
                                    o->name() != "MinimapPanel";
                if (!control && !notice) continue;
                if (std::optional<UiBox> b = ui.windowBoxOf(*o)) others.emplace_back(o->name(), *b);
            }
            // Guards against a pass with little or nothing to compare, for instance if the driving
            // controls had not come up.
            ASSERT_GT(others.size(), 10u);
            for (GameObject* mine : {&map, &meter}) {
                const UiBox b = *ui.windowBoxOf(*mine);
                EXPECT_GE(b.min.x, 0.0f);
                EXPECT_LE(b.max.x, float(width));
                EXPECT_LE(b.max.y, float(height));
                for (const auto& [name, other] : others)
                    EXPECT_FALSE(overlap(b, other)) << mine->name() << " covers " << name;
            }
        }
    }
}

TEST_F(ParkingGuidanceTest, TheSpeedometerReadsWholeKilometresAnHour) {
    load(0);
    drive();
    Speedometer& meter = *gm().drivingControls->findChild("Speedometer")->getComponent<Speedometer>();
    // The fractions tell rounding from cutting off: 19.6 must read 20, not 19, while 37.4 must
    // stay at 37 and not go up to 38.
    for (const auto& [kmh, shown] :
         {std::pair{0.0f, "0"}, std::pair{37.4f, "37"}, std::pair{19.6f, "20"}, std::pair{120.0f, "120"}}) {
        car().holdSpeedReading(kmh);
        engine().frame(Frame);
        EXPECT_EQ(meter.readout->text, shown);
        EXPECT_EQ(std::to_string(meter.kmh), shown);
    }
}

// The drift and stunt modes have their own scene fixture, so this test reaches the controls
// through gp() and loads with loadDriving.
class DriftStuntSpeedometerTest : public DriftStuntSceneTest {};

TEST_F(DriftStuntSpeedometerTest, DriftAndStuntShowTheSpeedometerClearOfTheirButtons) {
    for (const Mode mode : {Drift, Stunt}) {
        SCOPED_TRACE(mode == Drift ? "drift" : "stunt");
        loadDriving(mode, 0);
        GameObject* meterObject = gp().drivingControls->findChild("Speedometer");
        ASSERT_NE(meterObject, nullptr);
        EXPECT_TRUE(meterObject->activeInHierarchy()) << "it shows with the driving controls";
        car().holdSpeedReading(64.6f);
        engine().frame(Frame);
        EXPECT_EQ(meterObject->getComponent<Speedometer>()->readout->text, "65");
        UiSystem& ui = engine().scene()->system<UiSystem>();
        for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1600, 720}}) {
            ui.layout(width, height);
            const UiBox meter = *ui.windowBoxOf(*meterObject);
            for (const auto& o : engine().scene()->objects()) {
                // Only active buttons and drag areas count here, as hidden ones take no room on
                // the screen. The speedometer has neither role in this check, so it needs no
                // exception for itself.
                if (!o->activeInHierarchy() || !(o->getComponent<Button>() || o->getComponent<DragArea>())) continue;
                if (std::optional<UiBox> b = ui.windowBoxOf(*o)) {
                    EXPECT_FALSE(overlap(meter, *b)) << o->name();
                }
            }
        }
    }
}

}  // namespace
}  // namespace blinker
