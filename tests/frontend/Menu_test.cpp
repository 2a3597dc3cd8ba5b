// Scene 1's menu: what each handler shows and stores, the level buttons the
// unlock counters open, first-run defaults, volumes, coins, quitting and the
// web addresses.
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FrontendTestSupport.h"
#include "frontend/StoreNotice.h"
#include "platform/ads/HouseAdsLayer.h"
#include "platform/ads/HouseAdsView.h"
#include "scenes/LevelButtonLook.h"
#include "state/StoreKeys.h"

using namespace blinker;
using namespace blinker::frontendtest;

namespace {

// Compares whole lines, so "4" is found only as a line of its own and not inside a longer message.
bool logged(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(Menu, ModeButtonsStoreTheModeAndOpenTheirLevelPanel) {
    struct Case {
        // Pointers to members let one loop body call each handler and look at its panel, so a new
        // mode needs a row and no new code.
        void (MenuManager::*handler)();
        std::int64_t modes;  // "Modes" afterwards, starting from 7
        Ref<GameObject> MenuManager::*panel;
    };
    const Case cases[] = {
        {&MenuManager::DriftMode, 1, &MenuManager::LevelsSelectDriftMode},
        {&MenuManager::StuntMode, 2, &MenuManager::LevelsStuntMode},
        // Parking stores no mode: the last one stays.
        {&MenuManager::ParkingRuleMode, 7, &MenuManager::LevelsSelectionParkingMode},
    };
    for (const Case& c : cases) {
        // 7 is a value that neither DriftMode nor StuntMode stores, so finding it afterwards shows
        // that the handler left the key alone.
        Game game(1, [](SettingsStore& s) { s.setInt(keys::Modes, 7); });
        MenuManager& menu = game.menu();
        // The handlers are called from the mode selection, which is reached through the garage;
        // the last check needs that panel open beforehand to show that the handler closed it.
        menu.PlayBtn();
        menu.selectCar();
        EXPECT_TRUE(menu.ModeSelection->activeSelf());
        (menu.*c.handler)();
        EXPECT_EQ(game.store().getInt(keys::Modes), c.modes);
        EXPECT_TRUE((menu.*c.panel)->activeSelf());
        EXPECT_FALSE(menu.ModeSelection->activeSelf());
    }
}

TEST(Menu, LevelButtonsStoreTheLevelAndLoadTheirSceneThreeSecondsLaterBehindTheLoadingPanel) {
    struct Case {
        void (MenuManager::*handler)(int);
        int level;
        std::string_view key;
        Ref<GameObject> MenuManager::*panel;
        // Drift and stunt levels share scene 3, so the scene number alone does not tell the two
        // modes apart; the stored keys do.
        int scene;
    };
    const Case cases[] = {
        {&MenuManager::chooseParkingLevel, 4, keys::ParkingRuleLevels, &MenuManager::LevelsSelectionParkingMode, 2},
        {&MenuManager::DriftModeLevels, 3, keys::DriftLevels, &MenuManager::LevelsSelectDriftMode, 3},
        {&MenuManager::StuntModeLevels, 9, keys::StuntLevels, &MenuManager::LevelsStuntMode, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Game game;
        MenuManager& menu = game.menu();
        (menu.*c.panel)->setActive(true);
        // The panels are put by hand into the state a player would have reached, so the level
        // panel is known to be open before the handler is expected to close it.
        menu.MainMenu->setActive(false);
        // Emptying the log first means that the line found below was written by the handler and
        // not during start-up.
        Log::get().take();
        (menu.*c.handler)(c.level);
        EXPECT_EQ(game.store().getInt(c.key), c.level);
        EXPECT_TRUE(logged(Log::get().take(), std::to_string(c.level)));
        EXPECT_TRUE(menu.loadingPanel->activeSelf());
        EXPECT_FALSE((menu.*c.panel)->activeSelf());
        // The delay is checked from both sides: at 2.9 s scene 1 is still there, at 3.1 s the new
        // scene is. The tenth of a second on either side keeps the frame step from deciding the
        // result.
        game.advance(2.9f);
        EXPECT_EQ(game.sceneNumber(), 1);
        game.advance(0.2f);
        EXPECT_EQ(game.sceneNumber(), c.scene);
    }
}

TEST(Menu, LevelButtonsFollowTheUnlockCounters) {
    struct Case {
        std::int64_t unlock;  // stored for all three modes; -1000 leaves the keys absent
        int open;             // buttons 0..open-1 interactable, the rest not
    };
    // The open count is the counter plus one, held between 0 and 10: 4 opens buttons 0 to 4, which
    // is five; 25 stops at all ten; -3 would give -2 and opens none. An absent key counts as 0 and
    // opens the first level.
    const Case cases[] = {{-1000, 1}, {0, 1}, {4, 5}, {9, 10}, {25, 10}, {-3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlock);
        Game game(1, [&](SettingsStore& s) {
            if (c.unlock == -1000) return;
            // All three modes get the same counter, so a single expected count serves the three
            // button lists below.
            for (std::string_view key : {keys::UnlockParking, keys::UnlockDrift, keys::UnlockStunt})
                s.setInt(key, c.unlock);
        });
        MenuManager& menu = game.menu();
        for (RefList<GameObject>* buttons :
             {&menu.ParkingLevelsButtons, &menu.DriftLevelsButton, &menu.stuntLevelButtons}) {
            // The size is checked first because the loop indexes ten buttons in each list.
            ASSERT_EQ(buttons->size(), 10u);
            for (int i = 0; i < 10; ++i)
                EXPECT_EQ((*buttons)[i]->getComponent<Button>()->interactable, i < c.open) << "button " << i;
        }
    }
}

TEST(Menu, FinishedLevelsShowTheirBestUnderTheNumber) {
    // Finished: below the mode's unlock counter. Parking shows the stars stored by its
    // best win, drift the most points, a stunt its one star; open and locked levels nothing.
    Game game(1, [](SettingsStore& s) {
        // A counter of 3 makes levels 0 to 2 finished, level 3 open and level 4 onwards locked.
        // Level 2 is left without a best on purpose, to cover a win with no stored result.
        s.setInt(keys::UnlockParking, 3);
        s.setInt("ParkingBest0", 3);
        s.setInt("ParkingBest1", 1);
        s.setInt("ParkingBest5", 2);  // locked: not shown
        // Levels 0 and 1 are finished and only level 0 has points stored, so level 1 must show its
        // block with an empty text and not "0 pts".
        s.setInt(keys::UnlockDrift, 2);
        s.setInt("DriftBest0", 1288);
        // No best is stored for the stunt: the counter alone has to light its star.
        s.setInt(keys::UnlockStunt, 1);
    });
    for (Ref<GameObject> MenuManager::*panel :
         {&MenuManager::LevelsSelectionParkingMode, &MenuManager::LevelsSelectDriftMode, &MenuManager::LevelsStuntMode})
        (game.menu().*panel)->setActive(true);  // the looks follow the store while their panel shows
    game.frames(1);
    struct Case {
        const char* mode;
        RefList<GameObject> MenuManager::*buttons;
        int level;
        bool shown;
        // Rows with shown false are not checked beyond that flag, so their star counts and texts
        // are fillers.
        int starsLit;  // -1: the mode shows points
        const char* points;
    };
    const Case cases[] = {
        {"parking", &MenuManager::ParkingLevelsButtons, 0, true, 3, nullptr},
        {"parking", &MenuManager::ParkingLevelsButtons, 1, true, 1, nullptr},
        {"parking, won before bests were kept", &MenuManager::ParkingLevelsButtons, 2, true, 0, nullptr},
        {"parking, open but not won", &MenuManager::ParkingLevelsButtons, 3, false, 0, nullptr},
        {"parking, locked", &MenuManager::ParkingLevelsButtons, 5, false, 0, nullptr},
        {"drift", &MenuManager::DriftLevelsButton, 0, true, -1, "1288 pts"},
        {"drift, won before bests were kept", &MenuManager::DriftLevelsButton, 1, true, -1, ""},
        {"drift, open", &MenuManager::DriftLevelsButton, 2, false, -1, ""},
        {"stunt", &MenuManager::stuntLevelButtons, 0, true, 1, nullptr},
        {"stunt, open", &MenuManager::stuntLevelButtons, 1, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " level " + std::to_string(c.level));
        LevelButtonLook& look = *(game.menu().*c.buttons)[c.level]->getComponent<LevelButtonLook>();
        // The best block must exist even where it is hidden, because the next line asks for its
        // active state in every row.
        ASSERT_NE(look.best.get(), nullptr);
        EXPECT_EQ(look.best->activeSelf(), c.shown);
        // A hidden block ends the row here; what its stars or text hold does not matter while it
        // cannot be seen.
        if (!c.shown) continue;
        if (c.starsLit < 0) {
            EXPECT_EQ(look.points->text, c.points);
            continue;
        }
        // All the star objects are present whatever the result, and a lit one is told by its
        // alpha: above 0.9 counts. One stored star must therefore leave the others fainter than
        // that.
        int lit = 0;
        for (std::size_t i = 0; i < look.stars.size(); ++i)
            if (look.stars[static_cast<std::int64_t>(i)]->color.a > 0.9f) ++lit;
        EXPECT_EQ(lit, c.starsLit);
    }
}

TEST(Menu, TheTopBannerShowsOverTheMenusPanelsWithoutCoveringThem) {
    // The menu's screens leave the top banner its place: it is drawn, and the
    // layer finds nothing of theirs under it.
    struct Case {
        const char* screen;
        // Each function starts from the main menu of a fresh game, so it has to walk the whole way
        // to its screen; the level panels go through selectCar first.
        std::function<void(MenuManager&)> open;
    };
    const Case cases[] = {
        {"main menu", [](MenuManager&) {}},
        {"modes", [](MenuManager& m) { m.selectCar(); }},
        {"parking levels",
         [](MenuManager& m) {
             m.selectCar();
             m.ParkingRuleMode();
         }},
        {"drift levels",
         [](MenuManager& m) {
             m.selectCar();
             m.DriftMode();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        Game game;
        c.open(game.menu());
        // The frames come before the questions because the layer has to see the newly opened panel
        // before its answer about that screen means anything.
        game.frames(2);
        HouseAdsLayer* layer = game.scene().findSystem<HouseAdsLayer>();
        // Both the layer and its view are pointers that may be null, and both are dereferenced
        // below, so the check is fatal.
        ASSERT_TRUE(layer && layer->view());
        EXPECT_FALSE(layer->givesWay(BannerPlace::Top));
        EXPECT_TRUE(layer->view()->banners[static_cast<int>(BannerPlace::Top)]->activeSelf());
    }
}

TEST(Menu, AFirstRunShowsNoCoinsFullVolumesTheWheelAndOwnsCarZeroOnceTheGarageOpens) {
    Game game;
    MenuManager& menu = game.menu();
    EXPECT_EQ(menu.MainMenuCoins->text, "0");
    EXPECT_FLOAT_EQ(menu.Sound->value, 1.0f);
    EXPECT_FLOAT_EQ(menu.Music->value, 1.0f);
    EXPECT_FLOAT_EQ(game.engine.service<AudioSystem>().listenerVolume(), 1.0f);
    EXPECT_TRUE(menu.SteeringControl->activeSelf());
    EXPECT_FALSE(menu.ArrowControl->activeSelf());
    EXPECT_TRUE(menu.MainMenu->activeSelf());
    // Car zero is not yet owned while the main menu shows. The ownership is written when the
    // garage opens, as the same key shows after PlayBtn and one frame.
    EXPECT_EQ(game.store().getInt(keys::carOwned(0)), 0);

    menu.PlayBtn();
    game.frames(1);
    EXPECT_EQ(game.store().getInt(keys::carOwned(0)), 1);
    CarSelection& garage = game.garage();
    EXPECT_EQ(garage.selectedCarIndex, 0);
    // An owned car shows "Ready" in place of a price, and the select button takes the place of the
    // buy button.
    EXPECT_EQ(garage.CarPrice->text, "Ready");
    EXPECT_TRUE(garage.selectButton->gameObject().activeSelf());
    EXPECT_FALSE(garage.buyButton->gameObject().activeSelf());
    // Opening the garage hands over a car but no money: the balance is still 0.
    EXPECT_EQ(game.store().getInt(keys::Coins), 0);
}

TEST(Menu, VolumesApplyAtOnceAndAreStoredAndTheNextStartShowsThem) {
    Game game;
    MenuManager& menu = game.menu();
    // Setting the slider has to reach both the audio and the store within the call, as no frame
    // runs before the checks.
    menu.Sound->setValue(0.0f);
    EXPECT_FLOAT_EQ(game.engine.service<AudioSystem>().listenerVolume(), 0.0f);
    // The default passed here is 1, unlike the expected 0, so a value that was not stored fails
    // the check.
    EXPECT_FLOAT_EQ(game.store().getFloat(keys::SoundVolume, 1.0f), 0.0f);
    menu.Music->setValue(0.4f);
    EXPECT_FLOAT_EQ(menu.bg->volume(), 0.4f);
    EXPECT_FLOAT_EQ(game.store().getFloat(keys::MusicVolume, 1.0f), 0.4f);

    // The next start is a second game with its own seeded store, so reading is tested apart from
    // writing. The 0 matters: it must be kept as silence and not taken for an absent key, which
    // starts at full volume.
    Game next(1, [](SettingsStore& s) {
        s.setFloat(keys::SoundVolume, 0.0f);
        s.setFloat(keys::MusicVolume, 0.4f);
    });
    EXPECT_FLOAT_EQ(next.menu().Sound->value, 0.0f);
    EXPECT_FLOAT_EQ(next.engine.service<AudioSystem>().listenerVolume(), 0.0f);
    EXPECT_FLOAT_EQ(next.menu().Music->value, 0.4f);
    EXPECT_FLOAT_EQ(next.menu().bg->volume(), 0.4f);
}

TEST(Menu, TheSchemeButtonsStoreOnlyTheMenusKeyAndTheMarksFollowTheStore) {
    // ArrowControl is a separate key from the menu's Controlers. Seeding it with 0 lets the check
    // below notice if the button writes to it as well.
    Game game(1, [](SettingsStore& s) { s.setInt(keys::ArrowControl, 0); });
    MenuManager& menu = game.menu();
    menu.ArrowControls();
    EXPECT_EQ(game.store().getInt(keys::Controlers), 1);
    EXPECT_EQ(game.store().getInt(keys::ArrowControl), 0);
    EXPECT_TRUE(menu.ArrowControl->activeSelf());
    EXPECT_FALSE(menu.SteeringControl->activeSelf());
    // The store is changed directly, without a button, so the marks can learn of it only by
    // reading the store during the next frame.
    game.store().setInt(keys::Controlers, 0);
    game.frames(1);
    EXPECT_FALSE(menu.ArrowControl->activeSelf());
    EXPECT_TRUE(menu.SteeringControl->activeSelf());
}

TEST(Menu, EveryPanelsBalanceFollowsTheStoreWithinAFrame) {
    Game game(1, [](SettingsStore& s) { s.setInt(keys::Coins, 120); });
    MenuManager& menu = game.menu();
    EXPECT_EQ(menu.MainMenuCoins->text, "120");
    // Written past the menu on purpose: the texts have to pick up the new balance by themselves,
    // including those on panels that are not open.
    game.store().setInt(keys::Coins, 345);
    game.frames(1);
    for (Ref<Text>* text : {&menu.MainMenuCoins, &menu.DriftLevelsCoins, &menu.ParkingLevelsCoins,
                            &menu.StuntLevelsCoins, &menu.ModesSelectionCoins})
        EXPECT_EQ((*text)->text, "345");
}

TEST(Menu, ItsFootTellsOfADamagedFileOnceAndOfProgressThatCannotBeSaved) {
    namespace fs = std::filesystem;
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and folder
    // holds the real name afterwards.
    std::string folder = (fs::temp_directory_path() / "blinker-menu-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const fs::path file = fs::path(folder) / "settings.db";
    // Removes the folder on every way out, a failed ASSERT included. It is declared before the
    // opened store and the game, and so is destroyed after them, once they have let go of the
    // file.
    struct Cleanup {
        std::string folder;
        ~Cleanup() { fs::remove_all(folder); }
    } cleanup{folder};
    // A store missing its table of floats, two of its fourteen values of the wrong type.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Twelve rows hold integers, while Cars3 holds text and Cars4 a blob. SQLite accepts those in
    // an INTEGER column of an ordinary table, which gives the "12 of 14" expected below.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE ints(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
                           "INSERT INTO ints VALUES ('Coins', 7000), ('UnlockParking', 10), ('UnlockDrift', 10),"
                           " ('UnlockStunt', 4), ('Cars', 2), ('Cars0', 1), ('Cars1', 1), ('Cars2', 1),"
                           " ('ParkingRuleLevels', 9), ('DriftLevels', 9), ('StuntLevels', 3), ('Modes', 1),"
                           " ('Cars3', 'yes'), ('Cars4', x'01');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // This connection is closed before the store opens the file, so the damage is all that the
    // store has to deal with.
    sqlite3_close(db);
    SettingsStore::OpenResult opened = SettingsStore::open(file);
    ASSERT_EQ(opened.status, SettingsStore::OpenStatus::Recovered) << opened.message;
    // With no wait between attempts a retry is due at once, so a frame or two is enough further
    // down and the test needs no sleeping.
    opened.store->setRetryInterval(std::chrono::milliseconds(0));

    Game game(std::move(opened.store));
    // Looked up anew at each use, because loading the menu again builds a new scene and a pointer
    // kept from the old one would no longer be valid.
    const auto notice = [&game] { return game.engine.scene()->findComponent<StoreNotice>(); };
    ASSERT_NE(notice(), nullptr);
    EXPECT_TRUE(notice()->strip->activeInHierarchy());
    EXPECT_EQ(notice()->message->text, "Your progress file was damaged; 12 of 14 values were recovered");
    // The recovered values are in use, not merely counted: the balance comes from the damaged
    // file.
    EXPECT_EQ(game.menu().MainMenuCoins->text, "7000");
    game.menu().PlayBtn();
    game.frames(1);
    EXPECT_TRUE(notice()->strip->activeInHierarchy()) << "it shows over every screen of the menu";

    // Told once: the menu opened again says nothing.
    ASSERT_TRUE(game.engine.scenes().loadNow(MenuSceneNumber));
    game.frames(1);
    EXPECT_FALSE(notice()->strip->activeInHierarchy());

    // Another program holding the file's write lock: nothing can be saved, for as long as it holds it.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once without writing anything. Other writers are
    // then refused with "database is locked", the reason quoted in the notice.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    game.store().setInt(keys::Coins, 7100);
    game.frames(1);
    EXPECT_TRUE(notice()->strip->activeInHierarchy());
    EXPECT_EQ(notice()->message->text,
              "Progress cannot be saved: the progress file refuses writes (database is locked). You can play on; the "
              "game keeps trying, but what is not saved is lost when it ends.");
    EXPECT_EQ(game.menu().MainMenuCoins->text, "7100") << "play goes on with the value in memory";
    // Rolling back releases the lock and leaves the file's contents as they were.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The game tries again by itself and the notice goes once the value is saved.
    game.frames(2);
    // The strip goes without a call from the test, and saveTrouble being empty confirms that the
    // store itself no longer reports a failure.
    EXPECT_FALSE(notice()->strip->activeInHierarchy());
    EXPECT_FALSE(game.store().saveTrouble().has_value());
}

TEST(Menu, TheBackgroundBlinksAndStopsWhileTheGarageShows) {
    Game game;
    MenuManager& menu = game.menu();
    // The image is already in its hidden phase after 0.72 s, so the garage opens in the middle of
    // a blink.
    game.advance(0.72f);
    EXPECT_FALSE(menu.bgImage->activeSelf());
    menu.PlayBtn();
    game.advance(2.0f);
    EXPECT_FALSE(menu.bgImage->activeSelf());  // stopped while hidden: it stays hidden
    menu.BackBtnCarSelection();
    // The image is still hidden 1.38 s after the garage closes and visible at 1.44 s, so it comes
    // back between those two times. The narrow gap means that a change to the blink's timing has
    // to be followed here.
    game.advance(1.38f);
    EXPECT_FALSE(menu.bgImage->activeSelf());
    game.advance(0.06f);
    EXPECT_TRUE(menu.bgImage->activeSelf());
}

TEST(Menu, ExitAsksFirstAndYesQuits) {
    Game game;
    MenuManager& menu = game.menu();
    menu.ExitBtn();
    EXPECT_TRUE(menu.ExitMenu->activeSelf());
    menu.ExitNo();
    EXPECT_TRUE(menu.MainMenu->activeSelf());
    // Quitting is a request that the engine records and the test can read, so both answers can be
    // tried without ending the test program.
    EXPECT_FALSE(game.engine.quitRequested());
    Log::get().take();
    menu.ExitYes();
    EXPECT_TRUE(game.engine.quitRequested());
    EXPECT_TRUE(logged(Log::get().take(), "Quit"));
}

TEST(WebLinks, OnlyHttpsAddressesAreOpened) {
    struct Case {
        const char* url;
        bool opened;
        bool logged;  // a refusal is logged; an empty address is not
    };
    const Case cases[] = {
        {"https://example.org/games", true, false},
        {"HTTPS://example.org/", true, false},
        {"http://example.org/", false, true},
        {"javascript:alert(1)", false, true},
        {"file:///etc/passwd", false, true},
        {"https://exa mple.org/", false, true},
        {"https://", false, true},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The refusals are expected, so they are kept out of the test's output while the log still
        // records them; echo is turned on again at the end of each row.
        Log::get().setEcho(false);
        Log::get().take();
        WebLinks links;
        std::vector<std::string> handed;
        links.setOpener([&](const std::string& url) {
            handed.push_back(url);
            return true;
        });
        EXPECT_EQ(links.open(c.url), c.opened);
        // Checked apart from the return value: a refused address must not reach the opener at all.
        EXPECT_EQ(handed.size(), c.opened ? 1u : 0u);
        EXPECT_EQ(!Log::get().take().empty(), c.logged);
        Log::get().setEcho(true);
    }
}
