// The settings' resolution (Auto, 100 %, 75 %, 50 %): each choice is reached
// by touch, mouse, keys and pad, stored under "RenderScale", applied to the
// renderer's scale at once, marked, and read back by the next menu.
#include <string>

#include "FrontendTestSupport.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/ui/UiFocus.h"
#include "state/StoreKeys.h"

using namespace blinker;
using namespace blinker::frontendtest;

namespace {

// A row's place in the table matters as much as its fields: expectChosen takes the row index as
// the index of the choice's mark in ResolutionMarks.
struct Choice {
    const char* button;
    std::int64_t stored;
    double scale;  // the graphics settings' render scale; 0 Auto
};
// Keep the rows in the order of the menu's marks. The tests below also name rows by index, so 2
// means 75 % and 3 means 50 %, and a row moved or inserted shifts those numbers.
const Choice kChoices[] = {
    {"ResolutionAuto", 0, 0.0},
    {"Resolution100", 100, 1.0},
    {"Resolution75", 75, 0.75},
    {"Resolution50", 50, 0.5},
};

// With nothing focused this gives "(none)", which matches neither the "Resolution" prefix nor a
// button name, so the walking loops below go on pressing and a failed comparison prints something
// readable.
std::string focusedName(Game& game) {
    Component* focused = game.ui().focused();
    return focused ? focused->gameObject().name() : std::string("(none)");
}

// The name must exist in the scene, since the result is dereferenced either way. GoogleTest's
// ASSERT macros need a function returning void, so a missing button is reported with EXPECT here.
GameObject& button(Game& game, const char* name) {
    GameObject* found = game.scene().find(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
}

/// Only the chosen choice's mark shows.
void expectChosen(Game& game, std::size_t chosen) {
    // The sizes must agree before the loop indexes the marks. A failed ASSERT leaves this helper
    // alone; the calling test carries on.
    ASSERT_EQ(game.menu().ResolutionMarks.size(), std::size(kChoices));
    for (std::size_t i = 0; i < std::size(kChoices); ++i)
        EXPECT_EQ(game.menu().ResolutionMarks[static_cast<std::int64_t>(i)]->activeSelf(), i == chosen)
            << kChoices[i].button;
}

GraphicsSettings& graphics(Game& game) { return game.engine.service<GraphicsSettings>(); }

}  // namespace

TEST(MenuResolution, AutoByDefaultAndEveryChoiceIsStoredAppliedAndMarked) {
    Game game;
    EXPECT_TRUE(graphics(game).autoRenderScale());
    game.menu().SettingBtn();
    game.frames(1);
    expectChosen(game, 0);
    // The default of -1 is no choice's value, so it tells an absent key from a stored 0, which is
    // Auto.
    EXPECT_EQ(game.store().getInt(keys::RenderScale, -1), -1) << "nothing is stored until the player chooses";
    // Each choice in turn, by touch on its button.
    for (std::size_t i : {2u, 3u, 1u, 0u}) {
        // The order 2, 3, 1, 0 starts away from Auto, which is already marked, and comes back to
        // it last, so each touch has to change the stored value, the scale and the mark.
        const Choice& c = kChoices[i];
        SCOPED_TRACE(c.button);
        // The box is looked up after the settings have had a frame on screen. Down and up use the
        // same centre, in separate frames, so the touch does not travel.
        const UiBox box = *game.ui().windowBoxOf(button(game, c.button));
        game.frames(1, [&](Input& in) { in.touchDown(1, box.center()); });
        game.frames(1, [&](Input& in) { in.touchUp(1, box.center()); });
        EXPECT_EQ(game.store().getInt(keys::RenderScale, -1), c.stored);
        EXPECT_DOUBLE_EQ(graphics(game).renderScale(), c.scale);
        expectChosen(game, i);
    }
}

TEST(MenuResolution, TheMouseKeysAndPadReachEveryChoice) {
    for (std::size_t i = 0; i < std::size(kChoices); ++i) {
        const Choice& c = kChoices[i];
        SCOPED_TRACE(c.button);
        // The mouse: a click on the button.
        {
            // The seed differs from the choice under test, so the click has to change the store:
            // row 1 (100) starts from 50, the other rows from 100.
            Game game(MenuSceneNumber, [i](SettingsStore& s) { s.setInt(keys::RenderScale, i == 1 ? 50 : 100); });
            game.menu().SettingBtn();
            game.frames(1);
            const UiBox box = *game.ui().windowBoxOf(button(game, c.button));
            game.frames(1, [&](Input& in) { in.mouseMove(box.center()); });
            game.frames(1, [&](Input& in) { in.mouseDown(box.center()); });
            game.frames(1, [&](Input& in) { in.mouseUp(box.center()); });
            EXPECT_EQ(game.store().getInt(keys::RenderScale, -1), c.stored) << "mouse";
            EXPECT_DOUBLE_EQ(graphics(game).renderScale(), c.scale) << "mouse";
        }
        // Keys: down from the sliders past the controls to the row, right along it, Enter.
        {
            Game game(MenuSceneNumber, [](SettingsStore& s) { s.setInt(keys::RenderScale, 100); });
            game.menu().SettingBtn();
            game.frames(1);
            game.key(Key::Down);  // the first key shows the focus
            // Six presses are the limit, so a broken focus chain ends in the ASSERT below and not
            // in an endless loop.
            for (int n = 0; n < 6 && !focusedName(game).starts_with("Resolution"); ++n) game.key(Key::Down);
            // Going to the Auto end first gives a known start, wherever in the row Down arrived,
            // so the next loop needs Right alone.
            for (int n = 0; n < 6 && focusedName(game) != "ResolutionAuto"; ++n) game.key(Key::Left);
            for (int n = 0; n < 6 && focusedName(game) != c.button; ++n) game.key(Key::Right);
            // This has to be fatal: Enter on some other button would make the checks after it
            // meaningless.
            ASSERT_EQ(focusedName(game), c.button) << "keys";
            game.key(Key::Enter);
            EXPECT_EQ(game.store().getInt(keys::RenderScale, -1), c.stored) << "keys";
            EXPECT_DOUBLE_EQ(graphics(game).renderScale(), c.scale) << "keys";
            expectChosen(game, i);
            game.key(Key::Escape);
            EXPECT_TRUE(game.menu().MainMenu->activeSelf()) << "the settings close as before";
        }
        // A pad: the d-pad to the choice, A to take it.
        {
            Game game(MenuSceneNumber, [](SettingsStore& s) { s.setInt(keys::RenderScale, 75); });
            // One call is a whole press, down in one frame and up in the next, so the loops below
            // can send the same button repeatedly and each time begin with it released.
            auto pad = [&](PadButton b) {
                game.frames(1, [b](Input& in) { in.padButton(0, b, true); });
                game.frames(1, [b](Input& in) { in.padButton(0, b, false); });
            };
            // The pad has to be connected before its buttons count, and its id 0 must match the
            // one the helper sends.
            game.frames(1, [](Input& in) { in.padConnected(0); });
            game.menu().SettingBtn();
            game.frames(1);
            // As with the keys, one press comes before the counted loop to bring up the focus.
            pad(PadButton::DpadDown);
            for (int n = 0; n < 6 && !focusedName(game).starts_with("Resolution"); ++n) pad(PadButton::DpadDown);
            for (int n = 0; n < 6 && focusedName(game) != "ResolutionAuto"; ++n) pad(PadButton::DpadLeft);
            for (int n = 0; n < 6 && focusedName(game) != c.button; ++n) pad(PadButton::DpadRight);
            ASSERT_EQ(focusedName(game), c.button) << "pad";
            pad(PadButton::A);
            EXPECT_EQ(game.store().getInt(keys::RenderScale, -1), c.stored) << "pad";
        }
    }
}

TEST(MenuResolution, TheStoredChoiceIsMarkedAndOddValuesMeanAuto) {
    struct Case {
        std::int64_t stored;
        std::size_t marked;
    };
    // 60 lies between two choices and -3 below them all; both fall back to mark 0, the same as a
    // stored 0.
    const Case cases[] = {{50, 3}, {75, 2}, {100, 1}, {0, 0}, {60, 0}, {-3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Game game(MenuSceneNumber, [&](SettingsStore& s) { s.setInt(keys::RenderScale, c.stored); });
        game.menu().SettingBtn();
        game.frames(1);
        expectChosen(game, c.marked);
    }
    // A call with a value that is no choice changes nothing.
    Game game(MenuSceneNumber, [](SettingsStore& s) { s.setInt(keys::RenderScale, 75); });
    // The scale is set by hand to give the last check a known starting value, whatever the menu
    // did with the stored 75.
    graphics(game).setRenderScale(0.75);
    game.menu().Resolution(60);
    EXPECT_EQ(game.store().getInt(keys::RenderScale), 75);
    EXPECT_DOUBLE_EQ(graphics(game).renderScale(), 0.75);
}
