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
#include "state/FailReason.h"
#include "state/LevelFlow.h"

namespace blinker {

class CarController;
class Rigidbody;

class ParkingController : public LevelController<ParkingController> {
public:
    static constexpr const char* typeName = "GameManager";
    static void reflect(Reflect<ParkingController, ClassInfo>& r);

    /// The live controller of the loaded scene 2; empty once it unloads.
    static Ref<ParkingController> instance;

    ParkingController();

    RefList<GameObject> levelObjects;
    RefList<GameObject> startMarkers;
    RefList<GameObject> cars;
    Ref<GameObject> nextButton;
    Ref<GameObject> finalButton;
    Ref<GameObject> pausePanel;
    Ref<GameObject> handbrakeButton;
    Ref<GameObject> drivingControls;
    Ref<GameObject> failPanel;
    Ref<GameObject> winPanel;
    Ref<GameObject> winNotice;
    Ref<GameObject> loadingPanel;
    Ref<GameObject> engineStartButton;
    Ref<GameObject> seatBeltButton;
    Ref<GameObject> chaseCameraRig;
    Ref<GameObject> chaseCamera;
    Ref<GameObject> town1;
    Ref<GameObject> town2;
    RefList<GameObject> barrierNotices;
    RefList<GameObject> ruleNotices;
    RefList<BoxCollider> reverseParkColliders;
    Ref<GameObject> trafficCar;
    RefList<GameObject> trafficCarWheels;
    Ref<GameObject> boomBarrier;
    RefList<GameObject> zebraPedestrians;
    RefList<GameObject> trafficLightLamps;
    RefList<GameObject> zebraWalkers;
    RefList<GameObject> townPopulations;
    Ref<AudioSource> shoutSound;
    RefList<GameObject> winParticles;
    Ref<GameObject> indicatorSoundObject;
    Ref<AudioSource> winSound;
    Ref<AudioSource> music;
    Ref<AudioSource> indicatorSound;
    Ref<AudioSource> menuMusic;
    RefList<GameObject> brakeLights;
    RefList<GameObject> leftLamps;
    RefList<GameObject> rightLamps;
    RefList<GameObject> leftIndicatorButtons;
    RefList<GameObject> rightIndicatorButtons;
    Ref<GameObject> arrowSchemeButton;
    Ref<GameObject> wheelSchemeButton;
    Ref<Text> balanceText;
    Ref<Text> levelPayText;
    Ref<Text> failBalanceText;
    Ref<Text> rulesRewardText;
    Ref<Text> noCollisionRewardText;
    Ref<GameObject> leftIndicatorHighlight;
    Ref<GameObject> rightIndicatorHighlight;
    Ref<GameObject> driveHighlight;
    Ref<GameObject> reverseHighlight;
    Ref<GameObject> doubleRewardButton;
    Ref<Text> failReasonText;  ///< the fail panel's line saying why

    void Start() override;
    void Update() override;

    // The panel buttons and scene changes come from LevelController (state/LevelFlow.h).

    // Car signals (car_controls/CarSignals.h).
    void engineStartPressed();
    void seatBeltPressed();
    void setLeftIndicatorFlag();
    void setRightIndicatorFlag();
    void leftIndicatorOn();
    void leftIndicatorOff();
    void rightIndicatorOn();
    void rightIndicatorOff();
    void showLeftIndicator();
    void hideLeftIndicator();
    void showRightIndicator();
    void hideRightIndicator();
    void highlightDrive();
    void highlightReverse();
    void brakeLightsOn();
    void brakeLightsOff();

    /// What the judges call on their fail paths: the fail panel says why.
    void showFailReason(FailReason reason);

    /// The chosen car (the element of `Cars` at the stored "Cars") and its parts;
    /// an index outside the list is a set-up fault and reaches a stand-in.
    GameObject& chosenCar();
    Ref<CarController> chosenController();
    Ref<Rigidbody> chosenBody();

    /// Level set-up by the stored level (step 2 of start).
    void setUpLevel(std::int64_t level);

private:
    friend class LevelController<ParkingController>;

    LevelFlow flow_;
    CarSignals signals_;
};

}  // namespace blinker
