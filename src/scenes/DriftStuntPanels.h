// Scene 3's interface: the HUD (pause, drift score and streak with its rating
// labels and bonus, the countdown with its warning, the times-up notice,
// engine-start, seat-belt and checkpoint-return buttons), the in-car buttons
// laid over the driving controls (indicators and their marks, control
// scheme), the opening's fades and wide-screen bars, and the pause, win, fail
// and loading panels. Buttons are bound to DriftStuntController's handlers by name.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class BackToTrack;
class DriftStuntController;
class Scene;
class DriftCountdown;

/// What the judges on the cars share of the interface.
struct DriftStuntUiParts {
    Ref<Text> totalDrift;
    Ref<Text> streak;
    Ref<Text> bonus;
    Ref<GameObject> bonusDisplay;
    RefList<GameObject> ratingLabels;
    Ref<GameObject> streakDisplay;
    Ref<GameObject> pauseButton;
    Ref<GameObject> resumeButton;
    Ref<GameObject> hudGroup;  ///< the drift points and the hint, shown with the driving camera
};

/// Fills every interface field of `gp` and the timer on its TimerCanvas; the
/// in-car buttons go under `drvCanvas`.
DriftStuntUiParts buildDriftStuntPanels(Scene& scene, DriftStuntController& gp, GameObject& drvCanvas);

/// Drift's back-to-track: its button among the in-car buttons (shown with the
/// driving controls), its off-the-track notice and its fades; fills `back`'s
/// fields and returns the button, for the R key.
GameObject& buildBackToTrackUi(Scene& scene, BackToTrack& back, GameObject& drvCanvas);

}  // namespace blinker
