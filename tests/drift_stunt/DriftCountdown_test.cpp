// The countdown of the timed drift levels: its text, its start times, its
// warning per level, and the time-out that stops the car and fails the level.
#include "DriftStuntSceneSupport.h"

namespace blinker {
namespace {

// The interstitial a judge asks for, then the advert hook of the panel it shows (PanelWinFail).
const std::vector<std::string> InterstitialThenPanelHook = {"showInterstitial", "hideBottomBanner",
                                                            "showBottomLeftRectBanner"};

using TimerTest = DriftStuntSceneTest;

TEST(TimerDisplay, MinutesAndSecondsEachTwoDigitsAroundTheSeparator) {
    struct Row {
        float seconds;
        const char* text;
    };
    // Fractions are cut off, not rounded: 65.5 reads as 65 s and 9.99 as 9 s. Negative and NaN
    // times read as zero, and minutes grow past two digits, as 6000 / 60 = 100 shows.
    const Row rows[] = {
        {65.0f, "01    :    05"},  {65.5f, "01    :    05"},    {90.0f, "01    :    30"},
        {9.99f, "00    :    09"},  {0.0f, "00    :    00"},     {-3.0f, "00    :    00"},
        {599.9f, "09    :    59"}, {6000.0f, "100    :    00"}, {std::nanf(""), "00    :    00"},
    };
    for (const Row& row : rows) EXPECT_EQ(timerDisplay(row.seconds), row.text) << row.seconds;
}

TEST_F(TimerTest, TheSeatBeltStartsTheCountdownOnTheTimedLevelsOnly) {
    struct Case {
        int mode, level;
        bool countdown;
        float start;
    };
    const Case cases[] = {
        {Drift, 3, true, 90}, {Drift, 4, true, 65}, {Drift, 6, true, 16}, {Drift, 7, true, 45}, {Drift, 8, true, 55},
        {Drift, 9, true, 10}, {Drift, 5, false, 0}, {Drift, 0, false, 0}, {Stunt, 6, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.level);
        load(c.mode, c.level);
        // The order matters: the engine start is pressed after this wait and brings up the seat
        // belt button, and the belt then hands over the driving controls and, on a timed level,
        // the countdown panel.
        advance(14.05f);
        gp().engineStartPressed();
        EXPECT_TRUE(gp().seatBeltButton->activeSelf());
        gp().seatBeltPressed();
        EXPECT_TRUE(gp().drivingControls->activeSelf());
        EXPECT_EQ(gp().countdownPanel->activeSelf(), c.countdown);
        // Untimed levels stop here; their start of 0 in the table is only a filler.
        if (!c.countdown) continue;
        frames(1);
        // One frame has run since the belt, so the clock reads its start less one Frame; this pins
        // both the start time and the moment it begins to run.
        EXPECT_NEAR(timer().timeValue, c.start - Frame, 1e-4f);
        EXPECT_EQ(timer().timerText->text, timerDisplay(timer().timeValue));
    }
}

TEST_F(TimerTest, TheWarningShowsByLevelAndTheBeepStartsOnce) {
    loadDriving(Drift, 4);
    // Chosen so that one frame leaves the clock at 11 s or more and the second takes it below,
    // which holds for a Frame above 0.015 s and up to 0.03 s.
    timer().timeValue = 11.03f;
    frames(1);
    EXPECT_FALSE(timer().warningBackground->activeSelf());
    frames(1);
    EXPECT_TRUE(timer().warningBackground->activeSelf()) << "the first frame under 11 s";
    // This accepts a beep that has already finished; the firm check is the next one, that the beep
    // is disarmed. Neither the refill nor the second warning below arms it again.
    EXPECT_TRUE(timer().beepSound->isPlaying() || !timer().beepArmed);
    EXPECT_FALSE(timer().beepArmed);
    timer().timeValue = 30.0f;  // a refill clears the warning
    frames(1);
    EXPECT_FALSE(timer().warningBackground->activeSelf());
    timer().beepSound->stop();
    timer().timeValue = 5.0f;
    frames(1);
    EXPECT_TRUE(timer().warningBackground->activeSelf());
    EXPECT_FALSE(timer().beepSound->isPlaying()) << "the beep does not start again";

    loadDriving(Drift, 9);
    // Level 9 warns later than level 4: 10.5 s and 8 s show nothing here, 5.9 s does. The times go
    // up and down so that the warning must also clear again.
    for (auto [left, warning] : {std::pair{8.0f, false}, {5.9f, true}, {10.5f, false}, {1.0f, true}}) {
        SCOPED_TRACE(left);
        // The frame that follows takes one Frame off, so the warning is judged at exactly the time
        // in the table.
        timer().timeValue = left + Frame;
        frames(1);
        EXPECT_EQ(timer().warningBackground->activeSelf(), warning);
    }
    EXPECT_TRUE(timer().beepArmed) << "level 9 has no beep";

    loadDriving(Drift, 6);
    timer().timeValue = 3.0f;
    frames(1);
    EXPECT_TRUE(timer().warningBackground->activeSelf());
    enter("CheckPoint");  // refill to 16
    frames(1);
    EXPECT_FALSE(timer().warningBackground->activeSelf());
}

TEST_F(TimerTest, RunningOutStopsTheCarOnceAndShowsTheFailPanelThreeAndAHalfSecondsLater) {
    loadDriving(Drift, 9);
    EXPECT_EQ(gp().failReasonText->text, "");
    // Empties the recorded calls, so that the comparison further down sees only those made from
    // the time-out on.
    AdService::instance().takeCalls();
    advance(10.0f);
    frames(1);  // the frame that clamps to 0, then the time-out's call
    EXPECT_FLOAT_EQ(timer().timeValue, 0.0f);
    EXPECT_FALSE(timer().running);
    EXPECT_TRUE(timer().timesUpPanel->activeSelf());
    EXPECT_FALSE(gp().drivingControls->activeSelf());
    EXPECT_FALSE(timer().timerBackground->activeSelf());
    EXPECT_FLOAT_EQ(body().drag(), 2.0f);
    EXPECT_FALSE(car().engineRunning());
    EXPECT_TRUE(gp().music->mute());
    EXPECT_TRUE(timer().beepSound->mute());
    EXPECT_FALSE(timer().lastBeepSound->activeSelf());
    EXPECT_EQ(timer().timerText->text, "00    :    00");
    // 3.4 s and then 0.15 s more bracket the 3.5 s wait: no fail panel before it, the panel just
    // after.
    advance(3.4f);
    EXPECT_FALSE(gp().failPanel->activeSelf());
    advance(0.15f);
    EXPECT_TRUE(gp().failPanel->activeSelf());
    EXPECT_EQ(gp().failReasonText->text, "Time is up") << "the fail panel says why";
    EXPECT_FALSE(timer().timesUpPanel->activeSelf());
    EXPECT_FALSE(gp().music->mute()) << "the music comes back with the fail panel";
    EXPECT_EQ(AdService::instance().takeCalls(), InterstitialThenPanelHook);
    advance(5.0f);
    EXPECT_FLOAT_EQ(timer().timeValue, 0.0f) << "it holds at zero";
    EXPECT_FALSE(timer().timesUpPanel->activeSelf()) << "the time-out ran once";
}

// The first outcome stands: a level whose time ran out is lost, and reaching the
// finish after it wins, pays and unlocks nothing.
TEST_F(TimerTest, AFinishReachedAfterTheTimeRanOutWinsNothing) {
    // The two levels start with different times, 10 s and 16 s, so the wait below is taken from
    // the clock and not written as a number.
    for (int level : {9, 6}) {
        SCOPED_TRACE(level);
        // Known coins and unlock progress are stored before the level loads, so a win that paid or
        // unlocked would show as a change from them.
        store().setInt(keys::Coins, 100);
        store().setInt(keys::UnlockDrift, level);
        loadDriving(Drift, level);
        advance(timer().timeValue + 0.1f);
        ASSERT_TRUE(timer().timesUpPanel->activeSelf());
        // Silenced first, so that a win sound heard after the finish could only have been started
        // by the finish.
        gp().winSound->stop();
        enter("FinalPoint");
        EXPECT_FALSE(gp().winSound->isPlaying()) << "no win sound after the time-out";
        // Twice the 3.5 s wait for the fail panel, which leaves time for a late win panel to show
        // itself.
        advance(7.0f);
        EXPECT_TRUE(gp().failPanel->activeSelf());
        EXPECT_FALSE(gp().winPanel->activeSelf());
        EXPECT_EQ(store().getInt(keys::Coins), 100);
        EXPECT_EQ(store().getInt(keys::UnlockDrift), level);
        EXPECT_EQ(gp().failReasonText->text, "Time is up");
    }
}

// Once the time has run out the red warning stays off, over the times-up panel
// and under the fail panel.
TEST_F(TimerTest, TheWarningStaysOffOnceTheLevelHasAnOutcome) {
    for (int level : {9, 6, 4}) {
        SCOPED_TRACE(level);
        loadDriving(Drift, level);
        advance(timer().timeValue - 2.0f);
        ASSERT_TRUE(timer().warningBackground->activeSelf()) << "the warning is on with 2 s left";
        advance(2.1f);
        ASSERT_TRUE(timer().timesUpPanel->activeSelf());
        // Looked at on each frame, since a warning that flickered on briefly would be missed by a
        // check at the end. The 250 frames must also outlast the 3.5 s wait, because the fail
        // panel is expected right after the loop.
        for (int i = 0; i < 250; ++i) {
            engine().frame(Frame);
            ASSERT_FALSE(timer().warningBackground->activeSelf()) << "frame " << i << " after the time-out";
        }
        EXPECT_TRUE(gp().failPanel->activeSelf());
    }
}

}  // namespace
}  // namespace blinker
