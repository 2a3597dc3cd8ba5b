/*
 * Runs the parking scene: it sets up the stored level and car at the start and passes button
 * presses on to two helpers. Start reads the level, car, coins and volumes from the settings
 * store, turns on that level's objects and calls setUpLevel to place the car. After that flow_
 * gets the calls for pausing, retrying, changing level and choosing controls, while signals_ gets
 * those for engine start, seat belt, indicators and lights. The handlers at the end hold no logic
 * of their own; reflect binds them and the scene's fields to names.
 */
#include "parking/GameManager.h"

#include <string>

#include "levels/LevelFacts.h"
#include "parking/RuleFollow.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/PartOf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "state/SceneNumbers.h"
#include "state/StoreKeys.h"

namespace blinker {

// Assigned in Start, so code that reaches the manager through it must run after that.
Ref<GameManager> GameManager::instance;

namespace {

constexpr int ParkingPreset = 4;
constexpr int HighMemoryMB = 4096;

}  // namespace

// Each helper is given this object and a list pairing its own roles with fields of the scene, so a
// wrong pairing here makes it act on the wrong object. The entries must keep the order in which
// the helper structs declare their members, as C++ requires of designated initializers. levelKey
// ignores the store it is handed, since parking uses one key whatever the store holds.
GameManager::GameManager()
    : flow_(*this,
            {.number = ParkingSceneNumber,
             .levelKey = [](const SettingsStore&) { return keys::ParkingRuleLevels; },
             .homeShowsLoading = false},
            {.pause = PasuedPanel,
             .win = WinPanel,
             .loading = LoadingPanel,
             .doubleRewardButton = DoubleRewardbutton,
             .balance = TotalScore,
             .arrowsButton = Arrowcontrol,
             .wheelButton = SteerControl}),
      signals_(*this,
               {.engineStartButton = EnngineStartBtn,
                .seatBeltButton = SeatBelt,
                .drivingControls = DrvCanvas,
                .brakeLights = BrakeLights,
                .leftLamps = IndicatorLeft,
                .rightLamps = IndicatorRight,
                .leftButtons = LeftIndiButons,
                .rightButtons = RightIndiButons,
                .leftMark = LeftIndiHighlight,
                .rightMark = RightIndiHighLight},
               {.flags = [] {
                    // Looked up on each call, not when the manager is built, so the flags are
                    // current; RuleFollow::instance must be set before the first call.
                    RuleFollow& rules = *RuleFollow::instance;
                    return IndicatorFlags{rules.leftIndicator, rules.rightIndicator};
                },
                .driveMark = DHightlight,
                .reverseMark = RHighlight}) {}

// The strings are separate from the C++ identifiers: renaming a member leaves its string as it
// was, and the compiler does not notice when the two differ. Odd spellings such as "PasuedPanel"
// are part of the name, so a lookup has to use them too.
void GameManager::reflect(Reflect<GameManager, ClassInfo>& r) {
    r.field("ParkingRuleFollowLevels", &GameManager::ParkingRuleFollowLevels)
        .field("ParkingLevelsCarsPosition", &GameManager::ParkingLevelsCarsPosition)
        .field("Cars", &GameManager::Cars)
        .field("NextBtn", &GameManager::NextBtn)
        .field("NextFinalBtn", &GameManager::NextFinalBtn)
        .field("PasuedPanel", &GameManager::PasuedPanel)
        .field("DrvHandBrake", &GameManager::DrvHandBrake)
        .field("DrvCanvas", &GameManager::DrvCanvas)
        .field("FailPanel", &GameManager::FailPanel)
        .field("WinPanel", &GameManager::WinPanel)
        .field("WinNotification", &GameManager::WinNotification)
        .field("LoadingPanel", &GameManager::LoadingPanel)
        .field("EnngineStartBtn", &GameManager::EnngineStartBtn)
        .field("SeatBelt", &GameManager::SeatBelt)
        .field("DrvCamera", &GameManager::DrvCamera)
        .field("DrvCameraMain", &GameManager::DrvCameraMain)
        .field("Track1", &GameManager::Track1)
        .field("Track2", &GameManager::Track2)
        .field("BarrierCollideNoti", &GameManager::BarrierCollideNoti)
        .field("RuleFollowNotification", &GameManager::RuleFollowNotification)
        .field("CarsForReversePark", &GameManager::CarsForReversePark)
        .field("TrafficCar", &GameManager::TrafficCar)
        .field("TrafficCarWheels", &GameManager::TrafficCarWheels)
        .field("Barrier", &GameManager::Barrier)
        .field("ZebraCrossingPeoples", &GameManager::ZebraCrossingPeoples)
        .field("TrafficLightStopGo", &GameManager::TrafficLightStopGo)
        .field("ZebraGO", &GameManager::ZebraGO)
        .field("Population", &GameManager::Population)
        .field("ManShouting", &GameManager::ManShouting)
        .field("WinParticles", &GameManager::WinParticles)
        .field("IndiSound", &GameManager::IndiSound)
        .field("LevelWin", &GameManager::LevelWin)
        .field("BG", &GameManager::BG)
        .field("Indicator", &GameManager::Indicator)
        .field("BgMainMenu", &GameManager::BgMainMenu)
        .field("BrakeLights", &GameManager::BrakeLights)
        .field("IndicatorLeft", &GameManager::IndicatorLeft)
        .field("IndicatorRight", &GameManager::IndicatorRight)
        .field("LeftIndiButons", &GameManager::LeftIndiButons)
        .field("RightIndiButons", &GameManager::RightIndiButons)
        .field("Arrowcontrol", &GameManager::Arrowcontrol)
        .field("SteerControl", &GameManager::SteerControl)
        .field("TotalScore", &GameManager::TotalScore)
        .field("LevelScore", &GameManager::LevelScore)
        .field("TotalScoreFail", &GameManager::TotalScoreFail)
        .field("RulesFollowedReward", &GameManager::RulesFollowedReward)
        .field("AvoidCollisionReward", &GameManager::AvoidCollisionReward)
        .field("LeftIndiHighlight", &GameManager::LeftIndiHighlight)
        .field("RightIndiHighLight", &GameManager::RightIndiHighLight)
        .field("DHightlight", &GameManager::DHightlight)
        .field("RHighlight", &GameManager::RHighlight)
        .field("DoubleRewardbutton", &GameManager::DoubleRewardbutton);
    // These are the forwarding handlers at the end of the file; Start, Update and setUpLevel are
    // not bound here.
    r.method("PasuedBtn", &GameManager::PasuedBtn)
        .method("ResumeBtn", &GameManager::ResumeBtn)
        .method("RetryLevel", &GameManager::RetryLevel)
        .method("NextLevel", &GameManager::NextLevel)
        .method("NextFinalbtn", &GameManager::NextFinalbtn)
        .method("HomeFn", &GameManager::HomeFn)
        .method("DoubleReward", &GameManager::DoubleReward)
        .method("ArrowsControl", &GameManager::ArrowsControl)
        .method("SteeringControl", &GameManager::SteeringControl)
        .method("NextScene", &GameManager::NextScene)
        .method("HomeScene", &GameManager::HomeScene)
        .method("EngineStartFn", &GameManager::EngineStartFn)
        .method("SeatBelts", &GameManager::SeatBelts)
        .method("LeftIndicator", &GameManager::LeftIndicator)
        .method("RightIndicator", &GameManager::RightIndicator)
        .method("IndicatorsLeft", &GameManager::IndicatorsLeft)
        .method("IndicatorsLeftFalse", &GameManager::IndicatorsLeftFalse)
        .method("IndicatorsRight", &GameManager::IndicatorsRight)
        .method("IndicatorsRightFalse", &GameManager::IndicatorsRightFalse)
        .method("left", &GameManager::left)
        .method("LeftFalse", &GameManager::LeftFalse)
        .method("right", &GameManager::right)
        .method("rightFalse", &GameManager::rightFalse)
        .method("DHighLight", &GameManager::DHighLight)
        .method("RHightLight", &GameManager::RHightLight)
        .method("BrakeLightssOn", &GameManager::BrakeLightssOn)
        .method("BrakeLightssOff", &GameManager::BrakeLightssOff);
}

// Reads the stored choice on every call, so a changed choice counts from the next one. The stored
// number is the index itself and must lie within Cars.
GameObject& GameManager::chosenCar() { return *Cars[store().getInt(keys::Cars)]; }

Ref<CarController> GameManager::chosenController() {
    return partOf<CarController>(chosenCar(), "GameManager.Cars (car controller of the chosen car)");
}

Ref<Rigidbody> GameManager::chosenBody() {
    return partOf<Rigidbody>(chosenCar(), "GameManager.Cars (rigid body of the chosen car)");
}

// Settings and volumes come first, then the level's rule object and the car, then setUpLevel,
// which places that same car, and last the picture settings that depend on the device's memory.
void GameManager::Start() {
    SettingsStore& s = store();
    TotalScore->text = std::to_string(s.getInt(keys::Coins));
    instance = this;
    VehicleSettings& vehicle = engine().service<VehicleSettings>();
    // The preset comes first so that the single settings below have the last word over whatever it
    // brings.
    vehicle.selectPreset(ParkingPreset);
    vehicle.autoReverse = false;
    vehicle.autoGear = false;
    vehicle.runEngineAtStart = false;
    vehicle.scheme = ControlScheme::Wheel;
    engine().service<AudioSystem>().setListenerVolume(s.getFloat(keys::SoundVolume, keys::DefaultVolume));
    BG->setVolume(s.getFloat(keys::MusicVolume, keys::DefaultVolume));
    TotalScoreFail->text = std::to_string(s.getInt(keys::Coins));

    const std::int64_t level = s.getInt(keys::ParkingRuleLevels);
    ParkingRuleFollowLevels[level]->setActive(true);
    chosenCar().setActive(true);
    setUpLevel(level);

    // Exactly 4096 MB counts as high memory, 4095 does not. The flag decides three things
    // together: a far clip plane of 150 or 120, quality 2 or 0, and whether the Population entry
    // of the level's town is turned on.
    const bool highMemory = engine().device().systemMemoryMB >= HighMemoryMB;
    partOf<Camera>(*DrvCameraMain, "GameManager.DrvCameraMain (its camera)")
        ->setFarClipPlane(highMemory ? 150.0f : 120.0f);
    engine().service<GraphicsSettings>().setQuality(highMemory ? 2 : 0);
    if (highMemory) Population[ParkingLevelFacts::townOf(level)]->setActive(true);
}

// Puts the chosen car at the level's marker and turns on its town: Track2 for town 1, Track1
// otherwise. On level 3, say, the car takes the position and rotation of
// ParkingLevelsCarsPosition[3]. The other town is not turned off, so this counts on the scene
// starting with it inactive.
void GameManager::setUpLevel(std::int64_t level) {
    if (level < 0 || level > 9) return;  // the car stays where the scene put it
    GameObject& car = chosenCar();
    GameObject& marker = *ParkingLevelsCarsPosition[level];
    car.transform().setPositionAndRotation(marker.transform().position(), marker.transform().rotation());
    // On levels where scalesCar is false the car keeps the scale it has in the scene.
    if (ParkingLevelFacts::scalesCar(level)) car.transform().setLocalScale(marker.transform().localScale());
    (ParkingLevelFacts::townOf(level) == 1 ? Track2 : Track1)->setActive(true);
    // On other levels the colliders stay as the scene has them, as nothing here turns them off.
    if (ParkingLevelFacts::reverseParkColliders(level))
        for (Ref<BoxCollider>& collider : CarsForReversePark) collider->setEnabled(true);
    // Levels count from 0, so 9 is the tenth and last: the usual next button gives way to the
    // final one. Other levels rely on the scene for which of the two shows.
    if (level == 9) {
        NextBtn->setActive(false);
        NextFinalBtn->setActive(true);
    }
}

// Turns DrvHandBrake off again on every update, so if other code turns it on, that lasts until the
// next update at most.
void GameManager::Update() {
    DrvHandBrake->setActive(false);
    flow_.followStoredScheme();
}

void GameManager::PasuedBtn() { flow_.pause(); }
void GameManager::ResumeBtn() { flow_.resume(); }
void GameManager::RetryLevel() { flow_.retry(); }
void GameManager::NextLevel() { flow_.nextLevel(); }
// Not the same as NextLevel: this goes to reloadScene, that one to nextLevel. HomeFn and HomeScene
// likewise reach different calls, home and goHome, so neither pair can be swapped.
void GameManager::NextScene() { flow_.reloadScene(); }
void GameManager::NextFinalbtn() { flow_.finalLevel(); }
void GameManager::HomeFn() { flow_.home(); }
void GameManager::HomeScene() { flow_.goHome(); }
void GameManager::DoubleReward() { flow_.doubleReward(); }
void GameManager::ArrowsControl() { flow_.chooseArrows(); }
void GameManager::SteeringControl() { flow_.chooseWheel(); }

void GameManager::EngineStartFn() { signals_.engineStartPressed(); }
void GameManager::SeatBelts() { signals_.seatBeltFastened(); }
// Each side has five handlers, each with its own call: LeftIndicator sets the flag, while
// IndicatorsLeft, left, LeftFalse and IndicatorsLeftFalse change what is shown on different terms.
// A change to one side usually needs its twin on the other.
void GameManager::LeftIndicator() { signals_.flagIndicator(Side::Left); }
void GameManager::RightIndicator() { signals_.flagIndicator(Side::Right); }
void GameManager::IndicatorsLeft() { signals_.showIndicatorLater(Side::Left); }
void GameManager::IndicatorsRight() { signals_.showIndicatorLater(Side::Right); }
void GameManager::IndicatorsLeftFalse() { signals_.indicatorOffPressed(Side::Left); }
void GameManager::IndicatorsRightFalse() { signals_.indicatorOffPressed(Side::Right); }
void GameManager::left() { signals_.showIndicatorIfFlagged(Side::Left); }
void GameManager::right() { signals_.showIndicatorIfFlagged(Side::Right); }
void GameManager::LeftFalse() { signals_.hideIndicatorIfNoneFlagged(Side::Left); }
void GameManager::rightFalse() { signals_.hideIndicatorIfNoneFlagged(Side::Right); }
void GameManager::DHighLight() { signals_.markDrive(); }
void GameManager::RHightLight() { signals_.markReverse(); }
// One call serves both brake light handlers; the argument tells on from off.
void GameManager::BrakeLightssOn() { signals_.brakeLights(true); }
void GameManager::BrakeLightssOff() { signals_.brakeLights(false); }

}  // namespace blinker
