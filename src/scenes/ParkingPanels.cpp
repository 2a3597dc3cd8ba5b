/*
 * Builds the parking level's whole interface in code and wires it to the ParkingController.
 * Buttons call controller methods by name, and the controller gets references to the objects it
 * shows, hides or writes to, mostly hidden at first. Notices are also registered with a NoticeLog
 * on the HUD canvas, which can hold them on screen and fills the list on the pause panel. What the
 * scene needs for itself goes back in ParkingUiParts.
 */
#include "scenes/ParkingPanels.h"

#include <string>

#include "parking/ParkingController.h"
#include "platform/core/Scene.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiLayout.h"
#include "scenes/BlinkingMark.h"
#include "scenes/InCarButtons.h"
#include "scenes/LevelPanels.h"
#include "scenes/Minimap.h"
#include "scenes/NoticeLog.h"
#include "scenes/PanelKit.h"
#include "scenes/WinPanelNotes.h"
#include "state/StoreKeys.h"

namespace blinker {

namespace {

/// The rule notices' texts, by index (0 is the frame they show in).
const char* const RuleTexts[8] = {
    "",
    "Use your indicator before you turn",
    "Park in the marked spot",
    "Wait for the green light",
    "Give way at the zebra crossing",
    "Reverse into the spot",
    "Stop at the line",
    "Slow down for the speed breaker",
};

/// A notice: a rounded banner with a line of bold text, hidden until shown.
GameObject& notice(GameObject& parent, const char* name, const UiLayout& layout, const std::string& text,
                   UiColor colour) {
    // The banner does not take touches, so it never blocks a control that lies under it while it
    // shows.
    Panel& panel = makePanel(parent, name, layout, colour);
    panel.raycastTarget = false;
    hudLabel(panel.gameObject(), "Text", UiLayout::fill(24, 8, 24, 8), text, metrics::labelFont);
    panel.gameObject().setActive(false);
    return panel.gameObject();
}

/// A text over a shared frame (the rule and touch notices), hidden until shown.
GameObject& overlayText(GameObject& parent, const char* name, const UiLayout& layout, const std::string& text) {
    // The text has no background of its own: the shared frame has to be shown with it, and hiding
    // the text leaves the frame up.
    Text& t = hudLabel(parent, name, layout, text, metrics::labelFont);
    t.gameObject().setActive(false);
    return t.gameObject();
}

// The handler is given as a string, so the compiler cannot catch a misspelling. Odd spellings such
// as "PasuedBtn" have to stay as they are unless the controller's name changes with them.
void bind(Scene& scene, Button& button, ParkingController& gm, const char* method) {
    button.onClick.add(scene, gm, method);
}

/// The copy that keeps the last notice of a place on screen a little longer, built
/// before the place's own notices so that they draw over it while they show.
int heldPlace(NoticeLog& log, GameObject& hud, const char* name, const UiLayout& box, float textMargin, bool border) {
    // The colour here and the empty text below are only starting values: NoticeLog puts in those
    // of the held notice whenever it shows the copy.
    Panel& frame = makePanel(hud, name, box, palette::secondary);
    frame.raycastTarget = false;
    if (border) {
        frame.borderWidth = 4;
        frame.borderColor = palette::primary;
    }
    Text& text =
        hudLabel(frame.gameObject(), "Text", UiLayout::fill(textMargin, 8, textMargin, 8), "", metrics::labelFont);
    // Also hides the copy. The index returned is what the notices of this place must pass to
    // watch.
    return log.addPlace(frame.gameObject(), frame, text);
}

/// The desktop key that clicks a button (DrivingKeyShortcuts), in its top-right corner.
void keyCap(Button& button, const char* key) { makeKeyCap(button.gameObject(), key); }

}  // namespace

// Asks about the lamps of the car picked in the store under keys::Cars, so the mark on screen
// follows the lamp on that car and not a timer of its own. Without a controller nothing blinks.
bool chosenCarLampBlinking(Side side) {
    const ParkingController* gm = ParkingController::instance.get();
    if (!gm) return false;
    return indicatorLampBlinking(side == Side::Left ? gm->leftLamps : gm->rightLamps, gm->store().getInt(keys::Cars),
                                 side, DrivingScene::Parking);
}

// Meant to run once on a controller whose notice lists are still empty, because it appends to them
// and then counts on the positions. The controller's chaseCameraRig must be set before the call,
// as it is dereferenced for the camera button.
ParkingUiParts buildParkingPanels(Scene& scene, ParkingController& gm, GameObject& drvCanvas) {
    ParkingUiParts parts;
    GameObject& hud = makeCanvas(scene, "HudCanvas", 0);
    NoticeLog& log = hud.addComponent<NoticeLog>();
    parts.notices = &log;

    // Touch icons, top left: one goes at each counted touch.
    for (int i = 0; i < 3; ++i) {
        // Steps of 118 with icons 104 wide leave gaps of 14: the left edges are at 40, 158 and
        // 276.
        UiImage& icon = makeImage(hud, "TouchIcon" + std::to_string(i),
                                  UiLayout::at(anchors::topLeft, {40.0f + 118.0f * i, 36}, {104, 80}), ImageShape::Car,
                                  palette::go);
        icon.raycastTarget = false;
        parts.healthIcons[i] = &icon.gameObject();
    }
    Button& pause =
        makeIconButton(hud, "PauseButton", UiLayout::at(anchors::topRight, {-40, 36}, {112, 112}), ImageShape::Pause);
    bind(scene, pause, gm, "PasuedBtn");
    keyCap(pause, "Esc");

    // The top band, from the top down: rule notices, touch notices with the coin notices at their right, the
    // parking bar, and under it the win or fail notice; none covers another at desktop or phone width.
    const UiLayout ruleBox = UiLayout::at(anchors::top, {0, 36}, {920, 130});
    // The copy, the frame and all seven texts use the same box, so a held notice stays exactly
    // where the original was. The box covers 36 to 166 from the top; the touch notices start at
    // 180.
    const int rulePlace = heldPlace(log, hud, "RuleNoticeHeld", ruleBox, 0, true);
    Panel& ruleFrame = makePanel(hud, "RuleNoticeFrame", ruleBox, palette::secondary.withAlpha(0.94f));
    ruleFrame.raycastTarget = false;
    ruleFrame.borderWidth = 4;
    ruleFrame.borderColor = palette::primary;
    ruleFrame.gameObject().setActive(false);
    // The frame takes index 0, so that rule text i ends up at ruleNotices[i].
    gm.ruleNotices.push_back(&ruleFrame.gameObject());
    for (int i = 1; i < 8; ++i) {
        GameObject& text = overlayText(hud, ("RuleNotice" + std::to_string(i)).c_str(), ruleBox, RuleTexts[i]);
        gm.ruleNotices.push_back(&text);
        // Only the texts are watched, not the frame, or each rule would count as two notices. All
        // seven share one place, so its copy holds whichever came up last.
        log.watch(text, RuleTexts[i], NoticeLog::Kind::Rule, rulePlace, palette::secondary.withAlpha(0.94f));
    }

    // Touch notices, below the rule notices; the failure notice in the middle.
    const UiLayout touchBox = UiLayout::at(anchors::top, {0, 180}, {920, 110});
    const int touchPlace = heldPlace(log, hud, "TouchNoticeHeld", touchBox, 0, false);
    Panel& touchFrame = makePanel(hud, "TouchNoticeFrame", touchBox, rgb(0xE07B20, 0.94f));
    touchFrame.raycastTarget = false;
    touchFrame.gameObject().setActive(false);
    // As with the rules, the frame comes first: the first touch is at index 1, the second at 2 and
    // the failure at 3. The loop below relies on this order.
    gm.barrierNotices.push_back(&touchFrame.gameObject());
    const UiColor touchColour = rgb(0xE07B20, 0.94f);
    const char* const touchTexts[3] = {"You touched it! Two touches left", "Careful! One more touch fails the level",
                                       "Crash! Level failed"};
    gm.barrierNotices.push_back(&overlayText(hud, "FirstTouchNotice", touchBox, touchTexts[0]));
    gm.barrierNotices.push_back(&overlayText(hud, "SecondTouchNotice", touchBox, touchTexts[1]));
    // The failure notice is a banner of its own, lower down at 450 and outside the touch frame,
    // clear of the parking bar that ends at 430.
    gm.barrierNotices.push_back(
        &notice(hud, "FailNotice", UiLayout::at(anchors::top, {0, 450}, {920, 170}), touchTexts[2], palette::fail));
    // For i = 0 and 1 the notice is a touch, held in the touch place; i = 2 is the failure, which
    // is listed but gets no copy.
    for (int i = 0; i < 3; ++i)
        log.watch(*gm.barrierNotices[i + 1], touchTexts[i], i < 2 ? NoticeLog::Kind::Touch : NoticeLog::Kind::Fail,
                  i < 2 ? touchPlace : NoticeLog::Unheld, i < 2 ? touchColour : palette::fail);

    const UiLayout coinBox = UiLayout::at(anchors::topRight, {-40, 180}, {440, 104});
    // Gain and loss share one box and one place, so a later coin notice takes over the copy from
    // an earlier one.
    const int coinPlace = heldPlace(log, hud, "CoinNoticeHeld", coinBox, 24, false);
    parts.coinGain = &notice(hud, "CoinGain", coinBox, "+ Coins: well done!", palette::go);
    parts.coinLoss = &notice(hud, "CoinLoss", coinBox, "- Coins: rule broken", palette::fail);
    // This general wording is what the held copy shows. In the list the log puts the rule in its
    // place when the car has just met one.
    log.watch(*parts.coinGain, "+ Coins: well done!", NoticeLog::Kind::CoinGain, coinPlace, palette::go);
    log.watch(*parts.coinLoss, "- Coins: rule broken", NoticeLog::Kind::CoinLoss, coinPlace, palette::fail);

    parts.minimap = &buildMinimapPanel(hud, parts.guideHint);

    // The parking bar: fills while the car stands in the spot. The car fills it, never a finger:
    // a clear shield over it takes the touches (a slider that refuses them would draw faded).
    const UiLayout barBox = UiLayout::at(anchors::top, {0, 360}, {700, 70});
    // The value runs from 0 to 1, a share of the time to stand still. With no handle and a thick
    // track it reads as a progress bar.
    Slider& bar = makeSlider(hud, "ParkingBar", barBox, 0, 1, 0);
    bar.handleSize = 0;
    bar.trackHeight = 40;
    bar.trackColor = rgb(0x0B1426, 0.85f);
    bar.fillColor = palette::go;
    hudLabel(bar.gameObject(), "Label", UiLayout::at(anchors::top, {0, -46}, {700, 50}), "Hold still: parking...",
             metrics::bodyFont);
    // The label is a child of the bar, so hiding the bar hides both.
    bar.gameObject().setActive(false);
    Panel& shield = makePanel(hud, "ParkingBarShield", barBox, rgb(0x000000, 0.0f));
    shield.shadow = false;
    parts.finishSlider = &bar;

    // Shares its box with the seat belt button below. This one is up at the start and the belt
    // button is hidden, so the two do not cover each other; both have Enter as their key.
    Button& engine = makeButton(hud, "EngineStartButton", UiLayout::at(anchors::bottom, {0, -110}, {560, 150}),
                                "START ENGINE", ButtonStyle::Go);
    bind(scene, engine, gm, "EngineStartFn");
    keyCap(engine, "Enter");
    gm.engineStartButton = &engine.gameObject();
    parts.engineStart = &engine.gameObject();
    Button& belt =
        makeButton(hud, "SeatBeltButton", UiLayout::at(anchors::bottom, {0, -110}, {560, 150}), "FASTEN SEAT BELT");
    bind(scene, belt, gm, "SeatBelts");
    keyCap(belt, "Enter");
    belt.gameObject().setActive(false);
    gm.seatBeltButton = &belt.gameObject();

    // In-car buttons, shown with the driving controls.
    GameObject& inCar = makeUiObject(drvCanvas, "InCarButtons", UiLayout::fill());
    // Makes one half of an on/off pair lying in the same spot. The arrow angle also tells the
    // side: 180 is left and 0 is right, and only being zero or not matters. `on` is true for the
    // button that belongs to a lit indicator, so that one starts hidden.
    auto indicator = [&](const char* name, glm::vec2 anchor, glm::vec2 at, float arrow, bool on,
                         const char* flagHandler, const char* visualHandler) -> GameObject& {
        const bool leftSide = arrow != 0.0f;
        Button& b =
            makeIndicatorButton(inCar, name, UiLayout::at(anchor, at, {190, 130}), leftSide, on, leftSide ? "1" : "2");
        bind(scene, b, gm, flagHandler);
        // The button that switches on calls two controller methods, the one that switches off only
        // one, hence the null.
        if (visualHandler) bind(scene, b, gm, visualHandler);
        b.gameObject().setActive(!on);
        return b.gameObject();
    };
    // The button that switches on goes in first and the one that switches off second, on both
    // sides. Its name ends in "On" for what it does, while it is drawn unlit.
    gm.leftIndicatorButtons.push_back(
        &indicator("LeftIndicatorOn", anchors::left, {40, -90}, 180, false, "LeftIndicator", "IndicatorsLeft"));
    gm.leftIndicatorButtons.push_back(
        &indicator("LeftIndicatorOff", anchors::left, {40, -90}, 180, true, "IndicatorsLeftFalse", nullptr));
    gm.rightIndicatorButtons.push_back(
        &indicator("RightIndicatorOn", anchors::right, {-40, -90}, 0, false, "RightIndicator", "IndicatorsRight"));
    gm.rightIndicatorButtons.push_back(
        &indicator("RightIndicatorOff", anchors::right, {-40, -90}, 0, true, "IndicatorsRightFalse", nullptr));
    auto mark = [&](const char* name, float x, float arrow, Side side) -> GameObject& {
        UiImage& image = makeIndicatorMark(inCar, name, UiLayout::at(anchors::top, {x, 40}, {150, 120}), arrow != 0.0f);
        // The side is captured by value because the mark keeps this function long after the helper
        // has returned.
        image.gameObject().addComponent<BlinkingMark>().lampBlinking = [side] { return chosenCarLampBlinking(side); };
        image.gameObject().setActive(false);
        return image.gameObject();
    };
    gm.leftIndicatorHighlight = &mark("LeftIndicatorMark", -640, 180, Side::Left);
    gm.rightIndicatorHighlight = &mark("RightIndicatorMark", 640, 0, Side::Right);

    auto gear = [&](const char* name, const char* text, float y, const char* handler, const char* key,
                    GameObject*& highlight) -> GameObject& {
        const UiLayout at = UiLayout::at(anchors::bottomRight, {-560, y}, {150, 130});
        // The ring is the button's box grown by 12 on each side: 150 by 130 becomes 174 by 154,
        // and the offset moves by 12 to keep it centred. It is built before the button so that the
        // button draws over it and only the rim shows.
        Panel& ring = makePanel(inCar, (std::string(name) + "Highlight").c_str(),
                                UiLayout::at(anchors::bottomRight, {-548, y + 12}, {174, 154}), palette::primary);
        ring.raycastTarget = false;
        ring.gameObject().setActive(false);
        highlight = &ring.gameObject();
        Button& b = makeButton(inCar, name, at, text, ButtonStyle::Secondary);
        bind(scene, b, gm, handler);
        if (key) keyCap(b, key);
        return b.gameObject();
    };
    GameObject* dMark = nullptr;
    GameObject* rMark = nullptr;
    // The button for drive sits at -48 and the one for reverse at -200. That is 152 apart for a
    // height of 130, which leaves a gap of 22.
    parts.gearDrive = &gear("DriveButton", "D", -48, "DHighLight", "R", dMark);
    // The R key clicks reverse, and in reverse drive: the cap shows on the button it clicks now.
    parts.gearReverse = &gear("ReverseButton", "R", -200, "RHightLight", "R", rMark);
    gm.driveHighlight = dMark;
    gm.reverseHighlight = rMark;

    // The two scheme buttons lie in the same box, and only this one is up at first. Showing both
    // at once would leave one covered.
    Button& arrows = makeButton(inCar, "ArrowsSchemeButton", UiLayout::at(anchors::topLeft, {40, 150}, {260, 96}),
                                "Arrows", ButtonStyle::Secondary);
    bind(scene, arrows, gm, "ArrowsControl");
    gm.arrowSchemeButton = &arrows.gameObject();
    Button& wheel = makeButton(inCar, "WheelSchemeButton", UiLayout::at(anchors::topLeft, {40, 150}, {260, 96}),
                               "Wheel", ButtonStyle::Secondary);
    bind(scene, wheel, gm, "SteeringControl");
    wheel.gameObject().setActive(false);
    gm.wheelSchemeButton = &wheel.gameObject();
    makeCameraViewButton(scene, inCar, UiLayout::at(anchors::topLeft, {40, 260}, {260, 96}), *gm.chaseCameraRig);
    makeFirstDriveHint(drvCanvas, 0, "1 / 2 indicators     R reverse\nC camera view     Esc pause");

    // Panels, above everything.
    GameObject& panels = makeCanvas(scene, "PanelCanvas", 20);
    // Uses the same box as the failure notice, but on the upper canvas.
    Panel& winNotice =
        makePanel(panels, "WinNotification", UiLayout::at(anchors::top, {0, 450}, {920, 170}), palette::go);
    winNotice.raycastTarget = false;
    hudLabel(winNotice.gameObject(), "Text", UiLayout::fill(20), "Parked! Well done", metrics::titleFont);
    winNotice.gameObject().setActive(false);
    gm.winNotice = &winNotice.gameObject();

    const LevelPanels level = buildLevelPanels(
        scene, panels, gm,
        {.winHeight = 860,
         .payRows =
             [&](GameObject& card) {
                 // The value texts go to the controller; the figures given here are what they read
                 // until something writes to them.
                 gm.rulesRewardText = &payRow(card, "RulesRow", 150, "Rules followed", "300");
                 gm.levelPayText = &payRow(card, "LevelRow", 225, "Level reward", "200");
                 // The name "NoCollisionRow" is looked up again just below, and the result is used
                 // without a check, so the two strings must be changed together.
                 gm.noCollisionRewardText = &payRow(card, "NoCollisionRow", 300, "No collisions", "200");
                 // The row's caption counts the touches: its pay still comes with one.
                 panels.addComponent<TouchesCaption>().caption = card.findChild("NoCollisionRow")->getComponent<Text>();
             },
         .balanceY = 400,
         .nextY = 510,
         .doubleReward = UiLayout::at(anchors::top, {0, 665}, {400, 110}),
         .winRetry = UiLayout::at(anchors::topLeft, {40, 665}, {235, 110}),
         .winHome = UiLayout::at(anchors::topRight, {-40, 665}, {235, 110}),
         .failReasonY = 120,
         .failCaptionY = 185,
         .failBalanceY = 238,
         .failRetryY = 330,
         .failHomeY = 490,
         .loadingTip = "Tip: slow down before a speed breaker, and stop on the line at a red light.",
         .pauseHeight = 1000,
         .pauseRows =
             [&](GameObject& card) {
                 // The level's notices so far, newest first, under the buttons.
                 GameObject& list = makeUiObject(card, "NoticeList", UiLayout::at(anchors::top, {0, 615}, {900, 350}));
                 // Built before the title and the rows so that it lies behind them.
                 Panel& back = makePanel(list, "Back", UiLayout::fill(), rgb(0x0B1426, 0.55f));
                 back.raycastTarget = false;
                 back.shadow = false;
                 Text& title = hudLabel(list, "Title", UiLayout::at(anchors::top, {0, 8}, {860, 50}), "Notices",
                                        metrics::bodyFont);
                 title.color = palette::coin;
                 // The rows start at 64 and go down in steps of 55, so the fifth is at 284 and
                 // ends at 336, inside the list's 350. More rows would need a taller list and a
                 // higher pause card, since the list already ends at 965 of 1000.
                 for (int i = 0; i < 5; ++i) {
                     // Only the top row is bold and keeps the full text colour, as it is the one
                     // that gets the newest notice.
                     Text& row = hudLabel(list, ("Row" + std::to_string(i)).c_str(),
                                          UiLayout::at(anchors::top, {0, 64.0f + 55.0f * i}, {860, 52}), "",
                                          metrics::smallFont, i == 0);
                     row.align = TextAlign::Left;
                     // Without wrapping, a long notice stays on its own line and does not run into
                     // the row below.
                     row.wrap = false;
                     if (i > 0) row.color = palette::textMuted;
                     // Added from the top down, because the log fills the rows by index with the
                     // newest first. They must be in before the log's Start, which does the first
                     // fill.
                     log.rows.push_back(&row);
                 }
             }});
    // The shared builder knows nothing of these controller fields, so its parts are handed over
    // one by one.
    gm.pausePanel = &level.pause;
    gm.winPanel = &level.win;
    gm.nextButton = &level.nextButton;
    gm.finalButton = &level.finalButton;
    gm.doubleRewardButton = &level.doubleRewardButton;
    gm.balanceText = &level.balance;
    gm.failPanel = &level.fail;
    gm.failBalanceText = &level.failBalance;
    gm.failReasonText = &level.failReason;
    gm.loadingPanel = &level.loading;
    return parts;
}

}  // namespace blinker
