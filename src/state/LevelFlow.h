// What the level controllers of both driving scenes do the same way: the
// buttons of the pause, win and fail panels, the doubled reward, the on-screen
// control scheme and the scene changes behind them.
//
// The controller keeps its fields and registers its handlers under their
// outside names; each handler calls in here. A scene change is a delayed call
// of the controller's own "NextScene" or "HomeScene" 3 s after the button, and
// those two call back into reloadScene() and goHome(): a delayed call reaches
// the component that made it, so pending changes drop with the scene.
//
// The flow also holds the level's outcome. The judges settle it before they
// start a win or a fail, and the first outcome stands: once a level is won it
// cannot fail, once it has failed nothing wins it.
#pragma once

#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class SettingsStore;

/// How a level has ended so far.
enum class LevelOutcome { None, Won, Failed };

class LevelFlow {
public:
    /// The controller's fields the flow switches, filled in by the scene.
    struct Panels {
        Ref<GameObject>& pause;
        Ref<GameObject>& win;
        Ref<GameObject>& loading;
        Ref<GameObject>& doubleRewardButton;
        Ref<Text>& balance;             ///< the coin balance on the win panel
        Ref<GameObject>& arrowsButton;  ///< picks the on-screen buttons; shown while the wheel is in use
        Ref<GameObject>& wheelButton;   ///< picks the steering wheel; shown while the buttons are in use
    };
    /// What differs between the scenes.
    struct SceneFacts {
        int number;  ///< what retry and next level load again
        /// The stored key of the level being played, read at each use.
        std::string_view (*levelKey)(const SettingsStore&);
        bool homeShowsLoading;  ///< whether the home button shows the loading panel while it waits
    };

    LevelFlow(Component& controller, SceneFacts scene, Panels panels);
    /// It refers to its controller's fields: a copy would too.
    LevelFlow(const LevelFlow&) = delete;
    LevelFlow& operator=(const LevelFlow&) = delete;

    void pause();   ///< the pause panel up and the listener silent; time goes on behind it
    void resume();  ///< the panel down and the listener back at the stored "SoundVolume"
    void retry();
    /// Raises the stored level by one (a value at the integer's end stays put) and reloads.
    void nextLevel();
    void finalLevel();  ///< the last level's button: back to the menu
    void home();
    void reloadScene();  ///< "NextScene": the scene again, which starts on the stored level
    void goHome();       ///< "HomeScene": time scale 1, then the menu

    /// Doubles the whole stored balance at once, whatever becomes of the video; the button hides.
    void doubleReward();

    void chooseArrows();  ///< stores "ArrowControl" 1 and selects the on-screen buttons
    void chooseWheel();   ///< stores "ArrowControl" 0 and selects the steering wheel
    /// Each frame: stored "ArrowControl" 1 selects the buttons, 0 the wheel; any
    /// other value leaves the scheme and both buttons as they are.
    void followStoredScheme();

    /// The level's outcome: None until a judge settles it; a reload starts a new level with none.
    LevelOutcome outcome() const { return outcome_; }
    /// A judge's verdict, asked before it starts a win or a fail. True when the
    /// verdict is the level's outcome (the first one, or the same again): the
    /// judge goes on. False when the level already has the other one: the judge
    /// starts nothing.
    bool settle(LevelOutcome verdict);

private:
    void selectArrowScheme();
    void selectWheelScheme();
    void changeSceneLater(const char* method);

    Component& controller_;
    SceneFacts scene_;
    Panels panels_;
    LevelOutcome outcome_ = LevelOutcome::None;
};

/// The base of both level controllers: the panel buttons and scene changes they
/// share, each a call into the controller's `flow_` (a LevelFlow), registered
/// under the outside names both controllers answer to.
template <class Self>
class LevelController : public Behaviour<Self> {
public:
    // Panel buttons.
    void pausePressed() { flow().pause(); }
    void resumePressed() { flow().resume(); }
    void retryPressed() { flow().retry(); }
    void nextLevelPressed() { flow().nextLevel(); }
    void finalLevelPressed() { flow().finalLevel(); }
    void homePressed() { flow().home(); }
    void doubleRewardPressed() { flow().doubleReward(); }
    void chooseArrowControls() { flow().chooseArrows(); }
    void chooseWheelControls() { flow().chooseWheel(); }
    // Reached as delayed calls.
    void loadLevelScene() { flow().reloadScene(); }
    void loadMenuScene() { flow().goHome(); }

    /// The level's outcome, for the judges (LevelFlow::outcome and LevelFlow::settle).
    LevelOutcome outcome() const { return static_cast<const Self&>(*this).flow_.outcome(); }
    bool settle(LevelOutcome verdict) { return flow().settle(verdict); }

protected:
    static void reflectLevelFlow(Reflect<Self, ClassInfo>& r) {
        r.method("PasuedBtn", &Self::pausePressed)
            .method("ResumeBtn", &Self::resumePressed)
            .method("RetryLevel", &Self::retryPressed)
            .method("NextLevel", &Self::nextLevelPressed)
            .method("NextFinalbtn", &Self::finalLevelPressed)
            .method("HomeFn", &Self::homePressed)
            .method("DoubleReward", &Self::doubleRewardPressed)
            .method("ArrowsControl", &Self::chooseArrowControls)
            .method("SteeringControl", &Self::chooseWheelControls)
            .method("NextScene", &Self::loadLevelScene)
            .method("HomeScene", &Self::loadMenuScene);
    }

private:
    LevelFlow& flow() { return static_cast<Self&>(*this).flow_; }
};

}  // namespace blinker
