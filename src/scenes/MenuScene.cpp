/*
 * Builds the whole menu scene in one pass: every screen is made up front on one canvas, and all
 * but the main menu built here start hidden. Each builder binds its controls by handler name to
 * the one MenuManager and returns its screen, which buildMenuScene stores in the manager's fields
 * along with the coin texts, marks and level buttons it needs later. The manager must therefore
 * exist before any screen. The handler names are plain strings, so a renamed handler has to be
 * changed here too.
 */
#include "scenes/MenuScene.h"

#include <string>

#include "ads/MenuBannerHook.h"
#include "ads/RectBannerHook.h"
#include "ads/TopBannerSwap.h"
#include "cars/CarCatalogue.h"
#include "frontend/MenuIdle.h"
#include "frontend/MenuManager.h"
#include "frontend/ResolutionChoice.h"
#include "frontend/StoreNotice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/DataFiles.h"
#include "platform/render/RenderSettings.h"
#include "scenery/FrameRateReadout.h"
#include "scenes/GarageSet.h"
#include "scenes/LevelButtonLook.h"
#include "scenes/LoadingPanel.h"
#include "scenes/MenuLook.h"
#include "state/StoreKeys.h"

namespace blinker {

namespace {

// The button's text lives on a child called "Label". A button without one is left as it is, but a
// "Label" child must carry a Text, because the result is used unchecked.
void setLabelSize(Button& button, float size) {
    if (GameObject* label = button.gameObject().findChild("Label")) label->getComponent<Text>()->fontSize = size;
}

// Builds the opening screen. It is the one screen here that is not switched off at the end, so the
// menu starts on it. Besides the screen it returns, it fills in the manager's coin text and
// blinker object, and adds MenuIdle to the manager's own object.
GameObject& buildMainMenu(Scene& scene, GameObject& canvas, MenuManager& menu) {
    GameObject& screen = makeScreen(canvas, "MainMenu", true);
    screen.addComponent<MenuBannerHook>();
    menu.MainMenuCoins = &makeCoinCounter(screen, "MainMenuCoins");

    // The blinking part of the background: the title's two indicator arrows.
    GameObject& blinkers =
        makeUiObject(screen, "Blinkers", UiLayout::at(anchors::center, {0.0f, -250.0f}, {1500.0f, 200.0f}));
    // One glow and one arrow on each side of the title, at x -640 and 640. The left arrow is
    // turned by 180 degrees, so the two point in opposite directions.
    for (float side : {-1.0f, 1.0f}) {
        makeImage(blinkers, "Glow", UiLayout::at(anchors::center, {side * 640.0f, 0.0f}, {190.0f, 190.0f}),
                  ImageShape::Circle, menulook::amber.withAlpha(0.1f))
            .raycastTarget = false;
        UiImage& arrow =
            makeImage(blinkers, "Arrow", UiLayout::at(anchors::center, {side * 640.0f, 0.0f}, {150.0f, 120.0f}),
                      ImageShape::Arrow, menulook::amber);
        arrow.rotation = side < 0 ? 180.0f : 0.0f;
        arrow.raycastTarget = false;
    }
    // The manager gets the shared holder, so switching that one object takes both arrows and both
    // glows with it. The title and tagline are children of the screen instead and stay put.
    menu.bgImage = &blinkers;
    Text& title = makeText(screen, "Title", UiLayout::at(anchors::center, {0.0f, -250.0f}, {1100.0f, 200.0f}),
                           "BLINKER", 170.0f, true);
    title.shadow = true;
    title.outlineWidth = 4.0f;
    Text& tagline = makeText(screen, "Tagline", UiLayout::at(anchors::center, {0.0f, -120.0f}, {1200.0f, 64.0f}),
                             "PARK  \xC2\xB7  DRIFT  \xC2\xB7  STUNT", metrics::labelFont, true);
    tagline.color = menulook::amber;

    Button& play = makeButton(screen, "Play", UiLayout::at(anchors::center, {0.0f, 30.0f}, {560.0f, 170.0f}), "PLAY",
                              ButtonStyle::Go);
    setLabelSize(play, 80.0f);
    play.gameObject().getComponent<Panel>()->cornerRadius = 60.0f;
    play.onClick.add(scene, menu, "PlayBtn");
    // Play takes the focus first. This relies on makeScreen having put a FocusScope on the screen,
    // as do the other uses of the scope below.
    screen.getComponent<FocusScope>()->first = &play;

    struct Entry {
        const char* name;
        ImageShape icon;
        const char* caption;
        const char* handler;
        ButtonStyle style;
    };
    const Entry entries[] = {
        {"Settings", ImageShape::SteeringWheel, "SETTINGS", "SettingBtn", ButtonStyle::Secondary},
        {"MoreGames", ImageShape::Car, "MORE GAMES", "MoreGames", ButtonStyle::Secondary},
        {"Privacy", ImageShape::Check, "PRIVACY", "privacy", ButtonStyle::Secondary},
        {"RateUs", ImageShape::Star, "RATE US", "Rateus", ButtonStyle::Secondary},
        {"Exit", ImageShape::Cross, "EXIT", "ExitBtn", ButtonStyle::Fail},
    };
    // Five icons, 240 apart, run from -480 to 480 and so stay centred. Another entry needs a new
    // start: six would begin at -600.
    float x = -480.0f;
    for (const Entry& e : entries) {
        makeCaptionedIcon(screen, e.name, anchors::bottom, {x, -250.0f}, e.icon, e.caption, e.style)
            .onClick.add(scene, menu, e.handler);
        x += 240.0f;
    }
    // Top left, across from the coins: the autopilot drives a level for whoever watches.
    MenuIdle& idle = menu.gameObject().addComponent<MenuIdle>();
    // MenuIdle sits on the manager's object and not on this screen, so hiding the main menu does
    // not switch it off as well.
    idle.menu = &menu;
    Button& demo = makeButton(screen, "Demo", UiLayout::at(anchors::topLeft, {40.0f, 44.0f}, {300.0f, 104.0f}), "DEMO",
                              ButtonStyle::Secondary);
    demo.gameObject().getComponent<Panel>()->cornerRadius = 52.0f;
    demo.onClick.add(scene, idle, "Demo");
    // The text gives way to the icon: the arrow starts 30 from the left and is 64 wide, so it ends
    // at 94, and the label begins at 96.
    if (GameObject* label = demo.gameObject().findChild("Label"))
        label->getComponent<UiRect>()->set(UiLayout::fill(96.0f, 0.0f, 24.0f, metrics::buttonDepth));
    makeImage(demo.gameObject(), "Icon", UiLayout::at(anchors::left, {30.0f, -4.0f}, {64.0f, 52.0f}), ImageShape::Arrow,
              menulook::amber)
        .raycastTarget = false;
    // Escape or pad B on the main menu runs the same handler as the EXIT icon.
    screen.getComponent<FocusScope>()->onBack.add(scene, menu, "ExitBtn");
    return screen;
}

/// A settings row: its name on the left and a slider calling `handler`.
Slider& volumeRow(Scene& scene, GameObject& card, MenuManager& menu, const char* name, float y, const char* handler) {
    Text& label = makeText(card, std::string(name) + "Label",
                           UiLayout::at(anchors::topLeft, {80.0f, y}, {280.0f, 90.0f}), name, metrics::labelFont, true);
    label.align = TextAlign::Left;
    Slider& slider =
        makeSlider(card, name, UiLayout::at(anchors::topRight, {-80.0f, y}, {620.0f, 90.0f}), 0.0f, 1.0f, 1.0f);
    // Joined after the slider already has its starting value of 1, so setting that value cannot
    // reach the handler.
    slider.onValueChanged.add(scene, menu, handler);
    return slider;
}

/// The mark of a chosen option: a green tick badge on its button's corner.
GameObject& chosenMark(Button& button, float size) {
    // The badge hangs over the corner by 28 percent of its size: at size 64 it stands about 18
    // units out to the right and 18 above the button.
    UiImage& badge = makeImage(button.gameObject(), "Mark",
                               UiLayout::at(anchors::topRight, {size * 0.28f, -size * 0.28f}, {size, size}),
                               ImageShape::Circle, palette::go);
    // Neither the badge nor its tick takes the pointer, so a click on that corner still lands on
    // the button beneath.
    badge.raycastTarget = false;
    makeImage(badge.gameObject(), "Tick", UiLayout::fill(size * 0.22f), ImageShape::Check, palette::white)
        .raycastTarget = false;
    return badge.gameObject();
}

// Builds the settings card. `frameRate` must already exist, since the card binds a switch to it.
// The manager receives the two sliders, the two control marks and the list of resolution marks.
GameObject& buildSettings(Scene& scene, GameObject& canvas, MenuManager& menu, FrameRateReadout& frameRate) {
    GameObject& screen = makeScreen(canvas, "SettingMenu", true);
    // While it shows, a top-left rectangle stands in for the top banner; no interstitial over the settings.
    screen.addComponent<QuietBannerSwap>();
    GameObject& card = makeModal(screen, {1160.0f, 1010.0f}, "SETTINGS");
    menu.Sound = &volumeRow(scene, card, menu, "SOUND", 150.0f, "SoundSlider");
    menu.Music = &volumeRow(scene, card, menu, "MUSIC", 260.0f, "MusicSlider");
    Text& controls = makeText(card, "ControlsLabel", UiLayout::at(anchors::topLeft, {80.0f, 362.0f}, {600.0f, 80.0f}),
                              "CONTROLS", metrics::labelFont, true);
    controls.align = TextAlign::Left;

    // Makes one of the two steering choices and returns its tick badge, not the button.
    // ArrowControl and SteeringControl are therefore the marks: hiding one removes the tick and
    // leaves the button usable.
    auto option = [&](const char* name, float x, ImageShape icon, const char* caption,
                      const char* handler) -> GameObject& {
        Button& b = makeIconButton(card, name, UiLayout::at(anchors::top, {x, 440.0f}, {380.0f, 130.0f}), icon);
        GameObject& iconObject = *b.gameObject().findChild("Icon");
        // The icon moves from its default place to the left edge, where it ends at 116, just
        // before the caption's start at 120.
        iconObject.getComponent<UiRect>()->set(UiLayout::at(anchors::left, {26.0f, -4.0f}, {90.0f, 90.0f}));
        Text& t = makeText(b.gameObject(), "Caption", UiLayout::fill(120.0f, 0.0f, 20.0f, metrics::buttonDepth),
                           caption, metrics::labelFont, true);
        t.align = TextAlign::Left;
        b.onClick.add(scene, menu, handler);
        return chosenMark(b, 64.0f);
    };
    menu.ArrowControl = &option("Arrows", -205.0f, ImageShape::Arrow, "ARROWS", "ArrowControls");
    menu.SteeringControl = &option("Wheel", 205.0f, ImageShape::SteeringWheel, "WHEEL", "SteeringControls");

    // How sharp the 3D picture draws: Auto keeps the frame rate on a slow machine.
    Text& resolution =
        makeText(card, "ResolutionLabel", UiLayout::at(anchors::topLeft, {80.0f, 608.0f}, {330.0f, 100.0f}),
                 "RESOLUTION", metrics::labelFont, true);
    resolution.align = TextAlign::Left;
    // The centre of the first resolution button, measured from the card's middle. The card is 1160
    // wide, so that button's left edge is at 580 - 76 - 75 = 429, clear of the label that ends at
    // 410. The 168 step leaves 18 between buttons.
    float x = -76.0f;
    for (int percent : ResolutionChoices) {
        const std::string caption = resolutionCaption(percent);
        // The choice 0 stands for Auto and names its button "ResolutionAuto"; a choice of 50 would
        // give "Resolution50".
        Button& b = makeButton(card, "Resolution" + (percent == 0 ? std::string("Auto") : std::to_string(percent)),
                               UiLayout::at(anchors::top, {x, 608.0f}, {150.0f, 100.0f}), caption);
        if (GameObject* label = b.gameObject().findChild("Label")) {
            Text& text = *label->getComponent<Text>();
            text.fontSize = 38.0f;
            text.wrap = false;  // "100 %" on one line
        }
        // All the choices share one handler and differ in the bound percentage, which is 0 for
        // Auto.
        b.onClick.add(scene, menu, "Resolution", std::int64_t{percent});
        // Marks are added in the order of ResolutionChoices, so a mark's place in the list is that
        // of its choice. Keep the two in step.
        menu.ResolutionMarks.push_back(&chosenMark(b, 48.0f));
        x += 168.0f;
    }
    // The frame-rate readout (F3 does the same anywhere).
    Text& frameRateLabel =
        makeText(card, "FrameRateLabel", UiLayout::at(anchors::topLeft, {80.0f, 733.0f}, {600.0f, 90.0f}), "FRAME RATE",
                 metrics::labelFont, true);
    frameRateLabel.align = TextAlign::Left;
    Button& frameRateSwitch =
        makeButton(card, "FrameRate", UiLayout::at(anchors::topRight, {-80.0f, 728.0f}, {260.0f, 100.0f}), "OFF",
                   ButtonStyle::Secondary);
    // This switch calls the readout directly and not the manager, unlike the rest of the card.
    frameRateSwitch.onClick.add(scene, frameRate, "ToggleFrameRate");
    // The readout keeps the switch's own caption, which starts as "OFF", so it can change the text
    // when the state changes by another route such as the key.
    frameRate.switchText = frameRateSwitch.gameObject().findChild("Label")->getComponent<Text>();

    Button& save =
        makeButton(card, "Save", UiLayout::at(anchors::bottom, {0.0f, -40.0f}, {420.0f, metrics::buttonHeight}), "SAVE",
                   ButtonStyle::Go);
    save.onClick.add(scene, menu, "SaveSettingBtn");
    // Going back uses the same handler as SAVE, so both ways out do the same work.
    screen.getComponent<FocusScope>()->onBack.add(scene, menu, "SaveSettingBtn");
    screen.setActive(false);
    return screen;
}

// Builds the exit question. NO has both the first focus and the back action, so pressing Enter at
// once, or Escape, does not answer yes.
GameObject& buildExit(Scene& scene, GameObject& canvas, MenuManager& menu) {
    GameObject& screen = makeScreen(canvas, "ExitMenu", true);
    // A bottom-left rectangle while it shows, clear of the card; closing takes it away, and with it one
    // that a win or fail panel left up.
    screen.addComponent<RectBannerHook>();
    GameObject& card = makeModal(screen, {940.0f, 560.0f}, "EXIT");
    // The margins keep the question between title and buttons: 160 above and 220 below leave a
    // strip 180 high in the 560 card.
    makeText(card, "Question", UiLayout::fill(60.0f, 160.0f, 60.0f, 220.0f), "Leave the game?", metrics::headingFont);
    Button& yes =
        makeButton(card, "Yes", UiLayout::at(anchors::bottom, {-200.0f, -50.0f}, {340.0f, metrics::buttonHeight}),
                   "YES", ButtonStyle::Fail);
    yes.onClick.add(scene, menu, "ExitYes");
    Button& no =
        makeButton(card, "No", UiLayout::at(anchors::bottom, {200.0f, -50.0f}, {340.0f, metrics::buttonHeight}), "NO");
    no.onClick.add(scene, menu, "ExitNo");
    FocusScope& scope = *screen.getComponent<FocusScope>();
    scope.first = &no;
    scope.onBack.add(scene, menu, "ExitNo");
    screen.setActive(false);
    return screen;
}

// Builds the mode cards from a table, one row for each card. Three cards 500 wide stand 560 apart,
// at -560, 0 and 560, which leaves gaps of 60; a fourth row would need a new start and step.
GameObject& buildModes(Scene& scene, GameObject& canvas, MenuManager& menu) {
    GameObject& screen = makeScreen(canvas, "ModeSelection", true);
    makeBackButton(screen, scene, menu, "BackBtnModeSelection");
    makeTitle(screen, "MODES", true);
    menu.ModesSelectionCoins = &makeCoinCounter(screen, "ModesSelectionCoins");
    makeText(screen, "Hint", UiLayout::at(anchors::center, {0.0f, -330.0f}, {1200.0f, 70.0f}), "CHOOSE A MODE",
             metrics::labelFont, true)
        .color = menulook::amber;
    struct Mode {
        const char* name;
        const char* title;
        const char* line;
        ImageShape icon;
        UiColor colour;
        const char* handler;
    };
    const Mode modes[] = {
        {"Parking", "PARKING", "Indicate, stop, give way and park in the bay.", ImageShape::RoundedSquare,
         rgb(0x2FAE5E), "ParkingRuleMode"},
        {"Drift", "DRIFT", "Slide through the checkpoints against the clock.", ImageShape::Car, rgb(0xF0662E),
         "DriftMode"},
        {"Stunt", "STUNT", "Ramps, boosts and big air to the finish.", ImageShape::Star, rgb(0x8E52E6), "StuntMode"},
    };
    float x = -560.0f;
    for (const Mode& m : modes) {
        Button& b = makeIconButton(screen, m.name, UiLayout::at(anchors::center, {x, 70.0f}, {500.0f, 600.0f}), m.icon);
        b.normalColor = m.colour;
        b.pressedColor = m.colour.darker(0.15f);
        b.gameObject().getComponent<Panel>()->cornerRadius = 48.0f;
        b.gameObject().findChild("Icon")->getComponent<UiRect>()->set(
            UiLayout::at(anchors::top, {0.0f, 60.0f}, {240.0f, 200.0f}));
        // The test is on the icon's shape, not on the mode, so any other row given RoundedSquare
        // would also become a "P" sign.
        if (m.icon == ImageShape::RoundedSquare) {
            // Parking's picture is the road sign itself: a white "P" on blue.
            UiImage& sign = *b.gameObject().findChild("Icon")->getComponent<UiImage>();
            sign.color = rgb(0x2456C8);
            sign.cornerRadius = 30.0f;
            // Narrowed from 240 by 200 to a square, as the sign needs equal sides.
            sign.gameObject().getComponent<UiRect>()->set(UiLayout::at(anchors::top, {0.0f, 60.0f}, {200.0f, 200.0f}));
            makeText(sign.gameObject(), "Letter", UiLayout::fill(), "P", 150.0f, true);
        }
        makeText(b.gameObject(), "Name", UiLayout::at(anchors::top, {0.0f, 300.0f}, {460.0f, 90.0f}), m.title,
                 metrics::titleFont, true)
            .shadow = true;
        makeText(b.gameObject(), "Line", UiLayout::at(anchors::top, {0.0f, 400.0f}, {420.0f, 120.0f}), m.line,
                 metrics::smallFont);
        // Fixed text, the same on every card. It has to agree with the ten buttons that
        // buildLevels makes.
        Text& count = makeText(b.gameObject(), "Levels", UiLayout::at(anchors::bottom, {0.0f, -36.0f}, {420.0f, 50.0f}),
                               "10 LEVELS", metrics::smallFont, true);
        count.color = palette::white.withAlpha(0.8f);
        b.onClick.add(scene, menu, m.handler);
        // Keys start on the first mode, not on Back: Enter chooses, Escape goes back.
        if (&m == &modes[0]) screen.getComponent<FocusScope>()->first = &b;
        x += 560.0f;
    }
    screen.setActive(false);
    return screen;
}

// Builds one mode's level screen; the three modes differ just in the arguments. `buttons` and
// `coins` refer to the manager's own fields and are filled in place, while the screen itself is
// returned. `handler` takes a level's index, `back` is the way out, and `records` tells each
// button which results to show.
GameObject& buildLevels(Scene& scene, GameObject& canvas, MenuManager& menu, const char* name, const char* title,
                        RefList<GameObject>& buttons, Ref<Text>& coins, const char* coinsName, const char* handler,
                        const char* back, const LevelRecordLook& records) {
    GameObject& screen = makeScreen(canvas, name, true);
    makeBackButton(screen, scene, menu, back);
    makeTitle(screen, title, true);
    coins = &makeCoinCounter(screen, coinsName);
    Text& hint = makeText(screen, "Hint", UiLayout::at(anchors::center, {0.0f, -330.0f}, {1200.0f, 70.0f}),
                          "CHOOSE A LEVEL", metrics::labelFont, true);
    hint.color = menulook::amber;
    for (int i = 0; i < 10; ++i) {
        // Two rows of five: i % 5 picks the column and i < 5 the row. For i = 7 the column is 2,
        // so x = -560 + 560 = 0 and y = 180, the middle of the lower row.
        const glm::vec2 at{-560.0f + 280.0f * static_cast<float>(i % 5), i < 5 ? -110.0f : 180.0f};
        Button& b = makeButton(screen, "Level" + std::to_string(i + 1),
                               UiLayout::at(anchors::center, at, {230.0f, 230.0f}), "");
        b.gameObject().getComponent<Panel>()->cornerRadius = 44.0f;
        // The handler gets the index from 0 while the player sees it from 1: the button marked 3
        // passes 2.
        b.onClick.add(scene, menu, handler, std::int64_t{i});
        LevelButtonLook& look = b.gameObject().addComponent<LevelButtonLook>();
        // LevelButtonLook is given the button, its number and its lock. The number and the lock
        // are both built over the button's middle, and nothing here chooses between them.
        look.button = &b;
        Text& number = makeText(b.gameObject(), "Number", UiLayout::fill(0.0f, 0.0f, 0.0f, metrics::buttonDepth),
                                std::to_string(i + 1), 96.0f, true);
        number.color = palette::onPrimary;
        look.number = &number.gameObject();
        look.lock = &makeLock(b.gameObject(), "Lock", UiLayout::at(anchors::center, {0.0f, -6.0f}, {90.0f, 104.0f}));
        // Takes the same index from 0 as the click handler, not the number on the button.
        look.addBest(records, i);
        if (i == 0) screen.getComponent<FocusScope>()->first = &b;  // the first level, not Back
        // Added in level order, so the list follows the indexes passed to the handler.
        buttons.push_back(&b.gameObject());
    }
    screen.setActive(false);
    return screen;
}

/// Along the foot of every menu screen: what the player must know about the progress file.
void buildStoreNotice(GameObject& canvas) {
    // The notice hangs from the canvas and not from a screen, so it does not depend on which
    // screen is showing.
    GameObject& holder =
        makeUiObject(canvas, "StoreNotice", UiLayout::at(anchors::bottom, {0.0f, -24.0f}, {1500.0f, 120.0f}));
    Panel& strip = makePanel(holder, "Strip", UiLayout::fill());
    strip.raycastTarget = false;
    strip.borderWidth = 3.0f;
    strip.borderColor = palette::fail;
    Text& message =
        makeText(strip.gameObject(), "Message", UiLayout::fill(30.0f, 8.0f, 30.0f, 8.0f), "", metrics::smallFont);
    // The component goes on the holder, which stays active. On the strip, which starts hidden, it
    // would be switched off together with the thing it has to show.
    StoreNotice& notice = holder.addComponent<StoreNotice>();
    notice.strip = &strip.gameObject();
    notice.message = &message;
    strip.gameObject().setActive(false);
}

}  // namespace

// Puts the scene together in the order the parts need: the manager first, because the builders
// bind to it, then the canvas, then the screens. Each result goes straight into the manager's
// fields, so a screen added here also needs a field there to be reached.
void buildMenuScene(Scene& scene) {
    RenderSettings& look = RenderSettings::of(scene);
    look.skyColour = {0.05f, 0.08f, 0.17f};
    look.fog = false;

    // A scene that has no engine cannot ask for the data files and goes on with an empty
    // catalogue.
    Engine* engine = scene.engine();
    const CarCatalogue catalogue =
        engine ? CarCatalogue::load(engine->service<DataFiles>().file("cars.json")) : CarCatalogue{};
    // A catalogue that fails to load is recorded as a build error and does not stop the build; the
    // garage is still made from what there is.
    if (!catalogue.ok()) scene.addBuildError("the garage: " + catalogue.error());

    GameObject& root = scene.create("MenuManager");
    MenuManager& menu = root.addComponent<MenuManager>();
    // The music sits on the manager's object, apart from the canvas, so changing screens does not
    // touch it. It loops and starts by itself on waking, as nothing here plays it.
    AudioSource& music = root.addComponent<AudioSource>("music_menu");
    music.setLoop(true);
    music.setPlayOnAwake(true);
    menu.bg = &music;

    GameObject& canvas = makeCanvas(scene, "MenuCanvas");
    // One call makes three things that the manager keeps separately: the camera, the garage set
    // and the car selection panel.
    const Garage garage = buildGarage(scene, canvas, menu, catalogue);
    menu.MainCamera = garage.camera;
    menu.garage = garage.set;
    menu.CarSelection = garage.panel;
    menu.MainMenu = &buildMainMenu(scene, canvas, menu);
    // The readout is made as an argument, so it exists before the settings card binds its switch
    // to it.
    menu.SettingMenu = &buildSettings(scene, canvas, menu, buildFrameRateReadout(scene));
    menu.ExitMenu = &buildExit(scene, canvas, menu);
    menu.ModeSelection = &buildModes(scene, canvas, menu);
    // The last argument picks what a level button shows of past results: stars for parking, points
    // for drift and a cleared mark for stunt. Each mode passes its own unlock key, so progress in
    // one does not open levels in another.
    menu.LevelsSelectionParkingMode =
        &buildLevels(scene, canvas, menu, "LevelsSelectionParkingMode", "PARKING", menu.ParkingLevelsButtons,
                     menu.ParkingLevelsCoins, "ParkingLevelsCoins", "ParkingRuleFollowLevels", "BackBtnParkingLevels",
                     {LevelRecordLook::Shown::Stars, keys::UnlockParking, keys::ParkingBest});
    menu.LevelsSelectDriftMode =
        &buildLevels(scene, canvas, menu, "LevelsSelectDriftMode", "DRIFT", menu.DriftLevelsButton,
                     menu.DriftLevelsCoins, "DriftLevelsCoins", "DriftModeLevels", "BackBtnDriftLevels",
                     {LevelRecordLook::Shown::Points, keys::UnlockDrift, keys::DriftBest});
    menu.LevelsStuntMode = &buildLevels(scene, canvas, menu, "LevelsStuntMode", "STUNT", menu.stuntLevelButtons,
                                        menu.StuntLevelsCoins, "StuntLevelsCoins", "StuntModeLevels",
                                        "BackBtnStuntMode", {LevelRecordLook::Shown::Cleared, keys::UnlockStunt, {}});
    buildStoreNotice(canvas);
    // The same panel builder serves other scenes; the tip is what this one chooses.
    menu.loadingPanel = &buildLoadingPanel(canvas, "Tip: the indicator goes on before the turn, not during it.");
}

}  // namespace blinker
