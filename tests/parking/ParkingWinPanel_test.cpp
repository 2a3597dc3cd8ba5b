// What the parking win panel tells beyond the pay rows: the touches the judge
// counted (the no-collision row still pays with one), what the level paid
// beside the balance, and the stars the win stores for the level buttons.
#include "ParkingSceneSupport.h"
#include "scenes/WinPanelNotes.h"
#include "state/Progress.h"

namespace blinker {
namespace {

using ParkingWinPanelTest = ParkingSceneTest;

Text& winText(ParkingController& gm, const char* name) {
    return *gm.winPanel->findChild("Card")->findChild(name)->getComponent<Text>();
}

TEST_F(ParkingWinPanelTest, TheRowsCountTheTouchesAndTheBalanceShowsWhatTheLevelPaid) {
    struct Case {
        std::int64_t touches;
        const char* caption;    // the no-collision row's caption
        const char* collision;  // its pay, as the judge writes it
        std::int64_t pay;
        std::int64_t stars;  // stored for the level's button
    };
    const Case cases[] = {
        {0, "No collisions", "200", 700, 3},
        {1, "1 touch, forgiven", "200", 700, 2},
        {2, "2 touches", "0000", 500, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.touches);
        store().setInt(keys::Coins, 1000);
        store().setInt(keys::levelBest(keys::ParkingBest, 2), 0);
        load(2);
        for (std::int64_t i = 0; i < c.touches; ++i) collide("Barrier", 20);
        car().startEngine();
        stay("FinalPoint", 2.0f);
        advance(4.2f);
        ASSERT_TRUE(gm().winPanel->activeSelf());
        EXPECT_EQ(winText(gm(), "NoCollisionRow").text, c.caption);
        EXPECT_EQ(gm().noCollisionRewardText->text, c.collision);
        EXPECT_EQ(store().getInt(keys::Coins), 1000 + c.pay) << "the pay is the judge's, whatever the caption says";
        EXPECT_EQ(winText(gm(), "TotalPaid").text, "+" + std::to_string(c.pay));
        EXPECT_EQ(store().getInt(keys::levelBest(keys::ParkingBest, 2)), c.stars);
        // The doubled reward doubles the whole balance: the note beside it follows.
        gm().doubleRewardPressed();
        advance(0.1f);
        EXPECT_EQ(winText(gm(), "TotalPaid").text, "+" + std::to_string(2 * (1000 + c.pay) - 1000));
    }
}

TEST_F(ParkingWinPanelTest, ALevelKeepsItsBestStarsAcrossWins) {
    struct Case {
        std::int64_t touches, storedAfter;
    };
    store().setInt(keys::ParkingRuleLevels, 4);
    for (const Case& c : {Case{1, 2}, Case{2, 2}, Case{0, 3}, Case{1, 3}}) {
        SCOPED_TRACE(c.touches);
        load(4);
        for (std::int64_t i = 0; i < c.touches; ++i) collide("Barrier", 20);
        car().startEngine();
        stay("FinalPoint", 2.0f);
        advance(4.2f);
        ASSERT_TRUE(gm().winPanel->activeSelf());
        EXPECT_EQ(store().getInt("ParkingBest4"), c.storedAfter);
    }
    EXPECT_EQ(store().getInt("ParkingBest3"), 0) << "only the level won";
}

TEST(WinPanelNotes, TheStarsAndTheTouchCaptionsFollowTheCountedTouches) {
    struct Case {
        std::int64_t touches, stars;
        const char* caption;
    };
    const Case cases[] = {{0, 3, "No collisions"},
                          {1, 2, "1 touch, forgiven"},
                          {2, 1, "2 touches"},
                          {3, 1, "3 touches"},
                          {7, 1, "7 touches"}};
    for (const Case& c : cases) {
        EXPECT_EQ(parkingStars(c.touches), c.stars) << c.touches;
        EXPECT_EQ(TouchesCaption::textFor(c.touches), c.caption) << c.touches;
    }
}

}  // namespace
}  // namespace blinker
