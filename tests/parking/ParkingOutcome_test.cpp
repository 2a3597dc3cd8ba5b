// A parking level's first outcome stands: a level that has failed is not won
// by a bar that fills after it, and a won level does not fail by what the car
// meets in the 4 s before the win panel.
#include "ParkingSceneSupport.h"
#include "platform/audio/AudioSource.h"

namespace blinker {
namespace {

using ParkingOutcomeTest = ParkingSceneTest;

TEST_F(ParkingOutcomeTest, TheFirstOutcomeOfALevelStands) {
    struct Step {
        const char* kind;  // "stay" (seconds), "enter" or "collide" (km/h)
        const char* tag;
        float value;
    };
    struct Case {
        const char* intent;
        std::int64_t level;
        std::vector<Step> steps;
        bool won;          // which outcome came first
        std::int64_t pay;  // what the win pays
    };
    const Case cases[] = {
        {"parking 8: three barrier volumes while frozen in the spot, then the bar fills",
         8,
         {{"stay", "FinalPoint", 1.0f},
          {"enter", "barrier", 0},
          {"enter", "barrier", 0},
          {"enter", "barrier", 0},
          {"stay", "FinalPoint", 1.2f}},
         false,
         0},
        {"parking 5: the third barrier collision, then two seconds in the spot",
         5,
         {{"collide", "Barrier", 76},
          {"collide", "Barrier", 20},
          {"collide", "Barrier", 76},
          {"stay", "FinalPoint", 2.5f}},
         false,
         0},
        {"parking 2: a pedestrian hit during the win's wait",
         2,
         {{"stay", "FinalPoint", 2.0f}, {"collide", "ZebraCrossing", 15}},
         true,
         700},
        {"parking 7: the third touch during the win's wait",
         7,
         {{"collide", "Barrier", 15},
          {"collide", "Barrier", 15},
          {"stay", "FinalPoint", 2.0f},
          {"collide", "Barrier", 40}},
         true,
         500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intent);
        store().setInt(keys::Coins, 100);
        store().setInt(keys::UnlockParking, c.level);
        load(c.level);
        for (const Step& step : c.steps) {
            const std::string kind = step.kind;
            if (kind == "stay") stay(step.tag, step.value);
            if (kind == "enter") enter(step.tag, step.value);
            if (kind == "collide") collide(step.tag, step.value);
        }
        // The other outcome's sound does not start.
        if (c.won) {
            EXPECT_FALSE(gm().shoutSound->isPlaying()) << "no shout after the win";
            EXPECT_FALSE(gm().barrierNotices[3]->activeSelf()) << "no failure notice after the win";
        } else {
            EXPECT_FALSE(gm().winSound->isPlaying()) << "no win sound after the failure";
            EXPECT_FALSE(gm().winNotice->activeSelf());
        }
        advance(6.0f);
        EXPECT_EQ(gm().winPanel->activeSelf(), c.won);
        EXPECT_EQ(gm().failPanel->activeSelf(), !c.won);
        EXPECT_EQ(store().getInt(keys::Coins), 100 + c.pay);
        EXPECT_EQ(store().getInt(keys::UnlockParking), c.won ? c.level + 1 : c.level);
        EXPECT_EQ(gm().failReasonText->text.empty(), c.won);
    }
}

// The rules are judged up to the outcome: a volume left in the win's wait changes
// nothing of what the win pays.
TEST_F(ParkingOutcomeTest, ARuleVolumeLeftAfterTheWinLeavesItsPay) {
    store().setInt(keys::Coins, 100);
    load(0);
    rules().leftIndicator = rules().rightIndicator = true;
    stay("FinalPoint", 2.0f);
    ASSERT_TRUE(gm().winNotice->activeSelf());
    log();
    exit("StopWithSpeed", 10);
    exit("TrafficLight", 10);
    EXPECT_TRUE(rules().stopTrigger);
    EXPECT_TRUE(rules().trafficTrigger);
    EXPECT_FALSE(contains(log(), "CoinsAdds"));
    advance(4.1f);
    EXPECT_EQ(gm().rulesRewardText->text, "500");
    EXPECT_EQ(store().getInt(keys::Coins), 100 + 900);
}

}  // namespace
}  // namespace blinker
