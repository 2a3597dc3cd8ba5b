/*
 * Builds the pause, win and fail cards and the loading panel on one canvas, and ties their buttons
 * to one controller by handler name. Heights, row positions and some rows come from the caller's
 * look, so one builder serves levels with different pay rows. The builder fills in starting texts
 * and hands back the panels, buttons and labels that change during play. The look's row callbacks
 * run while their card is being built, after its title and before the rows and buttons that
 * follow.
 */
#include "scenes/LevelPanels.h"

#include "ads/ResultBannerHook.h"
#include "ads/TopBannerSwap.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiBuild.h"
#include "scenes/LoadingPanel.h"
#include "scenes/PanelKit.h"
#include "scenes/WinPanelNotes.h"

namespace blinker {

namespace {

// Fixed, while the pause and win heights come from the look: the look's fail positions, down to
// `failHomeY`, have to fit within it.
constexpr float FailCardHeight = 660;

// `handler` is plain text, so the compiler does not check it: a handler renamed in the controller
// must be renamed in the calls below too.
Button& button(Scene& scene, Component& controller, GameObject& card, const char* name, const UiLayout& layout,
               const char* text, ButtonStyle style, const char* handler) {
    Button& b = makeButton(card, name, layout, text, style);
    b.onClick.add(scene, controller, handler);
    return b;
}

}  // namespace

LevelPanels buildLevelPanels(Scene& scene, GameObject& canvas, Component& controller, const LevelPanelsLook& look) {
    // `modalCard` gives back the inner card. Its parent is the whole panel, which is what the
    // hooks and the returned struct use further down.
    GameObject& pauseCard = modalCard(canvas, "PausePanel", look.pauseHeight, "Paused", palette::white);
    Button& resume = button(scene, controller, pauseCard, "Resume", UiLayout::at(anchors::top, {0, 170}, {520, 120}),
                            "RESUME", ButtonStyle::Go, "ResumeBtn");
    button(scene, controller, pauseCard, "Retry", UiLayout::at(anchors::top, {0, 320}, {520, 120}), "RETRY",
           ButtonStyle::Secondary, "RetryLevel");
    button(scene, controller, pauseCard, "Home", UiLayout::at(anchors::top, {0, 470}, {520, 120}), "HOME",
           ButtonStyle::Secondary, "HomeFn");
    // Optional, unlike `payRows` on the win card, which is called without a check and so must be
    // set.
    if (look.pauseRows) look.pauseRows(pauseCard);
    focusKeys(pauseCard, "Resume", controller, "ResumeBtn");

    GameObject& winCard = modalCard(canvas, "WinPanel", look.winHeight, "Level complete!", palette::coin);
    look.payRows(winCard);
    // The row is looked up again by this name just below and the result is used unchecked, so both
    // names must stay the same. Narrowed to 280 about x = -310 it ends at -170, and the paid
    // label, 300 wide about -10, starts at -160.
    Text& balance = payRow(winCard, "TotalRow", look.balanceY, "Coins", "0");
    // What the level paid, beside the balance it went into; the short caption gives it room.
    winCard.findChild("TotalRow")
        ->getComponent<UiRect>()
        ->set(UiLayout::at(anchors::top, {-310, look.balanceY}, {280, 64}));
    Text& paid = hudLabel(winCard, "TotalPaid", UiLayout::at(anchors::top, {-10, look.balanceY}, {300, 64}), "",
                          metrics::bodyFont);
    paid.align = TextAlign::Right;
    paid.color = palette::go;
    // Lets code that has the canvas reach the label, which is not in the returned struct.
    canvas.addComponent<LevelPaidLabel>().label = &paid;
    Button& next = button(scene, controller, winCard, "Next", UiLayout::at(anchors::top, {0, look.nextY}, {560, 130}),
                          "NEXT LEVEL", ButtonStyle::Go, "NextLevel");
    // Shares the slot of "Next", so one of the two must be hidden at a time. It starts hidden, and
    // both are returned for the caller to swap.
    Button& last = button(scene, controller, winCard, "Finish", UiLayout::at(anchors::top, {0, look.nextY}, {560, 130}),
                          "BACK TO MENU", ButtonStyle::Go, "NextFinalbtn");
    last.gameObject().setActive(false);
    Button& twice = button(scene, controller, winCard, "DoubleReward", look.doubleReward, "x2 COINS (VIDEO)",
                           ButtonStyle::Primary, "DoubleReward");
    button(scene, controller, winCard, "Retry", look.winRetry, "RETRY", ButtonStyle::Secondary, "RetryLevel");
    button(scene, controller, winCard, "Home", look.winHome, "HOME", ButtonStyle::Secondary, "HomeFn");
    focusKeys(winCard, "Next", controller, "HomeFn");

    GameObject& failCard = modalCard(canvas, "FailPanel", FailCardHeight, "Level failed", palette::fail);
    Text& failReason = hudLabel(failCard, "Reason", UiLayout::at(anchors::top, {0, look.failReasonY}, {900, 60}), "",
                                metrics::headingFont);
    // The caption over the balance, each centred across the card: a long balance never runs into the word.
    hudLabel(failCard, "CoinsCaption", UiLayout::at(anchors::top, {0, look.failCaptionY}, {900, 50}), "Your coins",
             metrics::bodyFont, false);
    Text& failBalance = hudLabel(failCard, "Coins", UiLayout::at(anchors::top, {0, look.failBalanceY}, {900, 70}), "0",
                                 metrics::headingFont);
    failBalance.color = palette::coin;
    button(scene, controller, failCard, "Retry", UiLayout::at(anchors::top, {0, look.failRetryY}, {520, 130}), "RETRY",
           ButtonStyle::Go, "RetryLevel");
    button(scene, controller, failCard, "Home", UiLayout::at(anchors::top, {0, look.failHomeY}, {520, 120}), "HOME",
           ButtonStyle::Secondary, "HomeFn");
    focusKeys(failCard, "Retry", controller, "HomeFn");

    // The advert hooks: the pause panel swaps the top banner (and asks for an interstitial), the win
    // and fail panels the bottom one.
    pauseCard.parent()->addComponent<GameplayBannerSwap>();
    // On the panel, not the card, so the hook sits on the same object the caller receives as
    // `win`.
    winCard.parent()->addComponent<ResultBannerHook>();
    failCard.parent()->addComponent<ResultBannerHook>();

    // The loading panel is built here, as the last field, so it joins the canvas after the three
    // cards.
    return {.pause = *pauseCard.parent(),
            .resumeButton = resume.gameObject(),
            .win = *winCard.parent(),
            .nextButton = next.gameObject(),
            .finalButton = last.gameObject(),
            .doubleRewardButton = twice.gameObject(),
            .balance = balance,
            .fail = *failCard.parent(),
            .failReason = failReason,
            .failBalance = failBalance,
            .loading = buildLoadingPanel(canvas, look.loadingTip)};
}

}  // namespace blinker
