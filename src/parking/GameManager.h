// The level controller of scene 2, parking and traffic rules: sets the level
// up from the stored choice, keeps the control scheme in step, and handles the
// pause, win and fail panels' buttons (through the shared LevelFlow) and the
// car signals (engine start, seat belt, indicators, brake lamps, D/R; through
// its CarSignals).
// Every field is filled in by the scene; the judges on the car reach them
// through `instance`.
#pragma once

#include <cstdint>

#include "car_controls/CarSignals.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/UiWidgets.h"
#include "state/LevelFlow.h"

namespace blinker {

class CarController;
class Rigidbody;

class GameManager : public Behaviour<GameManager> {
public:
    static constexpr const char* typeName = "GameManager";
    static void reflect(Reflect<GameManager, ClassInfo>& r);

    /// The live controller of the loaded scene 2; empty once it unloads.
    static Ref<GameManager> instance;

    GameManager();

    RefList<GameObject> ParkingRuleFollowLevels;
    RefList<GameObject> ParkingLevelsCarsPosition;
    RefList<GameObject> Cars;
    Ref<GameObject> NextBtn;
    Ref<GameObject> NextFinalBtn;
    Ref<GameObject> PasuedPanel;
    Ref<GameObject> DrvHandBrake;
    Ref<GameObject> DrvCanvas;
    Ref<GameObject> FailPanel;
    Ref<GameObject> WinPanel;
    Ref<GameObject> WinNotification;
    Ref<GameObject> LoadingPanel;
    Ref<GameObject> EnngineStartBtn;
    Ref<GameObject> SeatBelt;
    Ref<GameObject> DrvCamera;
    Ref<GameObject> DrvCameraMain;
    Ref<GameObject> Track1;
    Ref<GameObject> Track2;
    RefList<GameObject> BarrierCollideNoti;
    RefList<GameObject> RuleFollowNotification;
    RefList<BoxCollider> CarsForReversePark;
    Ref<GameObject> TrafficCar;
    RefList<GameObject> TrafficCarWheels;
    Ref<GameObject> Barrier;
    RefList<GameObject> ZebraCrossingPeoples;
    RefList<GameObject> TrafficLightStopGo;
    RefList<GameObject> ZebraGO;
    RefList<GameObject> Population;
    Ref<AudioSource> ManShouting;
    RefList<GameObject> WinParticles;
    Ref<GameObject> IndiSound;
    Ref<AudioSource> LevelWin;
    Ref<AudioSource> BG;
    Ref<AudioSource> Indicator;
    Ref<AudioSource> BgMainMenu;
    RefList<GameObject> BrakeLights;
    RefList<GameObject> IndicatorLeft;
    RefList<GameObject> IndicatorRight;
    RefList<GameObject> LeftIndiButons;
    RefList<GameObject> RightIndiButons;
    Ref<GameObject> Arrowcontrol;
    Ref<GameObject> SteerControl;
    Ref<Text> TotalScore;
    Ref<Text> LevelScore;
    Ref<Text> TotalScoreFail;
    Ref<Text> RulesFollowedReward;
    Ref<Text> AvoidCollisionReward;
    Ref<GameObject> LeftIndiHighlight;
    Ref<GameObject> RightIndiHighLight;
    Ref<GameObject> DHightlight;
    Ref<GameObject> RHighlight;
    Ref<GameObject> DoubleRewardbutton;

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
    void EngineStartFn();
    void SeatBelts();
    void LeftIndicator();
    void RightIndicator();
    void IndicatorsLeft();
    void IndicatorsLeftFalse();
    void IndicatorsRight();
    void IndicatorsRightFalse();
    void left();
    void LeftFalse();
    void right();
    void rightFalse();
    void DHighLight();
    void RHightLight();
    void BrakeLightssOn();
    void BrakeLightssOff();

    /// The chosen car (the element of `Cars` at the stored "Cars") and its parts;
    /// an index outside the list is a set-up fault and reaches a stand-in.
    GameObject& chosenCar();
    Ref<CarController> chosenController();
    Ref<Rigidbody> chosenBody();

    /// Level set-up by the stored level (step 2 of start).
    void setUpLevel(std::int64_t level);

private:
    LevelFlow flow_;
    CarSignals signals_;
};

}  // namespace blinker
