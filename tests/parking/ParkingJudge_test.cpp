// The parking judge: touches, speed breakers and pedestrians; the final spot's
// bar; the win sequence, its pay and the unlock.
#include "ParkingSceneSupport.h"
#include "parking/ParkingVerdict.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/path/PathMover.h"
#include "platform/physics/BoxCollider.h"

namespace blinker {
namespace {

// The interstitial a judge asks for, then the advert hook of the panel it shows (PanelWinFail).
const std::vector<std::string> InterstitialThenPanelHook = {"showInterstitial", "hideBottomBanner",
                                                            "showBottomLeftRectBanner"};

using PlayerHitTest = ParkingSceneTest;

// A touch hides the icon at the current count, then adds one: the first gives "011", the second
// "001". The touch that arrives at count 2 fails the level and leaves the count at 2. Speed
// breakers add to the count and leave the icons alone, so two breakers and a barrier end at "110".
// Three breakers push the count to 3, past the last icon, and a barrier then changes nothing.
TEST_F(PlayerHitTest, BarrierTouchesCountFromFifteenAndTheThirdFails) {
    struct Contact {
        const char* kind;  // "collide Barrier", "enter barrier", "collide SpeedBreaker", "enter SpeedBreaker"
        float kmh;
    };
    // Each row starts from a fresh level 0 and plays its contacts in order. The icons and notices
    // strings hold one digit per object in list order, 1 for shown.
    struct Case {
        const char* intent;
        std::vector<Contact> contacts;
        // The failing contact vibrates without being counted, so a failing row has a count of 2
        // beside 3 vibrations.
        std::int64_t count;
        const char* icons;    // PlayerHealth shown
        const char* notices;  // BarrierCollideNoti shown right after
        bool fails;
        std::int64_t vibrations;
    };
    const Case cases[] = {
        {"14.9 is not a touch", {{"collide Barrier", 14.9f}}, 0, "111", "0000", false, 0},
        {"15 is the first touch", {{"collide Barrier", 15}}, 1, "011", "1100", false, 1},
        {"the second touch", {{"collide Barrier", 20}, {"collide Barrier", 30}}, 2, "001", "1010", false, 2},
        {"the third touch fails",
         {{"collide Barrier", 20}, {"collide Barrier", 20}, {"collide Barrier", 20}},
         2,
         "000",
         "1011",
         true,
         3},
        {"a barrier trigger counts at any speed", {{"enter barrier", 0}}, 1, "011", "1100", false, 1},
        {"a failing trigger hides the touch notices",
         {{"enter barrier", 1}, {"enter barrier", 1}, {"enter barrier", 1}},
         2,
         "000",
         "0001",
         true,
         3},
        {"a slow speed breaker is nothing",
         {{"collide SpeedBreaker", 14}, {"enter SpeedBreaker", 14}},
         0,
         "111",
         "0000",
         false,
         0},
        {"a fast breaker on the trigger counts, no icon", {{"enter SpeedBreaker", 15}}, 1, "111", "1100", false, 1},
        {"two breakers, then a barrier fails",
         {{"enter SpeedBreaker", 20}, {"collide SpeedBreaker", 20}, {"collide Barrier", 20}},
         2,
         "110",
         "1101",
         true,
         3},
        {"three breakers, then a barrier: nothing more",
         {{"enter SpeedBreaker", 20}, {"enter SpeedBreaker", 20}, {"enter SpeedBreaker", 20}, {"collide Barrier", 40}},
         3,
         "111",
         "1100",
         false,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intent);
        load(0);
        // Vibrations are compared as a difference, so what earlier rows added does not matter.
        const std::int64_t vibrationsBefore = vibrations();
        for (const Contact& contact : c.contacts) {
            const std::string kind = contact.kind;
            // The tag is what follows the first space, and its case matters: "Barrier" is the
            // solid collision and needs 15 km/h, "barrier" is the trigger and counts at any speed.
            const std::string tag = kind.substr(kind.find(' ') + 1);
            if (kind.starts_with("collide"))
                collide(tag, contact.kmh);
            else
                enter(tag, contact.kmh);
        }
        EXPECT_EQ(hit().barrierTouches, c.count);
        EXPECT_EQ(shown(hit().healthText), c.icons);
        EXPECT_EQ(shown(gm().barrierNotices), c.notices);
        // Level 0 does not freeze the car at the finish, so a kinematic body here can be read as
        // the failure.
        EXPECT_EQ(car().transform().position().y > -100 && gm().chosenBody()->isKinematic(), c.fails);
        EXPECT_EQ(vibrations() - vibrationsBefore, c.vibrations);
        // Empties the advert record before the wait, so the last check sees just the calls made
        // while the fail panel comes up.
        AdService::instance().takeCalls();
        // 2.6 s outlasts both the longest notice (2.5 s) and the delay before the fail panel after
        // a barrier failure.
        advance(2.6f);
        EXPECT_EQ(gm().failPanel->activeSelf(), c.fails);
        EXPECT_EQ(shown(gm().barrierNotices), "0000") << "the notices hide after 2 or 2.5 s";
        EXPECT_EQ(AdService::instance().takeCalls(), c.fails ? InterstitialThenPanelHook : std::vector<std::string>{});
    }
}

// Checks the two outputs of a touch side by side: the log line and the ParkingVerdict event must
// come in the same number and order.
TEST_F(PlayerHitTest, TouchesLogTouchAndFail) {
    load(0);
    std::vector<ParkingVerdict> verdicts;
    // The listener writes to verdicts by reference, so verdicts has to be declared first: locals
    // are destroyed in reverse order, and the subscription goes before the vector it fills.
    const EventBus::Subscription heard =
        engine().events().listen<ParkingVerdict>([&verdicts](ParkingVerdict v) { verdicts.push_back(v); });
    collide("Barrier", 15);
    collide("Barrier", 15);
    // Reading the log also empties it, which is why the next read holds "Fail" alone while
    // verdicts keeps all three events.
    EXPECT_EQ(log(), (std::vector<std::string>{"Touch", "Touch"}));
    collide("Barrier", 15);
    EXPECT_FALSE(gm().drivingControls->activeSelf());
    EXPECT_EQ(log(), std::vector<std::string>{"Fail"});
    EXPECT_EQ(verdicts,
              (std::vector<ParkingVerdict>{ParkingVerdict::Touch, ParkingVerdict::Touch, ParkingVerdict::Fail}))
        << "each log line has its event";
}

// A breaker collision at the 15 km/h limit counts as a touch and takes no icon, yet the controls
// go away without a failure. The 5 s wait is longer than the delay of either kind of failure, so a
// late fail panel would be caught.
TEST_F(PlayerHitTest, AFastSpeedBreakerCollisionHidesTheControlsForGood) {
    load(0);
    gm().seatBeltPressed();
    collide("SpeedBreaker", 15);
    EXPECT_FALSE(gm().drivingControls->activeSelf());
    EXPECT_EQ(hit().barrierTouches, 1);
    EXPECT_EQ(shown(hit().healthText), "111");
    advance(5);
    EXPECT_FALSE(gm().drivingControls->activeSelf());
    EXPECT_FALSE(gm().failPanel->activeSelf());
}

TEST_F(PlayerHitTest, HittingAPedestrianFailsAtAnySpeed) {
    load(2);
    GameObject& person = *gm().zebraPedestrians[2];
    // The mover is switched on by hand, so that the hit has a walking pedestrian to stop.
    person.getComponent<PathMover>()->setEnabled(true);
    collide("ZebraCrossing", 1);
    GameObject& met = tagged("ZebraCrossing");
    // An ASSERT, because the next line dereferences the body: without one the test must end here
    // and not crash.
    ASSERT_NE(met.getComponent<Rigidbody>(), nullptr);
    EXPECT_FLOAT_EQ(met.getComponent<Rigidbody>()->mass(), 0.00001f);
    EXPECT_FALSE(met.getComponent<PathMover>()->enabled());
    EXPECT_FALSE(met.getComponent<Animator>()->enabled());
    EXPECT_TRUE(gm().shoutSound->isPlaying());
    EXPECT_TRUE(gm().barrierNotices[3]->activeSelf());
    EXPECT_TRUE(gm().chosenBody()->isKinematic());
    // The two waits bracket the delay of about 3 s after a pedestrian hit: no panel at 2.9 s, the
    // panel at 3.1 s. A barrier failure shows its panel sooner, within 2.6 s.
    advance(2.9f);
    EXPECT_FALSE(gm().failPanel->activeSelf());
    advance(0.2f);
    EXPECT_TRUE(gm().failPanel->activeSelf());
    EXPECT_TRUE(gm().shoutSound->mute());
}

// Both ways to fail, barrier touches and a pedestrian, must leave their own reason on the card,
// and a level still in play must leave it empty.
TEST_F(PlayerHitTest, TheFailPanelSaysWhyTheLevelWasLost) {
    struct Case {
        const char* intent;
        int level;
        std::vector<std::pair<const char*, float>> collisions;  // (tag, km/h); "barrier" enters the trigger
        // The empty string doubles as "no failure expected": the check below tests its first
        // character against zero.
        const char* reason;                                     // on the fail panel once it shows; "" no fail
    };
    const Case cases[] = {
        {"three barrier collisions", 0, {{"Barrier", 20}, {"Barrier", 20}, {"Barrier", 20}}, "Three barrier touches"},
        {"three scrapes of a barrier trigger",
         0,
         {{"barrier", 1}, {"barrier", 1}, {"barrier", 1}},
         "Three barrier touches"},
        {"two fast breakers count toward the three",
         0,
         {{"SpeedBreaker", 20}, {"SpeedBreaker", 20}, {"Barrier", 20}},
         "Three barrier touches"},
        {"a pedestrian at walking pace", 2, {{"ZebraCrossing", 1}}, "You hit a pedestrian"},
        {"two touches do not fail, and say nothing", 0, {{"Barrier", 20}, {"Barrier", 20}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intent);
        load(c.level);
        // A new load must start without a reason, or the text of the row before would show
        // through.
        EXPECT_EQ(gm().failReasonText->text, "");
        for (const auto& [tag, kmh] : c.collisions) {
            if (std::string(tag) == "barrier")
                enter(tag, kmh);
            else
                collide(tag, kmh);
        }
        // Long enough for the slower of the two failures, the pedestrian's, whose panel comes
        // after about 3 s.
        advance(3.1f);
        EXPECT_EQ(gm().failPanel->activeSelf(), *c.reason != 0);
        EXPECT_EQ(gm().failReasonText->text, c.reason);
        // The text object's own flag is on even in the row that does not fail; it is the panel
        // above it that hides it.
        EXPECT_TRUE(gm().failReasonText->gameObject().activeSelf());
        EXPECT_EQ(gm().failReasonText->gameObject().parent(), gm().failPanel->findChild("Card"));
    }
}

// The bar moves by 0.5 a second both ways. Traced: 1 s inside gives 0.5, half a second outside
// brings it to 0.25, half a second inside returns it to 0.5. The tolerance of 0.011 allows for one
// 0.02 s step, worth 0.01.
TEST_F(PlayerHitTest, TheBarFillsInTwoSecondsInTheSpotAndDrainsOutsideIt) {
    load(0);
    stay("FinalPoint", 1.0f);
    EXPECT_NEAR(hit().finishBar->value, 0.5f, 0.011f);
    EXPECT_TRUE(hit().finishBar->gameObject().activeSelf());
    exit("FinalPoint");
    advance(0.5f);
    EXPECT_NEAR(hit().finishBar->value, 0.25f, 0.011f);
    stay("FinalPoint", 0.5f);
    EXPECT_NEAR(hit().finishBar->value, 0.5f, 0.011f);
    // 0.98 s adds 0.49 and leaves the bar at 0.99, just short of full, so the win must not have
    // begun.
    stay("FinalPoint", 0.98f);
    EXPECT_FALSE(gm().winNotice->activeSelf());
    stay("FinalPoint", 0.1f);
    // Another 0.1 s would carry the bar to about 1.04; it has to stop at 1.
    EXPECT_FLOAT_EQ(hit().finishBar->value, 1.0f);
    EXPECT_TRUE(gm().winNotice->activeSelf()) << "a full bar starts the win";
    exit("FinalPoint");
    // A full bar needs 2 s to drain, and it still drains and hides after the win has started.
    advance(2.1f);
    EXPECT_FALSE(hit().finishBar->gameObject().activeSelf()) << "an empty bar hides";
}

TEST_F(PlayerHitTest, TheFinishFreezesTheCarOnLevelsThreeEightAndNine) {
    for (int level = 0; level < 10; ++level) {
        SCOPED_TRACE(level);
        load(level);
        // One short stay fills only about 0.01 of the bar. The win freezes the car too, so a
        // longer stay would make every level look like a freezing one.
        stay("FinalPoint", 0.02f);
        EXPECT_EQ(gm().chosenBody()->isKinematic(), level == 3 || level == 8 || level == 9);
    }
}

// The pay is the sum of three amounts on the panel: rules, level (200) and no collision. With two
// touches this is 300 + 200 + 0 = 500, and the store must grow by exactly what the texts say.
TEST_F(PlayerHitTest, TheWinStopsTheCarsWaitsFourSecondsAndPaysWhatThePanelShows) {
    struct Case {
        const char* intent;
        // The unlock value only rises: winning level 2 turns 2 into 3, but a player already at 5
        // stays at 5.
        std::int64_t level, unlock, touches;
        bool allFlags;
        const char* rules;
        const char* collision;
        std::int64_t pay, unlockAfter;
    };
    const Case cases[] = {
        {"no touch: 300 + 200 + 200", 2, 2, 0, false, "300", "200", 700, 3},
        {"one touch still pays the no-collision 200", 2, 2, 1, false, "300", "200", 700, 3},
        {"two touches: no-collision 0000", 2, 5, 2, false, "300", "0000", 500, 5},
        {"all four rule flags (set by hand)", 0, 0, 0, true, "500", "200", 900, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intent);
        // Each row starts again from 1000 coins, since the pay of the row before is still in the
        // store.
        store().setInt(keys::Coins, 1000);
        store().setInt(keys::UnlockParking, c.unlock);
        load(c.level);
        // At most two touches, because a third would fail the level before the bar could fill.
        for (std::int64_t i = 0; i < c.touches; ++i) collide("Barrier", 20);
        // The indicator flags are set directly instead of being earned by driving; with them the
        // rules pay 500 instead of 300.
        if (c.allFlags) rules().leftIndicator = rules().rightIndicator = true;
        car().startEngine();
        AdService::instance().takeCalls();
        // 2 s at 0.5 a second is just enough to fill the bar and start the win.
        stay("FinalPoint", 2.0f);
        EXPECT_TRUE(gm().winNotice->activeSelf());
        EXPECT_TRUE(gm().chosenBody()->isKinematic());
        EXPECT_FALSE(car().engineRunning());
        EXPECT_TRUE(gm().winSound->isPlaying());
        EXPECT_TRUE(gm().music->mute());
        EXPECT_EQ(shown(gm().winParticles), "111");
        // 3.9 s and then 0.2 s more bracket the 4 s between the win notice and the win panel.
        advance(3.9f);
        EXPECT_FALSE(gm().winPanel->activeSelf());
        advance(0.2f);
        EXPECT_TRUE(gm().winPanel->activeSelf());
        EXPECT_FALSE(gm().winNotice->activeSelf());
        EXPECT_EQ(AdService::instance().takeCalls(), InterstitialThenPanelHook);
        EXPECT_EQ(gm().rulesRewardText->text, c.rules);
        EXPECT_EQ(gm().levelPayText->text, "200");
        EXPECT_EQ(gm().noCollisionRewardText->text, c.collision);
        EXPECT_EQ(store().getInt(keys::Coins), 1000 + c.pay);
        EXPECT_EQ(gm().balanceText->text, std::to_string(1000 + c.pay));
        EXPECT_EQ(store().getInt(keys::UnlockParking), c.unlockAfter);
        // Once per level: staying on changes nothing more.
        stay("FinalPoint", 3.0f);
        EXPECT_EQ(store().getInt(keys::Coins), 1000 + c.pay);
    }
}

// The balance starts 100 below the largest 64-bit value and the level's pay alone is 200, so a
// plain addition would overflow. The sum must stop at INT64_MAX.
TEST_F(PlayerHitTest, AWinPayNeverWrapsTheBalance) {
    store().setInt(keys::Coins, INT64_MAX - 100);
    load(0);
    stay("FinalPoint", 2.0f);
    advance(4.1f);
    EXPECT_EQ(store().getInt(keys::Coins), INT64_MAX);
}

// Real physics: the contact step itself stops a car that drives head-on into a
// wall, so the touch must go by how fast the car came in, not how fast it stands after.
TEST_F(PlayerHitTest, ARealHeadOnHitCountsByTheSpeedItCameInAt) {
    struct Case {
        float kmh;
        std::int64_t touches;
    };
    // The rows lie on both sides of the 15 km/h limit. The faster ones must count exactly one
    // touch, although the car may rest against the wall for the remainder of the 2 s.
    for (const Case& c : {Case{10, 0}, Case{25, 1}, Case{70, 1}}) {
        SCOPED_TRACE(c.kmh);
        load(0);
        Transform& at = carObject().transform();
        GameObject& wall = engine().scene()->create("test wall");
        wall.setTag("Barrier");
        // The wall stands 6 m ahead along the car's own forward axis and takes its rotation, so
        // the 8 m side lies across its path and the hit is square.
        wall.transform().setPosition(at.position() + at.forward() * 6.0f + glm::vec3(0, 1, 0));
        wall.transform().setRotation(at.rotation());
        wall.addComponent<BoxCollider>().setSize({8, 2, 0.5f});
        engine().frame(Frame);
        car().setSpeed(c.kmh);
        advance(2.0f);
        EXPECT_LT(car().speed(), 8.0f) << "the wall stopped the car";
        EXPECT_EQ(hit().barrierTouches, c.touches);
    }
}

// The town's own wall, at the speeds a player hits it with: a head-on crash
// counts one touch, however hard, and a crawl into it none.
TEST_F(PlayerHitTest, ACrashIntoTheTownWallCountsOneTouchHoweverHard) {
    struct Case {
        float kmh;
        std::int64_t touches;
    };
    for (const Case& c : {Case{10, 0}, Case{25, 1}, Case{76, 1}, Case{120, 1}}) {
        SCOPED_TRACE(c.kmh);
        load(0);
        // Level 0's town is walled in at z = -140: its nose 1.3 m short of it, facing it.
        Transform& at = carObject().transform();
        // Just x and z are moved; the height is kept from the loaded car so that it stays level
        // with the road.
        at.setPosition({-50.0f, at.position().y, -136.5f});
        at.setEulerAngles({0.0f, 180.0f, 0.0f});
        engine().frame(Frame);
        car().setSpeed(c.kmh);
        advance(2.0f);
        EXPECT_LT(at.position().z, -137.0f) << "the car reached the wall";
        // At 120 km/h the car covers about 0.67 m in a 0.02 s step. A position beyond -140 would
        // mean it had passed through the wall between two steps.
        EXPECT_GT(at.position().z, -140.0f) << "the car stayed inside the wall";
        EXPECT_LT(car().speed(), 8.0f) << "the wall stopped the car";
        EXPECT_EQ(hit().barrierTouches, c.touches);
    }
}

// A contact that comes between physics steps (a scenario's or a test's) carries
// the reading it came in at: the 15 km/h boundary holds for it however fast the
// last step saw the car go.
TEST_F(PlayerHitTest, AContactBetweenStepsGoesByItsOwnReadingNotTheLastSteps) {
    struct Case {
        const char* kind;  // "collide Barrier", "enter SpeedBreaker", "collide SpeedBreaker"
        float kmh;
        std::int64_t count;
    };
    // Each kind of contact is tried just under the limit and exactly on it, so 15 itself must
    // count.
    for (const Case& c : {Case{"collide Barrier", 14.9f, 0}, Case{"collide Barrier", 15, 1},
                          Case{"enter SpeedBreaker", 14.9f, 0}, Case{"enter SpeedBreaker", 15, 1},
                          Case{"collide SpeedBreaker", 14.9f, 0}, Case{"collide SpeedBreaker", 15, 1}}) {
        SCOPED_TRACE(std::string(c.kind) + " at " + std::to_string(c.kmh));
        load(0);
        car().setSpeed(40);
        // Two frames let physics record a speed near 40. A judge that used that reading would
        // count the 14.9 contacts as touches.
        frames(2);
        ASSERT_GT(car().speed(), 30.0f) << "the last step saw the car drive";
        const std::string kind = c.kind;
        const std::string tag = kind.substr(kind.find(' ') + 1);
        if (kind.starts_with("collide"))
            collide(tag, c.kmh);
        else
            enter(tag, c.kmh);
        EXPECT_EQ(hit().barrierTouches, c.count);
    }
}

}  // namespace
}  // namespace blinker

namespace blinker {
namespace {

// Separates the two paths to a touch: a collision looks at whether its icon is visible, a trigger
// does not.
TEST_F(PlayerHitTest, ABarrierCollisionNeedsItsIconShowingAndTheTriggerDoesNot) {
    load(0);
    GameObject& icons = *hit().healthText[0]->parent();  // the HUD the icons sit in
    // Switching off the parent hides the icons in the scene while their own flags stay on, so the
    // collision must test the whole hierarchy.
    icons.setActive(false);
    collide("Barrier", 30);
    EXPECT_EQ(hit().barrierTouches, 0) << "the icon is not shown in the scene: no touch";
    enter("barrier");
    EXPECT_EQ(hit().barrierTouches, 1) << "the trigger counts without the icon test";
    icons.setActive(true);
    // The count is 1 by now, so this collision goes by the second icon, which is visible again
    // with the HUD.
    collide("Barrier", 30);
    EXPECT_EQ(hit().barrierTouches, 2);
}

}  // namespace
}  // namespace blinker
