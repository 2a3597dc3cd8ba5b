// Scene 2's level controller: the set-up per level and device, the panels'
// buttons and their delayed scene loads, and stored values out of range.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>

#include "../scenes/FreshScene.h"
#include "ParkingSceneSupport.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/vehicle/VehicleSettings.h"
#include "scenes/TitleCard.h"

namespace blinker {
namespace {

using GameManagerTest = ParkingSceneTest;

// Every level gets a load of its own, so the first half of the checks sees what the controller
// sets up by itself. The scale check at the end then calls setUpLevel directly on the same scene.
// Levels 0 to 4 expect town1 and an unscaled car, levels 5 to 9 expect town2 and the marker's
// scale.
TEST_F(GameManagerTest, EachLevelSetsUpItsObjectMarkerRouteCollidersAndButtons) {
    struct Case {
        int level;
        bool track2;       // else Track1
        bool scaled;       // the car takes the marker's scale
        bool colliders;    // CarsForReversePark enabled
        bool finalButton;  // level 9: NextFinalBtn instead of NextBtn
    };
    const Case cases[] = {
        {0, false, false, false, false}, {1, false, false, false, false}, {2, false, false, false, false},
        {3, false, false, true, false},  {4, false, false, true, false},  {5, true, true, true, false},
        {6, true, true, false, false},   {7, true, true, false, false},   {8, true, true, true, false},
        {9, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        load(c.level);
        // A marker of our own scale shows whether the car takes it.
        std::string onlyThisLevel(10, '0');  // built by index: GCC 12 misreads a replace() here as an overlapping copy
        // One character stands for each level object, '1' for active. Level 3 expects
        // "0001000000", so the check fails if the level's own object is off and also if a
        // neighbour's is left on.
        onlyThisLevel[c.level] = '1';
        EXPECT_EQ(shown(gm().levelObjects), onlyThisLevel);
        GameObject& marker = *gm().startMarkers[c.level];
        EXPECT_LT(glm::distance(carObject().transform().position(), marker.transform().position()), 0.1f);
        EXPECT_EQ(gm().town1->activeSelf(), !c.track2);
        EXPECT_EQ(gm().town2->activeSelf(), c.track2);
        // The loop below would pass without checking anything if the list were empty, so the list
        // must have entries first.
        ASSERT_FALSE(gm().reverseParkColliders.empty());
        for (const Ref<BoxCollider>& collider : gm().reverseParkColliders.items())
            EXPECT_EQ(collider->enabled(), c.colliders);
        EXPECT_EQ(gm().nextButton->activeSelf(), !c.finalButton);
        EXPECT_EQ(gm().finalButton->activeSelf(), c.finalButton);

        // Both scales are set after the load: the car goes back to 1 because the load may already
        // have scaled it, and 1.25 differs from that. For level 5 the second set-up must bring the
        // car to 1.25, for level 0 it must leave it at 1.
        marker.transform().setLocalScale(glm::vec3(1.25f));
        carObject().transform().setLocalScale(glm::vec3(1.0f));
        gm().setUpLevel(c.level);
        EXPECT_FLOAT_EQ(carObject().transform().localScale().x, c.scaled ? 1.25f : 1.0f);
    }
}

// The cases sit on both sides of the memory limit, which belongs to the high branch: 4096 MB gives
// quality 2 and a 150 far clip, 4095 MB gives quality 0, a 120 far clip and no population. With
// enough memory, the level decides which of the two populations shows.
TEST_F(GameManagerTest, QualityViewDistanceAndPopulationFollowTheDeviceMemory) {
    struct Case {
        int level, memoryMB;
        int quality;
        float farClip;
        const char* population;  // which Population elements are active
    };
    const Case cases[] = {
        {4, 4096, 2, 150.0f, "10"},  // at the line: the high branch, town 1's people
        {5, 4096, 2, 150.0f, "01"},
        {4, 4095, 0, 120.0f, "00"},   // just under: low quality, nobody
        {12, 8192, 2, 150.0f, "01"},  // a level past the list still gets its graphics
    };
    for (const Case& c : cases) {
        // Level and memory are packed into one number for the failure message: level 4 with 4095
        // MB reads 44095, level 12 with 8192 MB reads 128192.
        SCOPED_TRACE(c.level * 10000 + c.memoryMB);
        // The optional lets only the case past the list expect faults. It is filled before the
        // load, which is where the set-up runs, and lasts until the end of the iteration, so the
        // other cases run without it.
        std::optional<ExpectSetupFaults> pastTheList;
        if (c.level >= 10) pastTheList.emplace();
        load(c.level, 0, c.memoryMB);
        EXPECT_EQ(engine().service<GraphicsSettings>().quality(), c.quality);
        EXPECT_FLOAT_EQ(gm().chaseCamera->getComponent<Camera>()->farClipPlane(), c.farClip);
        EXPECT_EQ(shown(gm().townPopulations), c.population);
    }
}

// The stored values are written before the load because the controller reads them as it starts.
// The two volumes differ (0.4 and 0.3), so a mix-up between the listener and the music would show.
TEST_F(GameManagerTest, StartSetsTheVehiclePackageForParking) {
    store().setInt(keys::Coins, 1234);
    store().setFloat(keys::SoundVolume, 0.4f);
    store().setFloat(keys::MusicVolume, 0.3f);
    load(0);
    const VehicleSettings& vehicle = engine().service<VehicleSettings>();
    EXPECT_EQ(vehicle.presetIndex(), 4);
    EXPECT_FALSE(vehicle.autoGear);
    EXPECT_FALSE(vehicle.autoReverse);
    EXPECT_FALSE(vehicle.runEngineAtStart);
    EXPECT_FALSE(car().engineRunning());
    EXPECT_EQ(gm().balanceText->text, "1234");
    EXPECT_EQ(gm().failBalanceText->text, "1234");
    EXPECT_FLOAT_EQ(engine().service<AudioSystem>().listenerVolume(), 0.4f);
    EXPECT_FLOAT_EQ(gm().music->volume(), 0.3f);
}

// Each case stores its choice before a fresh load and then lets frames run, so the scheme is
// checked after the per-frame update as well as the start. The stored 2 shows that a value other
// than 0 and 1 ends up on the wheel.
TEST_F(GameManagerTest, TheControlSchemeFollowsTheStoredChoiceEveryFrame) {
    struct Case {
        std::int64_t stored;
        ControlScheme scheme;
        bool arrowButtonShown;  // Arrowcontrol: offered while the wheel is in use
    };
    const Case cases[] = {
        {1, ControlScheme::Buttons, false}, {0, ControlScheme::Wheel, true}, {2, ControlScheme::Wheel, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store().setInt(keys::ArrowControl, c.stored);
        load(0);
        advance(0.1f);
        EXPECT_EQ(engine().service<VehicleSettings>().scheme, c.scheme);
        EXPECT_EQ(gm().arrowSchemeButton->activeSelf(), c.arrowButtonShown);
        EXPECT_FALSE(gm().handbrakeButton->activeSelf());
    }
    // The last case left 2 stored and the wheel in use. No frame runs between a choice and its
    // checks, so choosing must both write the store and switch the scheme at once. Going back to
    // the wheel writes 0, not the earlier 2.
    gm().chooseArrowControls();
    EXPECT_EQ(store().getInt(keys::ArrowControl), 1);
    EXPECT_EQ(engine().service<VehicleSettings>().scheme, ControlScheme::Buttons);
    gm().chooseWheelControls();
    EXPECT_EQ(store().getInt(keys::ArrowControl), 0);
    EXPECT_TRUE(gm().arrowSchemeButton->activeSelf());
}

TEST_F(GameManagerTest, PauseSilencesOnlyTheListenerAndTheCarAndCallsGoOn) {
    store().setFloat(keys::SoundVolume, 0.8f);
    load(0);
    // This reference is kept so that expectFreshScene can tell the reloaded scene's controller
    // from the one that was asked to reload.
    const Ref<ParkingController> asked = ParkingController::instance;
    gm().retryPressed();  // a pending delayed call, to see it go on behind the panel
    // Retry puts up the loading panel, as the next test checks. It is taken down here so that
    // pausing starts from a scene without it.
    gm().loadingPanel->setActive(false);
    gm().pausePressed();
    EXPECT_TRUE(gm().pausePanel->activeSelf());
    EXPECT_FLOAT_EQ(engine().service<AudioSystem>().listenerVolume(), 0.0f);
    // The delayed reload counts game time, so a time scale of 0 would hold it back for as long as
    // the panel is up. Pausing must leave the scale at 1 and turn down only the listener.
    EXPECT_FLOAT_EQ(engine().time().timeScale(), 1.0f);
    gm().resumePressed();
    EXPECT_FALSE(gm().pausePanel->activeSelf());
    EXPECT_FLOAT_EQ(engine().service<AudioSystem>().listenerVolume(), 0.8f);
    EXPECT_FLOAT_EQ(engine().time().timeScale(), 1.0f);
    advance(3.1f);
    // A controller being there is not enough, as it could still be the old one. The check on the
    // next line settles that a new scene took its place.
    EXPECT_NE(ParkingController::instance.get(), nullptr);
    expectFreshScene(engine(), asked, 2);
    EXPECT_FALSE(gm().pausePanel->activeSelf()) << "the reload happened behind the panel";
}

// The table holds member function pointers, so the four buttons share one sequence: press, check
// what changes at once, check that nothing has loaded just before 3 s, then check the scene just
// after.
TEST_F(GameManagerTest, SceneChangesWaitThreeSecondsBehindTheirPanel) {
    struct Case {
        const char* intent;
        void (ParkingController::*press)();
        std::int64_t level;
        int scene;  // loaded 3 s later
        bool loadingPanel;
        std::int64_t levelAfter;  // stored "ParkingRuleLevels" after the press
    };
    // Only the next-level press changes the stored level, and it does so at the press, before the
    // scene changes: 3 becomes 4 at once. The final button leaves 9 as it is and goes to scene 1.
    const Case cases[] = {
        {"retry", &ParkingController::retryPressed, 2, 2, true, 2},
        {"next level", &ParkingController::nextLevelPressed, 3, 2, true, 4},
        {"final button", &ParkingController::finalLevelPressed, 9, 1, true, 9},
        {"home: no loading panel", &ParkingController::homePressed, 5, 1, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intent);
        load(c.level);
        // The plain pointer serves only to show that the same controller is still there at 2.9 s.
        // After the change an address proves nothing, since a new controller may be given the old
        // one's, so the reference is used there.
        ParkingController* before = ParkingController::instance.get();
        const Ref<ParkingController> asked = before;
        engine().time().setTimeScale(1.0f);
        (gm().*c.press)();
        EXPECT_EQ(gm().loadingPanel->activeSelf(), c.loadingPanel);
        EXPECT_EQ(store().getInt(keys::ParkingRuleLevels), c.levelAfter);
        // 2.9 s and then 0.2 s more put the two checks at 2.9 s and 3.1 s, on either side of the 3
        // s delay.
        advance(2.9f);
        EXPECT_EQ(ParkingController::instance.get(), before) << "not before 3 s";
        advance(0.2f);
        EXPECT_EQ(sceneNumber(), c.scene);
        expectFreshScene(engine(), asked, c.scene);
        EXPECT_FLOAT_EQ(engine().time().timeScale(), 1.0f);
        // Only scene 2 sets up a parking level again, so this is where the reload itself could
        // have changed the stored level.
        if (c.scene == 2) {
            EXPECT_EQ(store().getInt(keys::ParkingRuleLevels), c.levelAfter);
        }
    }
}

TEST_F(GameManagerTest, FromTheFailPanelsRetryTheCarDrivesAgainAfterTheThreeSecondChangeWithTheCardUp) {
    load(2);
    // Hitting the crossing fails the level, but the fail panel comes up only after a delay, so 3.1
    // s pass before it is checked and its retry pressed.
    collide("ZebraCrossing", 5);
    advance(3.1f);
    ASSERT_TRUE(gm().failPanel->activeSelf());
    // Empty once the failed level's controller has gone with its scene (a new one may take its address).
    const Ref<ParkingController> failed = ParkingController::instance;
    gm().retryPressed();
    const double pressed = engine().time().time();
    // The order of the conditions matters: gm() is reached only once a controller exists and the
    // failed one is gone, so the button asked about belongs to the new scene. The 20 s limit ends
    // the loop if the change never comes.
    while ((!ParkingController::instance || failed || !gm().engineStartButton->activeInHierarchy()) &&
           engine().time().time() - pressed < 20.0)
        frames(1);
    gm().engineStartPressed();
    gm().seatBeltPressed();
    EXPECT_TRUE(gm().drivingControls->activeSelf());
    // Game time runs on across the scene change, so the difference covers the whole wait. It
    // leaves less than 0.1 s after the 3 s delay for the new level to offer its start button.
    EXPECT_LT(engine().time().time() - pressed, 3.1) << "the scene change's 3 s, then the engine-start button at once";
    const TitleCard* card = engine().scene()->findComponent<TitleCard>();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->gameObject().activeInHierarchy());
    EXPECT_EQ(card->title->text, "Parking 3 \u00B7 Zebra crossing");
    EXPECT_EQ(card->goal->text, "Indicate left and give way at the zebra crossing");
    EXPECT_EQ(gm().failReasonText->text, "") << "a new attempt says nothing of the last";
}

TEST_F(GameManagerTest, TheDoubledRewardDoublesTheWholeBalanceOnceAndNeverWraps) {
    struct Case {
        std::int64_t coins, after;
        const char* text;
    };
    // The last two rows go just past the limits. INT64_MAX / 2 + 1 is 4611686018427387904, and
    // twice that is one more than INT64_MAX; INT64_MIN / 2 - 1 doubled is two less than INT64_MIN.
    // Both must stop at the limit instead of changing sign.
    const Case cases[] = {
        {1000, 2000, "2000"},
        {0, 0, "0"},
        {INT64_MAX / 2 + 1, INT64_MAX, "9223372036854775807"},  // past the largest stored integer: held there
        {INT64_MIN / 2 - 1, INT64_MIN, "-9223372036854775808"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        store().setInt(keys::Coins, c.coins);
        load(0);
        // Loading the scene may make advert calls of its own. Taking them here empties the record,
        // so the last check sees only what the reward button asked for.
        AdService::instance().takeCalls();
        gm().doubleRewardPressed();
        EXPECT_EQ(store().getInt(keys::Coins), c.after);
        EXPECT_EQ(gm().balanceText->text, c.text);
        EXPECT_FALSE(gm().doubleRewardButton->activeSelf());
        EXPECT_EQ(AdService::instance().takeCalls(), std::vector<std::string>{"showRewardedVideo"});
    }
}

TEST_F(GameManagerTest, StoredValuesOutOfRangeAreSetUpFaultsNeverACrash) {
    struct Case {
        std::int64_t level, car;
        const char* fault;  // a logged set-up fault names this list
    };
    const Case cases[] = {
        {12, 0, "GameManager.ParkingRuleFollowLevels"},
        {-3, 0, "GameManager.ParkingRuleFollowLevels"},
        {INT64_MAX, 0, "GameManager.ParkingRuleFollowLevels"},
        {0, 7, "GameManager.Cars"},
        {0, -1, "GameManager.Cars"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " / " + std::to_string(c.car));
        // Drops the lines logged before this case, so a fault from an earlier case cannot satisfy
        // the search below.
        log();
        const ExpectSetupFaults outOfRange;
        load(c.level, c.car);
        // Every handler and judge still runs: nothing crashes, nothing reaches past a list.
        gm().engineStartPressed();
        gm().seatBeltPressed();
        gm().setRightIndicatorFlag();
        gm().rightIndicatorOn();
        // This press adds one to the stored level, so the INT64_MAX row also covers a level with
        // no room above it. The two waits after it add up to 1 s, short of the 3 s scene change,
        // so the handlers and judges all run in the faulty scene.
        gm().nextLevelPressed();
        advance(0.5f);
        hit().OnTriggerStay(tagged("FinalPoint"));
        rules().OnTriggerExit(tagged("StopWithSpeed"));
        advance(0.5f);
        const std::vector<std::string> lines = log();
        bool named = false;
        for (const std::string& line : lines)
            named =
                named || (line.find("set-up fault") != std::string::npos && line.find(c.fault) != std::string::npos);
        EXPECT_TRUE(named) << "wanted a set-up fault naming " << c.fault;
        int repeats = 0;
        // Each comparison adds 1 or 0. Over 1 s of frames, a fault logged every frame would go far
        // past the limit of 3.
        for (const std::string& line : lines) repeats += line.find(c.fault) != std::string::npos;
        EXPECT_LE(repeats, 3) << "logged once per use site, not every frame";
    }
}

TEST_F(GameManagerTest, AFaultyLevelFileShowsTheFaultAndReturnsToTheMenuWritingNothing) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running side by side out of each other's
    // folder. What an earlier run may have left under the same name is removed first.
    const fs::path dir = fs::temp_directory_path() / ("blinker-faulty-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The shipped levels are copied and only 04.json is then overwritten with JSON that breaks
    // off. The test loads level 0, whose own file is intact, so a fault in one file must stop the
    // whole set.
    fs::copy(ParkingLevelSet::defaultDir(), dir);
    { std::ofstream(dir / "04.json") << "{ \"format\": 1, "; }
    engine().service<ParkingLevelFolder>().dir = dir;
    store().setInt(keys::Coins, 50);
    store().setInt(keys::ParkingRuleLevels, 0);
    store().setInt(keys::Cars, 0);
    // Taken after the level and the car are stored as 0, so writing those same values again does
    // not count as a change. The comparison at the end covers every stored integer, not just the
    // coins.
    const auto before = store().ints();
    load(0);
    // With a faulty set there is no controller, so gm() must not be used from here on. The fault
    // text is looked up in the scene instead.
    EXPECT_EQ(ParkingController::instance.get(), nullptr);
    GameObject* text = engine().scene()->find("Fault");
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->getComponent<Text>()->text.find("04.json: not valid JSON"), std::string::npos);
    advance(6.1f);
    EXPECT_EQ(sceneNumber(), 1);
    EXPECT_EQ(store().ints(), before);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace blinker
