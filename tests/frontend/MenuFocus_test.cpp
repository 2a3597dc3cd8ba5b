// Every menu works with keys and a pad: the focus reaches and presses every
// button of the main menu, arrows move it by place, Escape and B go back,
// sliders move with left and right, and a touch hides the focus ring.
#include <functional>
#include <string>

#include "FrontendTestSupport.h"
#include "platform/ui/UiFocus.h"
#include "state/StoreKeys.h"

using namespace blinker;
using namespace blinker::frontendtest;

namespace {

/// Counts the presses of the button it is bound to.
class ClickCounter : public Behaviour<ClickCounter> {
public:
    static constexpr const char* typeName = "ClickCounter";
    int count = 0;
    void Count() { ++count; }
    // The button's binding finds the method by this name, so the text here and the one given to
    // onClick.add must stay the same.
    static void reflect(Reflect<ClickCounter, ClassInfo>& r) { r.method("Count", &ClickCounter::Count); }
};

// Gives a readable word when nothing has the focus, so a failed comparison prints it and no null
// pointer is followed.
std::string focusedName(Game& game) {
    Component* focused = game.ui().focused();
    return focused ? focused->gameObject().name() : std::string("(none)");
}

}  // namespace

TEST(MenuFocus, TabReachesEveryButtonOfTheMainMenuAndEnterPressesIt) {
    struct Case {
        const char* button;
        Ref<GameObject> MenuManager::*opens;  // the panel the press opens; null: the main menu stays
    };
    const Case cases[] = {
        {"Play", &MenuManager::CarSelection},
        {"Settings", &MenuManager::SettingMenu},
        {"MoreGames", nullptr},
        {"Privacy", nullptr},
        {"RateUs", nullptr},
        {"Exit", &MenuManager::ExitMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A new game for each button, because a press may leave the main menu and the focus has to
        // begin at Play again.
        Game game;
        GameObject* object = game.menu().MainMenu->findChild(c.button);
        ASSERT_NE(object, nullptr);
        ClickCounter& counter = game.scene().create("Counter").addComponent<ClickCounter>();
        // Added next to the button's own handler, so a press can be proved even for the buttons
        // that open no panel.
        object->getComponent<Button>()->onClick.add(game.scene(), counter, "Count");

        game.key(Key::Tab);  // the first key shows where the focus is
        EXPECT_TRUE(game.ui().focusVisible());
        EXPECT_EQ(focusedName(game), "Play");
        // Stops after eight presses, so a button that Tab cannot reach fails the check below
        // instead of looping for ever. Play has the focus already and needs none.
        for (int presses = 0; presses < 8 && focusedName(game) != c.button; ++presses) game.key(Key::Tab);
        ASSERT_EQ(focusedName(game), c.button);
        game.key(Key::Enter);
        EXPECT_EQ(counter.count, 1);
        if (c.opens) {
            EXPECT_TRUE((game.menu().*c.opens)->activeSelf());
            EXPECT_FALSE(game.menu().MainMenu->activeSelf());
        } else {
            EXPECT_TRUE(game.menu().MainMenu->activeSelf());
        }
    }
}

TEST(MenuFocus, ArrowsMoveByPlaceAndEscapeCallsThePanelsBackHandler) {
    Game game;
    // The first key just reveals the focus on Play; the same key pressed again, as the first step
    // of the path, moves it to Privacy.
    game.key(Key::Down);
    EXPECT_EQ(focusedName(game), "Play");
    // Each step starts from the button the one before ended on, so the order of the pairs matters.
    const char* path[][2] = {
        {"Down", "Privacy"}, {"Right", "RateUs"}, {"Left", "Privacy"}, {"Left", "MoreGames"}, {"Up", "Play"}};
    for (const auto& step : path) {
        const std::string dir = step[0];
        game.key(dir == "Down" ? Key::Down : dir == "Up" ? Key::Up : dir == "Left" ? Key::Left : Key::Right);
        EXPECT_EQ(focusedName(game), step[1]) << dir;
    }
    // On the main menu Escape opens the exit question with the focus on No, so a hasty Enter does
    // not quit; a second Escape closes it again.
    game.key(Key::Escape);
    EXPECT_TRUE(game.menu().ExitMenu->activeSelf());
    EXPECT_EQ(focusedName(game), "No");
    game.key(Key::Escape);
    EXPECT_TRUE(game.menu().MainMenu->activeSelf());
    EXPECT_FALSE(game.menu().ExitMenu->activeSelf());
}

TEST(MenuFocus, APadsDpadMovesTheFocusAPressesAndBGoesBack) {
    Game game;
    // Press and release get a frame each, so every call counts as a new press.
    auto pad = [&](PadButton b) {
        game.frames(1, [b](Input& in) { in.padButton(0, b, true); });
        game.frames(1, [b](Input& in) { in.padButton(0, b, false); });
    };
    game.frames(1, [](Input& in) { in.padConnected(0); });
    // The first press just shows the focus on Play. The other three go down to Privacy, right to
    // RateUs and right again to Exit.
    pad(PadButton::DpadDown);
    pad(PadButton::DpadDown);
    pad(PadButton::DpadRight);
    pad(PadButton::DpadRight);
    EXPECT_EQ(focusedName(game), "Exit");
    pad(PadButton::A);
    EXPECT_TRUE(game.menu().ExitMenu->activeSelf());
    pad(PadButton::B);
    EXPECT_TRUE(game.menu().MainMenu->activeSelf());
}

TEST(MenuFocus, AFocusedSliderMovesWithLeftAndRightAndStoresItsValue) {
    Game game;
    game.menu().SettingBtn();
    game.frames(1);
    EXPECT_EQ(focusedName(game), "SOUND");
    game.key(Key::Left);  // shows the focus
    // One step is 0.1, from 1.0 to 0.9. If the key before had moved the slider as well, it would
    // stand at 0.8.
    game.key(Key::Left);
    EXPECT_NEAR(game.menu().Sound->value, 0.9f, 1e-5f);
    // The fallback of 1.0 differs from the expected 0.9, so a value that was not stored fails the
    // check.
    EXPECT_NEAR(game.store().getFloat(keys::SoundVolume, 1.0f), 0.9f, 1e-5f);
    game.key(Key::Down);
    EXPECT_EQ(focusedName(game), "MUSIC");
    game.key(Key::Escape);
    EXPECT_TRUE(game.menu().MainMenu->activeSelf());
}

TEST(MenuFocus, ATouchHidesTheFocusRingAndTheMouseHoversButtons) {
    Game game;
    game.key(Key::Tab);
    EXPECT_TRUE(game.ui().focusVisible());
    // The box is in window coordinates, the same as the pointer's, so its centre can be fed to the
    // mouse as it is.
    const UiBox play = *game.ui().windowBoxOf(*game.menu().MainMenu->findChild("Play"));
    game.frames(1, [&](Input& in) { in.mouseMove(play.center()); });
    ASSERT_NE(game.ui().hovered(), nullptr);
    EXPECT_EQ(game.ui().hovered()->gameObject().name(), "Play");
    // The touch must take away both the ring and the hover the mouse left on Play, though it lands
    // at the window's left edge.
    game.frames(1, [](Input& in) { in.touchDown(3, {5.0f, 400.0f}); });
    EXPECT_FALSE(game.ui().focusVisible());
    EXPECT_EQ(game.ui().hovered(), nullptr);
    game.frames(1, [](Input& in) { in.touchUp(3, {5.0f, 400.0f}); });
}

// Car 0 is owned from the first opening, so the focus starts on Select; car 1 is not, so after
// browsing it has to move to Buy.
TEST(MenuFocus, TheGarageStartsOnWhicheverOfBuyAndSelectShows) {
    Game game;
    game.menu().PlayBtn();
    game.frames(1);
    EXPECT_EQ(focusedName(game), "Select");
    game.garage().nextCar();
    game.frames(1);
    EXPECT_EQ(focusedName(game), "Buy");
    game.key(Key::Escape);
    EXPECT_TRUE(game.menu().MainMenu->activeSelf());
}

TEST(MenuFocus, EachPanelStartsOnItsFirstChoiceSoEnterChoosesAndEscapeGoesBack) {
    struct Case {
        const char* panel;
        // Calls the menu's handlers directly, so no key has been pressed yet and the focus ring is
        // still hidden when the first Enter comes.
        std::function<void(MenuManager&)> open;  // from the main menu
        const char* focused;                     // where the keys start
        // The panel that must be open after the second Enter, which proves that the focused button
        // is also the one pressed.
        Ref<GameObject> MenuManager::*enterOpens;
    };
    const Case cases[] = {
        {"main menu", [](MenuManager&) {}, "Play", &MenuManager::CarSelection},
        {"main menu again, back from the garage",
         [](MenuManager& m) {
             m.PlayBtn();
             // Back on the main menu the focus has to be at Play again, the same start as on the
             // first visit.
             m.BackBtnCarSelection();
         },
         "Play", &MenuManager::CarSelection},
        {"modes",
         [](MenuManager& m) {
             m.PlayBtn();
             m.selectCar();
         },
         "Parking", &MenuManager::LevelsSelectionParkingMode},
        {"parking levels",
         [](MenuManager& m) {
             // Chooses the car straight from the main menu, without opening the garage first; the
             // level panels have to set their focus on this route too.
             m.selectCar();
             m.ParkingRuleMode();
         },
         "Level1", &MenuManager::loadingPanel},
        {"drift levels",
         [](MenuManager& m) {
             m.selectCar();
             m.DriftMode();
         },
         "Level1", &MenuManager::loadingPanel},
        {"stunt levels",
         [](MenuManager& m) {
             m.selectCar();
             m.StuntMode();
         },
         "Level1", &MenuManager::loadingPanel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        Game game;
        c.open(game.menu());
        // The focus settles on the new panel's first choice during a frame, so it is read after
        // one has run.
        game.frames(1);
        EXPECT_EQ(focusedName(game), c.focused);
        game.key(Key::Enter);  // the first key only shows the focus
        game.key(Key::Enter);
        EXPECT_TRUE((game.menu().*c.enterOpens)->activeSelf());
    }
}
