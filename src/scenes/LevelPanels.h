// The pause, win, fail and loading panels of both driving scenes, on the
// scene's top canvas and bound by name to the level controller's handlers
// ("ResumeBtn", "RetryLevel", "HomeFn", "NextLevel", "NextFinalbtn",
// "DoubleReward"). The scenes differ in the win panel's pay rows and in where
// the cards' buttons sit; the objects, their names and texts are the same.
#pragma once

#include <functional>

#include "platform/core/GameObject.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class Component;
class Scene;

/// Where a scene puts its panels' parts (y from the card's top).
struct LevelPanelsLook {
    float winHeight;
    /// The win card's pay rows above the balance, added right after its title.
    std::function<void(GameObject& winCard)> payRows;
    float balanceY;
    float nextY;  ///< the next-level button and, in its place on the last level, back to the menu
    UiLayout doubleReward;
    UiLayout winRetry;
    UiLayout winHome;
    float failReasonY;  ///< why the level was lost, under the card's title
    float failCaptionY;
    float failBalanceY;
    float failRetryY;
    float failHomeY;
    const char* loadingTip;
    float pauseHeight = 620;
    /// More of the pause card under its buttons (from y 610), when a scene has some.
    std::function<void(GameObject& pauseCard)> pauseRows = {};
};

struct LevelPanels {
    GameObject& pause;  ///< "PausePanel", the dimmer holding its card
    GameObject& resumeButton;
    GameObject& win;  ///< "WinPanel"
    GameObject& nextButton;
    GameObject& finalButton;  ///< "Finish", hidden until the last level shows it
    GameObject& doubleRewardButton;
    Text& balance;     ///< the win card's "Coins" row
    GameObject& fail;  ///< "FailPanel"
    Text& failReason;  ///< empty until a judge names the cause
    Text& failBalance;
    GameObject& loading;
};

/// Builds the panels under `canvas`, all hidden, with the handlers on `controller`.
LevelPanels buildLevelPanels(Scene& scene, GameObject& canvas, Component& controller, const LevelPanelsLook& look);

}  // namespace blinker
