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

class GamePlay2 : public Behaviour<GamePlay2> {
public:
    static constexpr const char* typeName = "GamePlay2";
    static void reflect(Reflect<GamePlay2, ClassInfo>& r);

    /// The live controller of the loaded scene 3; empty once it unloads.
    static Ref<GamePlay2> instance;

    GamePlay2();

    RefList<GameObject> DriftLevels;
    RefList<GameObject> DriftCars;
    RefList<GameObject> LevelsPlayersPos;
    Ref<GameObject> PasuedPanel;
    Ref<GameObject> FailPanel;
    Ref<GameObject> WinPanel;
    Ref<GameObject> LoadingPanel;
    Ref<GameObject> DrvCamera;
    Ref<GameObject> DrvCameraMain;
    Ref<GameObject> DrvCanvas;
    Ref<GameObject> TimerCanvas;
    Ref<GameObject> Arrowcontrol;
    Ref<GameObject> SteerControl;
    RefList<GameObject> Camera1;
    RefList<GameObject> Camera2;
    Ref<GameObject> NextBtn;
    Ref<GameObject> NextBtnFinal;
    Ref<GameObject> EngineStart;
    Ref<GameObject> SeatBelt;
    RefList<GameObject> BrakeLights;
    RefList<GameObject> IndicatorLeft;
    RefList<GameObject> IndicatorRight;
    RefList<GameObject> LeftIndiButons;
    RefList<GameObject> RightIndiButons;
    Ref<GameObject> FadeOut;
    Ref<GameObject> FadeIn;
    Ref<GameObject> FadeUp;
    Ref<GameObject> FadeDown;
    Ref<GameObject> FadeGameobject;
    Ref<AudioSource> WinSound;
    Ref<AudioSource> Bg;
    Ref<AudioSource> FailSOund;
    Ref<AudioSource> BgMainMenu;
    RefList<GameObject> WinParticles;
    RefList<GameObject> AirportPlanes;
    Ref<Text> TotalScore;
    Ref<Text> DriftScore;
    Ref<Text> TotalScoreFail;
    Ref<Text> LevelReward;
    Ref<GameObject> Beep;
    RefList<GameObject> StuntLevelsPlayersPos;
    RefList<GameObject> StuntLevels;
    RefList<GameObject> StuntWinParticles;
    Ref<GameObject> DriftScoregameobject;
    Ref<GameObject> StuntHide;
    Ref<GameObject> ReagainButton;
    Ref<GameObject> leftPopup;
    Ref<GameObject> RightPopup;
    RefList<GameObject> DriftRewardTextCoinsHide;
    Ref<AudioSource> EngineStartSound;
    Ref<AudioSource> WinLevelCelebration;
    Ref<GameObject> DoubleRewardbutton;

    void Awake() override;  // the scene's creation step
    void Start() override;
    void Update() override;

    // Panel buttons (the shared level flow, state/LevelFlow.h).
    void PasuedBtn();
    void ResumeBtn();
    void RetryLevel();
    void NextLevel();
    void NextFinalbtn();
    void HomeFn();
    void DoubleReward();
    void ArrowsControl();
    void SteeringControl();
    // Reached as delayed calls.
    void NextScene();
    void HomeScene();

    // Car signals (car_controls/CarSignals.h).
    void Enginestart();
    void EngineStarts();
    void Seatbelt();
    void BrakeLightssOn();
    void BrakeLightssOff();
    void IndicatorsLeft();
    void IndicatorsLeftFalse();
    void IndicatorsRight();
    void IndicatorsRightFalse();

    // Checkpoint return by button (CheckpointReturn.h).
    void Reagain();
    void Canvason();

    /// Drift mode is "Modes" 1; every other stored value runs stunt.
    bool driftMode() const;
    /// The selected car (the element of `DriftCars` at the stored "Cars") and
    /// its parts; an index outside the list is a set-up fault and reaches a stand-in.
    GameObject& selectedCar();
    Ref<CarController> selectedController();
    Ref<Rigidbody> selectedBody();

private:
    Sequence PlayCutScene();
    void placeOnLevel(std::int64_t level);

    LevelFlow flow_;
    CarSignals signals_;
};

}  // namespace blinker
