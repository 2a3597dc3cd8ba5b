// The traffic-rule judge: the light's cycle, the judgements on leaving a
// volume, the one-shot flags and the notices per level.
#include "ParkingSceneSupport.h"
#include "parking/ParkingVerdict.h"
#include "platform/animation/Animator.h"
#include "platform/path/PathMover.h"
#include "scenery/SteadySpin.h"
#include "scenes/WalkSignal.h"

namespace blinker {
namespace {

using RuleFollowTest = ParkingSceneTest;

// One cycle lasts 14 seconds: go up to 6, change up to 8.5, stop up to 11.5, then change again up
// to 14. The instants sit about 0.1 s either side of each switch, and the last, 20.1, falls 6.1 s
// into the second cycle.
TEST_F(RuleFollowTest, TheLightCyclesGoChangeStopChangeOnLevelsOneSixNine) {
    struct Phase {
        float at;           // seconds after start
        const char* lamps;  // go, change, stop
        bool green;
    };
    const Phase phases[] = {{0.1f, "100", true},  {5.9f, "100", true},   {6.1f, "010", false},  {8.4f, "010", false},
                            {8.6f, "001", false}, {11.4f, "001", false}, {11.6f, "010", false}, {13.9f, "010", false},
                            {14.1f, "100", true}, {20.1f, "010", false}};
    const int levels[] = {1, 6, 9};
    // The index k pairs each level with its own start point, so level 1 expects the light at
    // trafficStart[0], level 6 at [1] and level 9 at [2].
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(levels[k]);
        load(levels[k]);
        EXPECT_EQ(rules().trafficLight->transform().position(), rules().trafficStart[k]->transform().position());
        // Loading has already run the first frame, so the count starts a little above zero.
        // advance takes a duration, hence the difference from the previous instant: from 0.1 to
        // 5.9 it is 5.8 s.
        float now = 0.02f;
        for (const Phase& p : phases) {
            advance(p.at - now);
            now = p.at;
            // One character per lamp, 1 when it is lit, so a string with two ones or none would
            // fail as well. Both change phases must read as not green.
            EXPECT_EQ(shown(rules().trafficLights), p.lamps) << p.at;
            EXPECT_EQ(rules().greenSignal(), p.green) << p.at;
        }
    }
}

// The first stop phase begins at 8.5 s, so the car's mover is checked just before it, at 8.4, and
// just after it, at 8.6.
TEST_F(RuleFollowTest, TheTrafficCarOfLevelOneStartsWithTheFirstStopPhaseOnce) {
    load(1);
    PathMover& mover = *gm().trafficCar->getComponent<PathMover>();
    advance(8.4f);
    EXPECT_FALSE(mover.enabled());
    advance(0.2f);
    EXPECT_TRUE(mover.enabled());
    for (const Ref<GameObject>& wheel : gm().trafficCarWheels.items())
        EXPECT_TRUE(wheel->getComponent<SteadySpin>()->enabled());
    // Switched off by hand so that a second start would show. The 15 s that follow run to 23.6 s,
    // past the next stop phase at 14 + 8.5 = 22.5 s.
    mover.setEnabled(false);
    advance(15.0f);
    EXPECT_FALSE(mover.enabled()) << "not started again in later cycles";
}

// At 7 s a cycling light would already show the change lamp. On level 3 the signal is still green,
// so leaving the light's volume pays, and the coin notice is gone 2.1 s later.
TEST_F(RuleFollowTest, NoCycleOffTheLightLevelsAndTheLightIsThenAGain) {
    load(3);
    advance(7.0f);
    EXPECT_TRUE(rules().greenSignal());
    exit("TrafficLight");
    EXPECT_TRUE(contains(log(), "CoinsAdds"));
    EXPECT_TRUE(rules().coinNotice[0]->activeSelf());
    advance(2.1f);
    EXPECT_FALSE(rules().coinNotice[0]->activeSelf());
}

TEST_F(RuleFollowTest, EachVolumeIsJudgedOnLeavingIt) {
    struct Case {
        const char* intent;
        int level;
        float wait;                                        // seconds into the level before the first exit
        const char* indicator;                             // "left", "right" or ""
        std::vector<std::pair<const char*, float>> exits;  // tag, km/h
        std::vector<std::string> outcomes;                 // "gain", "loss" per judged exit, in order
    };
    // On level 1 the wait picks the lamp through the light's cycle: 1 s is go, 7 s is change and
    // 10 s is stop. Outcomes list only the exits that are judged, so an ignored exit shows as a
    // shorter list: three exits with two gains means the repeated turn counted for nothing.
    const Case cases[] = {
        {"right on at a right turn", 0, 0, "right", {{"RightIndicator", 10}}, {"gain"}},
        {"nothing on at a right turn", 0, 0, "", {{"RightIndicator", 10}}, {"loss"}},
        {"left on at a right turn", 0, 0, "left", {{"RightIndicator", 10}}, {"loss"}},
        {"a turn is judged once, the second turn again",
         0,
         0,
         "right",
         {{"RightIndicator", 10}, {"RightIndicator", 10}, {"RightIndicator2", 10}},
         {"gain", "gain"}},
        {"left on at the second left turn", 0, 0, "left", {{"LeftIndicator2", 10}}, {"gain"}},
        {"right on at the second left turn", 0, 0, "right", {{"LeftIndicator2", 10}}, {"loss"}},
        {"stop line at 19.9", 7, 0, "", {{"StopWithSpeed", 19.9f}}, {"gain"}},
        {"stop line at 20.1", 7, 0, "", {{"StopWithSpeed", 20.1f}}, {"loss"}},
        {"at exactly 20 nothing, the next one is judged",
         7,
         0,
         "",
         {{"StopWithSpeed", 20}, {"StopWithSpeed", 20.1f}},
         {"loss"}},
        {"green light", 1, 1, "", {{"TrafficLight", 30}}, {"gain"}},
        {"change lamp", 1, 7, "", {{"TrafficLight", 30}}, {"loss"}},
        {"stop lamp, and a second light is not judged",
         1,
         10,
         "",
         {{"TrafficLight", 30}, {"TrafficLight", 30}},
         {"loss"}},
        {"a slow stop clears green: the light after it is a loss",
         3,
         0,
         "",
         {{"StopWithSpeed", 5}, {"TrafficLight", 30}},
         {"gain", "loss"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intent);
        load(c.level);
        advance(c.wait);
        if (std::string(c.indicator) == "right") gm().setRightIndicatorFlag();
        if (std::string(c.indicator) == "left") gm().setLeftIndicatorFlag();
        // The result is dropped on purpose: the call clears what loading and waiting wrote, so the
        // lines read after the exits are theirs alone.
        log();
        std::vector<std::string> verdicts;
        // The lambda writes to verdicts by reference. The subscription is declared after the
        // vector and is therefore destroyed before it at the end of each case.
        const EventBus::Subscription heard = engine().events().listen<ParkingVerdict>([&verdicts](ParkingVerdict v) {
            if (v == ParkingVerdict::RuleKept) verdicts.push_back("gain");
            if (v == ParkingVerdict::RuleBroken) verdicts.push_back("loss");
        });
        for (const auto& [tag, kmh] : c.exits) exit(tag, kmh);
        std::vector<std::string> outcomes;
        // Lines other than these two are skipped, and the order is kept, because the case with a
        // slow stop before a light expects a gain and then a loss.
        for (const std::string& line : log()) {
            if (line == "CoinsAdds") outcomes.push_back("gain");
            if (line == "coins deducted") outcomes.push_back("loss");
        }
        EXPECT_EQ(outcomes, c.outcomes);
        EXPECT_EQ(verdicts, c.outcomes) << "the judge's events tell what its log lines say";
    }
}

TEST_F(RuleFollowTest, AGoodTurnStopsTheLampAndResetsTheButtonsButKeepsTheFlag) {
    load(0, 4);  // car 4's lamps sit at element 5 in this scene
    gm().setRightIndicatorFlag();
    gm().rightIndicatorOn();
    advance(0.12f);
    Animator& lamp = *gm().rightLamps[5]->getComponent<Animator>();
    EXPECT_TRUE(lamp.getBool("PradoIndi"));
    EXPECT_EQ(shown(gm().rightIndicatorButtons), "01");
    // The count is taken before the good turn, so the two checks below separate the outcomes: a
    // gain leaves it unchanged and a loss adds exactly one.
    const std::int64_t before = vibrations();
    exit("RightIndicator");
    EXPECT_FALSE(lamp.getBool("PradoIndi"));
    EXPECT_EQ(shown(gm().rightIndicatorButtons), "10");
    EXPECT_TRUE(rules().rightIndicator);
    EXPECT_EQ(vibrations(), before);
    // The right flag survived the good turn, so leaving a left turn with it still set is judged a
    // loss.
    exit("LeftIndicator");
    EXPECT_EQ(vibrations(), before + 1) << "a loss vibrates";
}

TEST_F(RuleFollowTest, EntryNoticesFollowTheLevelTables) {
    struct Case {
        std::int64_t level;
        const char* tag;
        const char* notices;  // RuleFollowNotification shown right after entering
        float hiddenAfter;    // 0: nothing shows
    };
    // Each string has one character per notice, in element order: 10010000 means elements 0 and 3
    // are shown. Element 0 is lit whenever any other is.
    const Case cases[] = {
        {0, "Notification", "11000000", 2.5f},        {1, "Notification", "10010000", 2.5f},
        {2, "Notification", "10001000", 2.5f},        {3, "Notification", "00000000", 0},
        {4, "Notification", "10100000", 2.5f},        {5, "Notification", "11000000", 2.5f},
        {6, "Notification", "10010000", 2.5f},        {7, "Notification", "10000001", 2.0f},
        {8, "Notification", "10100000", 2.0f},        {9, "Notification", "10010000", 2.0f},
        {11, "Notification", "10100000", 2.0f},       {12, "Notification", "10100000", 2.0f},
        {10, "Notification", "00000000", 0},          {0, "NotificationSecond", "10100000", 2.5f},
        {5, "NotificationSecond", "11000000", 2.5f},  {6, "NotificationSecond", "10001000", 2.5f},
        {7, "NotificationSecond", "11000000", 2.5f},  {9, "NotificationSecond", "11000000", 2.5f},
        {12, "NotificationSecond", "10100000", 2.5f}, {1, "NotificationSecond", "00000000", 0},
        {4, "ReversePark", "10000100", 2.5f},         {7, "Stop", "10000010", 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.tag);
        // Held in an optional so that it exists only for levels from 10 up. It has to be in place
        // before load and lasts until the end of the case.
        std::optional<ExpectSetupFaults> pastTheList;
        if (c.level >= 10) pastTheList.emplace();
        load(c.level);
        enter(c.tag);
        EXPECT_EQ(shown(gm().ruleNotices), c.notices);
        if (c.hiddenAfter > 0) {
            // Checks both sides of the hiding time: for 2.5 s the notices must still show at 2.46
            // and be gone at 2.52. Cases with 0 have nothing to time.
            advance(c.hiddenAfter - 0.04f);
            EXPECT_EQ(shown(gm().ruleNotices), c.notices);
            advance(0.06f);
            EXPECT_EQ(shown(gm().ruleNotices), "00000000");
        }
    }
}

TEST_F(RuleFollowTest, OneShotNoticesActOnceAndTheOthersEveryTime) {
    struct Case {
        std::int64_t level;
        const char* tag;
        bool again;  // a second entry shows the notice again
    };
    const Case cases[] = {
        {0, "Notification", false}, {0, "NotificationSecond", false}, {7, "Stop", false}, {4, "ReversePark", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        load(c.level);
        enter(c.tag);
        // Three seconds outlast the 2.5 s these notices stay up, so whatever shows after the
        // second entry was put there by it and not left from the first.
        advance(3.0f);
        enter(c.tag);
        EXPECT_EQ(gm().ruleNotices[0]->activeSelf(), c.again);
    }
    load(3);  // level 3 has no "Notification" notice: the volume stays armed
    enter("Notification");
    // Changes the level in the store without loading again, so the scene and its one-shot flags
    // stay as level 3 left them. Element 7 is level 7's notice, and it can only appear if the
    // first entry did not use up the volume.
    store().setInt(keys::ParkingRuleLevels, 7);
    enter("Notification");
    EXPECT_TRUE(gm().ruleNotices[7]->activeSelf());
}

TEST_F(RuleFollowTest, ZebraCrossingsSendTheirPedestriansAndSignals) {
    struct Case {
        std::int64_t level;
        int walkFirst, standFirst, signal;
        float goAfter;
    };
    // Pedestrians come in pairs: on level 2 the entry sets 2 and 3 walking while 0 and 1 stand,
    // and signal 1 follows after 7 s. On level 6 it is 6 and 7 walking, 4 and 5 standing, and
    // signal 0 after 3 s.
    const Case cases[] = {{2, 2, 0, 1, 7.0f}, {6, 6, 4, 0, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        load(c.level);
        auto& people = gm().zebraPedestrians;
        enter("ZebraTrigger");
        for (int i : {c.walkFirst, c.walkFirst + 1}) {
            EXPECT_TRUE(people[i]->getComponent<PathMover>()->enabled());
            EXPECT_TRUE(people[i]->getComponent<Animator>()->enabled());
        }
        for (int i : {c.standFirst, c.standFirst + 1}) EXPECT_FALSE(people[i]->getComponent<Animator>()->enabled());
        WalkSignal& signal = *gm().zebraWalkers[c.signal]->getComponent<WalkSignal>();
        // The signal must still be off 0.04 s before its time and on 0.04 s after it, for example
        // at 6.96 and 7.04 s on level 2.
        advance(c.goAfter - 0.04f);
        EXPECT_FALSE(signal.walking());
        advance(0.08f);
        EXPECT_TRUE(signal.walking()) << "the crossing's signal got \"Go\"";
        enter("ZebraPass");
        EXPECT_TRUE(rules().coinNotice[0]->activeSelf());
    }
    load(0);  // other levels: nobody moves
    enter("ZebraTrigger");
    for (const Ref<GameObject>& person : gm().zebraPedestrians.items())
        EXPECT_FALSE(person->getComponent<PathMover>()->enabled());
}

TEST_F(RuleFollowTest, TheBoomBarrierOpensOnEveryEntry) {
    load(5);
    // The animator has to be off beforehand, otherwise the check after the entry would pass
    // without the entry doing anything.
    EXPECT_FALSE(gm().boomBarrier->getComponent<Animator>()->enabled());
    enter("BarrierReturnPos");
    EXPECT_TRUE(gm().boomBarrier->getComponent<Animator>()->enabled());
}

}  // namespace
}  // namespace blinker
