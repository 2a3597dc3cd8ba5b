// The level controller of scene 3, drift and stunt: sets the level up from the
// stored mode, level and car, plays the 14 s opening, keeps the control scheme
// in step, and handles the pause, win and fail panels' buttons (through the
// shared LevelFlow). It also carries the car signals (through its CarSignals)
// and the button's checkpoint return (CheckpointReturn.h). Every field is
// filled in by the scene; the judges on the car and the timer reach them
// through `instance`.
#pragma once

#include <cstdint>

#include "car_controls/CarSignals.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiWidgets.h"
#include "state/LevelFlow.h"

namespace blinker {

class CarController;
class Rigidbody;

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

    void Awake() override;  // the scene's creation step
    void Start() override;
    void Update() override;

    // The panel buttons and scene changes come from LevelController (state/LevelFlow.h).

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

    // Checkpoint return by button (CheckpointReturn.h).
    void returnToCheckpoint();
    void showDrivingControlsAgain();

    /// Drift mode is "Modes" 1; every other stored value runs stunt.
    bool driftMode() const;
    /// The selected car (the element of `DriftCars` at the stored "Cars") and
    /// its parts; an index outside the list is a set-up fault and reaches a stand-in.
    GameObject& chosenCar();
    Ref<CarController> chosenController();
    Ref<Rigidbody> chosenBody();

private:
    friend class LevelController<DriftStuntController>;

    Sequence PlayCutScene();
    void placeOnLevel(std::int64_t level);

    LevelFlow flow_;
    CarSignals signals_;
};

}  // namespace blinker
