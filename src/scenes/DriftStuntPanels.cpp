/*
 * Builds the drift and stunt scene's interface as a stack of canvases, whose numbers set what
 * covers what: HUD 0, timer 5, opening fades 10, skip area 11, back-to-track 12, panels 20. Data
 * leaves in two ways: widgets the controller shows, hides or writes go into its fields, and those
 * the judges and key shortcuts need come back in the returned parts. Clicks travel the other way,
 * through handlers bound to the controller or BackToTrack by name. Widgets that wait for a moment
 * in play are built inactive. The main build needs the controller's chase camera rig already set,
 * and has to run before the back-to-track build, which looks for the in-car button group.
 */
#include "scenes/DriftStuntPanels.h"

#include <string>

#include "drift_stunt/BackToTrack.h"
#include "drift_stunt/DriftCountdown.h"
#include "drift_stunt/DriftStuntController.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiLayout.h"
#include "scenes/CinemaBar.h"
#include "scenes/InCarButtons.h"
#include "scenes/LevelPanels.h"
#include "scenes/OpeningSkip.h"
#include "scenes/PanelKit.h"
#include "scenes/ScreenFade.h"
#include "state/StoreKeys.h"

namespace blinker {

namespace {

// Makes a button whose click calls the controller's handler of that name. The name is a plain
// string, so renaming a handler means changing it here too. Returning the button lets callers add
// a key cap or a second handler.
Button& button(Scene& scene, DriftStuntController& gp, GameObject& parent, const char* name, const UiLayout& layout,
               const char* text, ButtonStyle style, const char* handler) {
    Button& b = makeButton(parent, name, layout, text, style);
    b.onClick.add(scene, gp, handler);
    return b;
}

/// A full-screen black panel that fades by itself each time it is shown.
GameObject& fade(GameObject& parent, const char* name, float from, float to, float seconds) {
    // The panel's own alpha starts at `from`, so it already matches the fade's first moment: clear
    // for a fade to black (0 to 1), solid for a fade from black (1 to 0).
    Panel& black = makePanel(parent, name, UiLayout::fill(), rgb(0x000000, from));
    black.cornerRadius = 0;
    black.shadow = false;
    // A full-screen panel that took touches would block the controls under it while it fades, and
    // after it too if it stayed active.
    black.raycastTarget = false;
    ScreenFade& f = black.gameObject().addComponent<ScreenFade>();
    f.panel = &black;
    f.from = from;
    f.to = to;
    f.seconds = seconds;
    // Hidden last, once the fade has its panel, range and duration, so that the first showing
    // finds it fully set up.
    black.gameObject().setActive(false);
    return black.gameObject();
}

/// A wide-screen bar at the top or bottom, with the Animator the opening enables.
GameObject& cinemaBar(GameObject& parent, const char* name, bool top) {
    Panel& bar = makePanel(parent, name, top ? UiLayout::topBand(140) : UiLayout::bottomBand(140), rgb(0x000000));
    bar.cornerRadius = 0;
    bar.shadow = false;
    bar.raycastTarget = false;
    Animator& animator = bar.gameObject().addComponent<Animator>();
    animator.setEnabled(false);
    CinemaBar& slide = bar.gameObject().addComponent<CinemaBar>();
    slide.animator = &animator;
    // Offsets grow downwards, so the top bar travels by -160 and the bottom one by +160. That is
    // 20 more than the bar's height of 140, enough to clear the screen's edge.
    slide.travel = top ? -160.0f : 160.0f;
    return bar.gameObject();
}

// Builds the countdown on a canvas of its own and hands that canvas to the controller as one
// object to show or hide. The DriftCountdown component sits on the canvas itself and gets its
// text, backgrounds, sound and times-up panel here.
void buildTimer(Scene& scene, DriftStuntController& gp, GameObject& hud) {
    GameObject& canvas = makeCanvas(scene, "TimerCanvas", 5);
    Panel& bg = makePanel(canvas, "TimerBg", UiLayout::at(anchors::top, {0, 30}, {470, 120}), palette::panel);
    bg.borderWidth = 4;
    bg.borderColor = palette::primary;
    bg.raycastTarget = false;
    Panel& warning = makePanel(bg.gameObject(), "WarningRedBg", UiLayout::fill(), palette::fail.withAlpha(0.95f));
    warning.raycastTarget = false;
    // The red background fills the normal one and starts hidden; the countdown holds both, so it
    // can swap between them.
    warning.gameObject().setActive(false);
    Text& text = hudLabel(bg.gameObject(), "TimerText", UiLayout::fill(10), timerDisplay(90), metrics::titleFont);
    DriftCountdown& timer = canvas.addComponent<DriftCountdown>();
    timer.timerText = &text;
    timer.timerBackground = &bg.gameObject();
    timer.warningBackground = &warning.gameObject();
    GameObject& beep = scene.create("SoundBeep", &canvas);
    AudioSource& source = beep.addComponent<AudioSource>();
    source.setClip("beep");
    // The clip loops, so once started it goes on beeping until something stops the source or hides
    // its object. The countdown therefore gets both: the source as beepSound and the object as
    // lastBeepSound.
    source.setLoop(true);
    timer.beepSound = &source;
    timer.lastBeepSound = &beep;

    Panel& timesUp =
        makePanel(hud, "TimesUPPanel", UiLayout::at(anchors::center, {0, -80}, {1000, 200}), palette::fail);
    // This notice hangs under the HUD canvas, not the timer's, so hiding the timer canvas does not
    // hide it as well.
    timesUp.raycastTarget = false;
    hudLabel(timesUp.gameObject(), "Text", UiLayout::fill(20), "TIME'S UP!", metrics::titleFont);
    timesUp.gameObject().setActive(false);
    timer.timesUpPanel = &timesUp.gameObject();
    canvas.setActive(false);
    gp.countdownPanel = &canvas;
}

}  // namespace

// Call after buildDriftStuntPanels, which creates "InCarButtons". Without that group the button
// lands directly on the driving canvas: it still works, but is no longer part of the in-car group.
GameObject& buildBackToTrackUi(Scene& scene, BackToTrack& back, GameObject& drvCanvas) {
    GameObject* inCar = drvCanvas.findChild("InCarButtons");
    Button& button =
        makeButton(inCar ? *inCar : drvCanvas, "BackToTrackButton",
                   UiLayout::at(anchors::topRight, {-170, 36}, {420, 112}), "BACK TO TRACK", ButtonStyle::Secondary);
    // This click goes to the BackToTrack component, unlike the other buttons here, which call the
    // controller.
    button.onClick.add(scene, back, "ReturnToTrack");
    // The desktop key that clicks it, in its top-right corner, as on parking's buttons.
    Text& key = makeText(button.gameObject(), "Key", UiLayout::fill(10, 6, 14, 6), "R", metrics::smallFont, true);
    key.align = TextAlign::Right;
    key.verticalAlign = TextVerticalAlign::Top;
    key.color = palette::white.withAlpha(0.75f);

    // Over the HUD, under the panels.
    GameObject& canvas = makeCanvas(scene, "BackToTrackCanvas", 12);
    // Narrow enough to keep clear of the minimap at the right.
    Panel& notice =
        makePanel(canvas, "OffTrackNotice", UiLayout::at(anchors::top, {0, 410}, {900, 84}), rgb(0xE07B20, 0.94f));
    notice.raycastTarget = false;
    back.noticeText = &hudLabel(notice.gameObject(), "Text", UiLayout::fill(24, 8, 24, 8), "", metrics::labelFont);
    notice.gameObject().setActive(false);
    back.notice = &notice.gameObject();
    // "In" and "Out" refer to the black, not the picture: TrackFadeIn covers the screen in 0.25
    // seconds and TrackFadeOut clears it in 0.6.
    back.fadeToBlack = &fade(canvas, "TrackFadeIn", 0.0f, 1.0f, 0.25f);
    back.fadeFromBlack = &fade(canvas, "TrackFadeOut", 1.0f, 0.0f, 0.6f);
    return button.gameObject();
}

// Creates the widgets canvas by canvas and wires each as it goes. `gp` must already have its store
// and chase camera rig, since both are used during the build.
DriftStuntUiParts buildDriftStuntPanels(Scene& scene, DriftStuntController& gp, GameObject& drvCanvas) {
    DriftStuntUiParts parts;
    GameObject& hud = makeCanvas(scene, "HudCanvas", 0);
    // The pause button, score and hint wait for the driving camera and the end of the
    // opening's overlays (the scene shows the group with them).
    GameObject& hudGroup = makeUiObject(hud, "HudGroup", UiLayout::fill());
    hudGroup.setActive(false);
    parts.hudGroup = &hudGroup;
    Button& pause = makeIconButton(hudGroup, "PauseButton", UiLayout::at(anchors::topRight, {-40, 36}, {112, 112}),
                                   ImageShape::Pause);
    // The string has to match the controller's handler name letter for letter, this spelling
    // included.
    pause.onClick.add(scene, gp, "PasuedBtn");
    makeKeyCap(pause.gameObject(), "Esc");
    parts.pauseButton = &pause.gameObject();
    // Drift points of the level, top left; it shows 0 until the first drift.
    Panel& score =
        makePanel(hudGroup, "DriftScorePanel", UiLayout::at(anchors::topLeft, {40, 36}, {420, 112}), palette::panel);
    score.raycastTarget = false;
    hudLabel(score.gameObject(), "Caption", UiLayout::at(anchors::topLeft, {24, 8}, {370, 40}), "DRIFT POINTS",
             metrics::bodyFont * 0.8f)
        .align = TextAlign::Left;
    Text& total = hudLabel(score.gameObject(), "TotaldriftScore", UiLayout::at(anchors::topLeft, {24, 44}, {370, 60}),
                           "0", metrics::headingFont);
    total.align = TextAlign::Left;
    total.color = palette::coin;
    parts.totalDrift = &total;
    // The score panel shares this list with the win card's drift row, added further down, so the
    // controller can switch the drift-only displays as one group.
    gp.driftRewardTexts.push_back(&score.gameObject());

    // The streak: its count, its rating label and, from step 100, the bonus.
    GameObject& streak = makeUiObject(hud, "DriftScoregameobject", UiLayout::at(anchors::top, {0, 215}, {900, 260}));
    // Heights down the top centre: timer 30 to 150, hint 160 to 210, this count 215 to 315, rating
    // 315 to 395, off-track notice from 410. Making one taller pushes it into the next.
    Text& count = hudLabel(streak, "DriftScoretext", UiLayout::at(anchors::top, {0, 0}, {440, 100}), "0",
                           metrics::titleFont * 1.2f);
    count.color = palette::white;
    const char* ratings[3] = {"DRIFT!", "GREAT DRIFT!", "INSANE DRIFT!!"};
    const UiColor ratingColours[3] = {palette::white, palette::primary, rgb(0xFF6A3D)};
    // The three labels lie on the same spot, so no more than one should show at a time. Their
    // order in ratingLabels is the rating's index, from mildest to strongest.
    for (int i = 0; i < 3; ++i) {
        Text& rating = hudLabel(streak, ("DriftText" + std::to_string(i)).c_str(),
                                UiLayout::at(anchors::top, {0, 100}, {900, 80}), ratings[i], metrics::headingFont);
        rating.color = ratingColours[i];
        rating.gameObject().setActive(false);
        parts.ratingLabels.push_back(&rating.gameObject());
    }
    streak.setActive(false);
    parts.streak = &count;
    parts.streakDisplay = &streak;
    // The controller and the judges hold the same streak object, so either can hide it.
    gp.driftScorePanel = &streak;

    // Beside the streak's count, clear of the car and of the rating label under the count.
    Panel& bonus = makePanel(hud, "Bonusgameobject", UiLayout::at(anchors::top, {450, 222}, {400, 84}), palette::go);
    // Centred 450 to the right and 400 wide, the panel begins at x 250, which leaves 30 clear of
    // the count, whose right edge is at 220.
    bonus.raycastTarget = false;
    Text& bonusText = hudLabel(bonus.gameObject(), "BonusText", UiLayout::fill(10), "0", metrics::labelFont);
    bonus.gameObject().addComponent<Animator>();
    bonus.gameObject().setActive(false);
    parts.bonus = &bonusText;
    parts.bonusDisplay = &bonus.gameObject();
    // "BONUS +n": the number is the streak's own text; the caption sits beside it.
    hudLabel(bonus.gameObject(), "Caption", UiLayout::at(anchors::left, {20, 0}, {150, 70}), "BONUS", metrics::bodyFont)
        .align = TextAlign::Left;

    buildTimer(scene, gp, hud);

    Button& engine = button(scene, gp, hud, "EngineStartButton", UiLayout::at(anchors::bottom, {0, -110}, {560, 150}),
                            "START ENGINE", ButtonStyle::Go, "Enginestart");
    // A second handler on the same click: button() has already bound "Enginestart", and
    // "EngineStarts" is a different name. Both run.
    engine.onClick.add(scene, gp, "EngineStarts");
    makeKeyCap(engine.gameObject(), "Enter");
    engine.gameObject().setActive(false);
    gp.engineStartButton = &engine.gameObject();
    // Has the same place, size and Enter key as the start button, so the two must take turns: show
    // this one only once the other is hidden.
    Button& belt = button(scene, gp, hud, "SeatBeltButton", UiLayout::at(anchors::bottom, {0, -110}, {560, 150}),
                          "FASTEN SEAT BELT", ButtonStyle::Primary, "Seatbelt");
    makeKeyCap(belt.gameObject(), "Enter");
    belt.gameObject().setActive(false);
    gp.seatBeltButton = &belt.gameObject();
    // Sits in the same corner slot as the back-to-track button and shares its R key, so only one
    // of them should be visible in a level.
    Button& back = button(scene, gp, hud, "ReagainButton", UiLayout::at(anchors::topRight, {-170, 36}, {380, 112}),
                          "CHECKPOINT", ButtonStyle::Secondary, "Reagain");
    makeKeyCap(back.gameObject(), "R");
    back.gameObject().setActive(false);
    gp.checkpointReturnButton = &back.gameObject();
    // The level's hint under the timer, hidden at the finish.
    const bool drift = gp.store().getInt(keys::Modes) == 1;
    Text& hint = hudLabel(hudGroup, "Beep", UiLayout::at(anchors::top, {0, 160}, {1400, 50}),
                          drift ? "Follow the yellow arrows, drift for points - lost? R: back to the track"
                                : "Hit the boost, take the jump",
                          metrics::bodyFont);
    hint.raycastTarget = false;
    // Despite its name, this field holds the hint text; the timer's beep is kept in
    // DriftCountdown.
    gp.beep = &hint.gameObject();

    // In-car buttons, shown with the driving controls.
    GameObject& inCar = makeUiObject(drvCanvas, "InCarButtons", UiLayout::fill());
    auto indicator = [&](const char* name, glm::vec2 anchor, glm::vec2 at, float arrow, bool on,
                         const char* handler) -> GameObject& {
        // The angle serves only as a side flag: 180 gives left and key 1, 0 gives right and key 2.
        const bool leftSide = arrow != 0.0f;
        Button& b =
            makeIndicatorButton(inCar, name, UiLayout::at(anchor, at, {190, 130}), leftSide, on, leftSide ? "1" : "2");
        b.onClick.add(scene, gp, handler);
        // `on` is the lamp state the button stands for. LeftIndicatorOn passes false, so it shows
        // at the start and its click switches the indicator on; LeftIndicatorOff passes true and
        // waits hidden in the same place.
        b.gameObject().setActive(!on);
        return b.gameObject();
    };
    // Order matters in these lists: the scene's key shortcuts take index 0 as the button that
    // switches on and index 1 as the one that switches off.
    gp.leftIndicatorButtons.push_back(
        &indicator("LeftIndicatorOn", anchors::left, {40, -90}, 180, false, "IndicatorsLeft"));
    gp.leftIndicatorButtons.push_back(
        &indicator("LeftIndicatorOff", anchors::left, {40, -90}, 180, true, "IndicatorsLeftFalse"));
    gp.rightIndicatorButtons.push_back(
        &indicator("RightIndicatorOn", anchors::right, {-40, -90}, 0, false, "IndicatorsRight"));
    gp.rightIndicatorButtons.push_back(
        &indicator("RightIndicatorOff", anchors::right, {-40, -90}, 0, true, "IndicatorsRightFalse"));
    auto mark = [&](const char* name, float x, float arrow) -> GameObject& {
        UiImage& image = makeIndicatorMark(inCar, name, UiLayout::at(anchors::top, {x, 40}, {150, 120}), arrow != 0.0f);
        image.gameObject().setActive(false);
        return image.gameObject();
    };
    gp.leftPopup = &mark("LeftIndicatorMark", -640, 180);
    gp.rightPopup = &mark("RightIndicatorMark", 640, 0);
    Button& arrows =
        button(scene, gp, inCar, "ArrowsSchemeButton", UiLayout::at(anchors::topLeft, {40, 170}, {260, 96}), "Arrows",
               ButtonStyle::Secondary, "ArrowsControl");
    gp.arrowSchemeButton = &arrows.gameObject();
    Button& wheel = button(scene, gp, inCar, "WheelSchemeButton", UiLayout::at(anchors::topLeft, {40, 170}, {260, 96}),
                           "Wheel", ButtonStyle::Secondary, "SteeringControl");
    // The two scheme buttons share one spot, so just the "Arrows" one shows at first.
    wheel.gameObject().setActive(false);
    gp.wheelSchemeButton = &wheel.gameObject();
    // Dereferences the chase camera rig, so the driving rig has to be built before these panels.
    makeCameraViewButton(scene, inCar, UiLayout::at(anchors::topLeft, {40, 280}, {260, 96}), *gp.chaseCameraRig);
    // R does a different job in each mode, so the text changes with it: back to the track in
    // drift, back to the checkpoint in stunt.
    makeFirstDriveHint(drvCanvas, drift ? 1 : 2,
                       drift ? "1 / 2 indicators     R back to track\nC camera view     Esc pause"
                             : "1 / 2 indicators     R checkpoint\nC camera view     Esc pause");

    // The opening's overlays: wide-screen bars that slide away, and the fades between shots.
    GameObject& fades = makeCanvas(scene, "FadeGameobject", 10);
    gp.fadeUp = &cinemaBar(fades, "FadeUp", true);
    gp.fadeDown = &cinemaBar(fades, "FadeDown", false);
    gp.fadeIn = &fade(fades, "FadeIn", 0.0f, 1.0f, 0.9f);
    gp.fadeOut = &fade(fades, "FadeOut", 1.0f, 0.0f, 0.9f);
    // The scene keeps the HUD group hidden while this canvas is active, so the canvas must be
    // switched off after the opening for the score and pause button to appear.
    gp.openingFade = &fades;

    // Over the opening: a tap anywhere or a key skips it (the controller shows the area while it plays).
    GameObject& skipCanvas = makeCanvas(scene, "OpeningSkip", 11);
    DragArea& skipArea = makeDragArea(skipCanvas, "SkipArea", UiLayout::fill());
    skipArea.onBeginDrag.add(scene, gp, "SkipOpening");
    skipArea.gameObject().addComponent<OpeningSkip>().skip.add(scene, gp, "SkipOpening");
    Text& skipHint = hudLabel(skipCanvas, "SkipHint", UiLayout::at(anchors::bottomRight, {-50, -50}, {760, 60}),
                              "Tap or press Enter to skip", metrics::bodyFont, false);
    skipHint.align = TextAlign::Right;
    // The skip area fills the screen above the HUD and would take touches meant for the buttons
    // below, so the whole canvas stays off outside the opening.
    skipCanvas.setActive(false);
    gp.openingSkip = &skipCanvas;

    // Panels, above everything.
    GameObject& panels = makeCanvas(scene, "PanelCanvas", 20);
    // A stunt level hides the drift row: the other rows move up into its place.
    const float rowsUp = gp.store().getInt(keys::Modes) == 1 ? 0.0f : 50.0f;
    // The payRows callback captures locals such as rowsUp by reference, so it is valid only until
    // this function returns and must not be kept for later.
    const LevelPanels level =
        buildLevelPanels(scene, panels, gp,
                         {.winHeight = 780,
                          .payRows =
                              [&](GameObject& card) {
                                  Text& driftRow = payRow(card, "DriftRow", 150, "Drift points", "0");
                                  gp.driftScoreText = &driftRow;
                                  // The value text and the object named "DriftRow" both join the
                                  // list, so the figure and its row are switched together.
                                  gp.driftRewardTexts.push_back(&driftRow.gameObject());
                                  gp.driftRewardTexts.push_back(card.findChild("DriftRow"));
                                  gp.levelRewardText = &payRow(card, "LevelRow", 225 - rowsUp, "Level reward", "500");
                              },
                          .balanceY = 325 - rowsUp,
                          .nextY = 440,
                          .doubleReward = UiLayout::at(anchors::top, {0, 600}, {440, 110}),
                          .winRetry = UiLayout::at(anchors::top, {-350, 600}, {200, 110}),
                          .winHome = UiLayout::at(anchors::top, {350, 600}, {200, 110}),
                          .failReasonY = 120,
                          .failCaptionY = 190,
                          .failBalanceY = 240,
                          .failRetryY = 345,
                          .failHomeY = 500,
                          .loadingTip = "Tip: counter-steer and hold the throttle to keep a drift going."});
    // Returned rather than stored in `gp`, because the scene passes it to the key shortcuts along
    // with the pause button.
    parts.resumeButton = &level.resumeButton;
    gp.pausePanel = &level.pause;
    gp.winPanel = &level.win;
    gp.nextButton = &level.nextButton;
    gp.finalButton = &level.finalButton;
    gp.doubleRewardButton = &level.doubleRewardButton;
    gp.balanceText = &level.balance;
    gp.failPanel = &level.fail;
    gp.failBalanceText = &level.failBalance;
    gp.failReasonText = &level.failReason;
    gp.loadingPanel = &level.loading;
    return parts;
}

}  // namespace blinker
