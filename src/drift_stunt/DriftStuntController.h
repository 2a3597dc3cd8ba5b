// The level controller of scene 3, drift and stunt: sets the level up from the
// stored mode, level and car, plays the 14 s opening (3 s after a retry; a tap
// or a key skips it to its end), keeps the control scheme
// in step, and handles the pause, win and fail panels' buttons (through the
// shared LevelFlow). It also carries the car signals (through its CarSignals)
// and the button's checkpoint return (CheckpointReturn.h). Every field is
// filled in by the scene; the judges on the car and the timer reach them
// through `instance`.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "car_controls/CarSignals.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiWidgets.h"
#include "state/FailReason.h"
#include "state/LevelFlow.h"

namespace blinker {

class CarController;
class Engine;
class Rigidbody;

/// How long each step of the opening holds before the next: steps 0 to 9 (step
/// 10 shows the engine-start button and ends it). Step 7's ease back to the
/// chase camera takes its hold.
using OpeningHolds = std::array<float, 10>;
/// The opening as the level first shows it: 14 s.
inline constexpr OpeningHolds FullOpening = {1.5f, 1.0f, 2.0f, 2.0f, 1.0f, 0.5f, 2.0f, 2.0f, 1.5f, 0.5f};
/// Again after a retry: the fly-bys already seen pass at once, the swing to the
/// chase camera and the bars play short. 0.8 s, so that with the 3 s scene change
/// and the two presses that start the car a fail is driving again within 5 s, unskipped.
inline constexpr OpeningHolds RetryOpening = {0, 0, 0, 0, 0, 0.05f, 0.1f, 0.5f, 0.1f, 0.05f};

/// Which level scene 3 reloads for a retry, kept across the reload so the new
/// scene plays the short opening. An engine service.
struct LevelRetry {
    explicit LevelRetry(Engine&) {}
    std::optional<std::pair<bool, std::int64_t>> retrying;  ///< (drift mode, level)
};

class DriftStuntController : public LevelController<DriftStuntController> {
public:
    static constexpr const char* typeName = "GamePlay2";
    static void reflect(Reflect<DriftStuntController, ClassInfo>& r);

    /// The live controller of the loaded scene 3; empty once it unloads.
    static Ref<DriftStuntController> instance;

    DriftStuntController();

    RefList<GameObject> driftLevelObjects;
    RefList<GameObject> cars;
    RefList<GameObject> driftStartMarkers;
    Ref<GameObject> pausePanel;
    Ref<GameObject> failPanel;
    Ref<GameObject> winPanel;
    Ref<GameObject> loadingPanel;
    Ref<GameObject> chaseCameraRig;
    Ref<GameObject> chaseCamera;
    Ref<GameObject> drivingControls;
    Ref<GameObject> countdownPanel;
    Ref<GameObject> arrowSchemeButton;
    Ref<GameObject> wheelSchemeButton;
    RefList<GameObject> openingShot1;
    RefList<GameObject> openingShot2;
    /// Where the chase camera starts its swing in at the opening's end, and how it
    /// is turned there (local to its mount); each level's look may set its own.
    glm::vec3 chaseShotPlace{14.68f, 6.91f, 16.73f};
    glm::vec3 chaseShotTurn{27.905f, -103.113f, 17.767f};
    Ref<GameObject> nextButton;
    Ref<GameObject> finalButton;
    Ref<GameObject> engineStartButton;
    Ref<GameObject> seatBeltButton;
    RefList<GameObject> brakeLights;
    RefList<GameObject> leftLamps;
    RefList<GameObject> rightLamps;
    RefList<GameObject> leftIndicatorButtons;
    RefList<GameObject> rightIndicatorButtons;
    Ref<GameObject> fadeOut;
    Ref<GameObject> fadeIn;
    Ref<GameObject> fadeUp;
    Ref<GameObject> fadeDown;
    Ref<GameObject> openingFade;
    Ref<AudioSource> winSound;
    Ref<AudioSource> music;
    Ref<AudioSource> failSound;
    Ref<AudioSource> menuMusic;
    RefList<GameObject> winParticles;
    RefList<GameObject> airportPlanes;
    Ref<Text> balanceText;
    Ref<Text> driftScoreText;
    Ref<Text> failBalanceText;
    Ref<Text> levelRewardText;
    Ref<GameObject> beep;
    RefList<GameObject> stuntStartMarkers;
    RefList<GameObject> stuntLevelObjects;
    RefList<GameObject> stuntWinParticles;
    Ref<GameObject> driftScorePanel;
    Ref<GameObject> stuntHiddenObject;
    Ref<GameObject> checkpointReturnButton;
    Ref<GameObject> leftPopup;
    Ref<GameObject> rightPopup;
    RefList<GameObject> driftRewardTexts;
    Ref<AudioSource> engineStartSound;
    Ref<AudioSource> celebrationSound;
    Ref<GameObject> doubleRewardButton;
    Ref<Text> failReasonText;     ///< the fail panel's line saying why
    Ref<GameObject> openingSkip;  ///< shown while the opening plays: a tap or a key skips it

    void Awake() override;  // the scene's creation step
    void Start() override;
    void Update() override;

    // The panel buttons and scene changes come from LevelController (state/LevelFlow.h);
    // "NextScene" here also marks a reload of the same level as a retry.
    void loadLevelScene();

    // Car signals (car_controls/CarSignals.h).
    void engineStartPressed();
    void playEngineStartSound();
    void seatBeltPressed();
    void brakeLightsOn();
    void brakeLightsOff();
    void leftIndicatorOn();
    void leftIndicatorOff();
    void rightIndicatorOn();
    void rightIndicatorOff();

    /// "SkipOpening": the opening's remaining steps at once, in order, with no
    /// waits and the camera's ease a jump, so it ends as the whole opening ends.
    /// Nothing while no opening plays.
    void skipOpening();
    /// The opening has begun and not yet shown the engine-start button.
    bool openingPlays() const { return openingStep_ >= 0 && openingStep_ < OpeningStepCount; }
    /// Which opening this scene plays: FullOpening, or RetryOpening after a retry.
    const OpeningHolds& openingHolds() const { return openingHolds_; }

    // Checkpoint return by button (CheckpointReturn.h).
    void returnToCheckpoint();
    void showDrivingControlsAgain();

    /// What the judges call on their fail paths: the fail panel says why.
    void showFailReason(FailReason reason);

    /// Drift mode is "Modes" 1; every other stored value runs stunt.
    bool driftMode() const;
    /// The selected car (the element of `DriftCars` at the stored "Cars") and
    /// its parts; an index outside the list is a set-up fault and reaches a stand-in.
    GameObject& chosenCar();
    Ref<CarController> chosenController();
    Ref<Rigidbody> chosenBody();

private:
    friend class LevelController<DriftStuntController>;

    static constexpr int OpeningStepCount = 11;

    Sequence PlayCutScene(OpeningHolds holds);
    /// Runs the opening's next step; `easeSeconds` is the ease back of step 7.
    void runNextOpeningStep(float easeSeconds);
    /// Step 7: the chase camera back to its rest in its rig.
    void easeChaseCameraHome(float seconds);
    void placeOnLevel(std::int64_t level);
    std::pair<bool, std::int64_t> levelPlayed() const;

    LevelFlow flow_;
    CarSignals signals_;
    OpeningHolds openingHolds_ = FullOpening;
    int openingStep_ = -1;  // the opening's next step; -1 before it begins
    SequenceId opening_ = 0;
    std::optional<std::pair<bool, std::int64_t>> playing_;  // the level this scene set up
};

}  // namespace blinker
