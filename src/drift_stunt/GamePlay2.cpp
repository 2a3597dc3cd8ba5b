/*
 * Prepares the chosen level and car from the settings store, then runs a timed opening that ends
 * by handing the player the engine button. Awake sets volumes, vehicle settings and the judge each
 * car runs; Start then switches on the level and car, and placeOnLevel positions the car and
 * launches PlayCutScene. After that the class mostly forwards: panel buttons go to flow_ and car
 * signals to signals_, both of which work on the object fields named in the constructor. Mode,
 * level and car are read from the store at each use rather than cached, so those three keys are
 * state shared with the judges.
 */
#include "drift_stunt/GamePlay2.h"

#include <string>

#include "drift_stunt/CheckpointReturn.h"
#include "drift_stunt/PlayerDrift.h"
#include "drift_stunt/PlayerStunt.h"
#include "levels/LevelFacts.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/PartOf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/Tweens.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "state/SceneNumbers.h"
#include "state/StoreKeys.h"

namespace blinker {

Ref<GamePlay2> GamePlay2::instance = Ref<GamePlay2>::named("GamePlay2.instance");

namespace {

// Preset numbers handed to VehicleSettings::selectPreset at the end of Awake, one for each mode.
constexpr int DriftPreset = 2;
constexpr int StuntPreset = 4;
// The test against this is inclusive: a device reporting exactly 4096 takes the high settings, one
// reporting 4095 the low ones.
constexpr int HighMemoryMB = 4096;

/// Throttle of the opening's first shot by car; nothing for a car outside 0..5.
std::optional<float> openingThrottle(std::int64_t car) {
    // An empty result makes PlayCutScene skip its first setThrottle call, so a car outside the
    // table keeps the throttle it already has instead of being given a made-up one.
    switch (car) {
        case 0:
            return 0.3f;
        case 1:
            return 0.25f;
        case 2:
            return 0.17f;
        case 3:
        case 4:
        case 5:
            return 0.2f;
        default:
            return std::nullopt;
    }
}

// The mode test behind driftMode() and playedLevelKey. Seatbelt compares the same key with 1
// itself, so a change to the value that means drift has to be made in both places.
bool driftModeIn(const SettingsStore& store) { return store.getInt(keys::Modes) == 1; }

// LevelFlow receives this function rather than a key, so the mode is looked up when the function
// is called and not frozen while the controller is being constructed.
std::string_view playedLevelKey(const SettingsStore& store) {
    return driftModeIn(store) ? keys::DriftLevels : keys::StuntLevels;
}

// Used for the camera groups of the opening and the coin labels of drift mode. An empty list is a
// harmless no-op.
void setAll(RefList<GameObject>& objects, bool active) {
    for (Ref<GameObject>& object : objects) object->setActive(active);
}

// Takes over the heading as well as the place, so turning a marker in the scene also turns the car
// that starts there.
void placeOn(GameObject& car, GameObject& marker) {
    car.transform().setPositionAndRotation(marker.transform().position(), marker.transform().rotation());
}

}  // namespace

// flow_ and signals_ are declared after the object fields in the class, and members are
// constructed in declaration order, so the fields named here already exist when the two helpers
// are built. Moving the helpers above the fields in the header would break that.
GamePlay2::GamePlay2()
    : flow_(*this, {.number = DriftStuntSceneNumber, .levelKey = playedLevelKey, .homeShowsLoading = true},
            {.pause = PasuedPanel,
             .win = WinPanel,
             .loading = LoadingPanel,
             .doubleRewardButton = DoubleRewardbutton,
             .balance = TotalScore,
             .arrowsButton = Arrowcontrol,
             .wheelButton = SteerControl}),
      signals_(*this, {.engineStartButton = EngineStart,
                       .seatBeltButton = SeatBelt,
                       .drivingControls = DrvCanvas,
                       .brakeLights = BrakeLights,
                       .leftLamps = IndicatorLeft,
                       .rightLamps = IndicatorRight,
                       .leftButtons = LeftIndiButons,
                       .rightButtons = RightIndiButons,
                       .leftMark = leftPopup,
                       .rightMark = RightPopup}) {}

void GamePlay2::reflect(Reflect<GamePlay2, ClassInfo>& r) {
    r.field("DriftLevels", &GamePlay2::DriftLevels)
        .field("DriftCars", &GamePlay2::DriftCars)
        .field("LevelsPlayersPos", &GamePlay2::LevelsPlayersPos)
        .field("PasuedPanel", &GamePlay2::PasuedPanel)
        .field("FailPanel", &GamePlay2::FailPanel)
        .field("WinPanel", &GamePlay2::WinPanel)
        .field("LoadingPanel", &GamePlay2::LoadingPanel)
        .field("DrvCamera", &GamePlay2::DrvCamera)
        .field("DrvCameraMain", &GamePlay2::DrvCameraMain)
        .field("DrvCanvas", &GamePlay2::DrvCanvas)
        .field("TimerCanvas", &GamePlay2::TimerCanvas)
        .field("Arrowcontrol", &GamePlay2::Arrowcontrol)
        .field("SteerControl", &GamePlay2::SteerControl)
        .field("Camera1", &GamePlay2::Camera1)
        .field("Camera2", &GamePlay2::Camera2)
        .field("NextBtn", &GamePlay2::NextBtn)
        .field("NextBtnFinal", &GamePlay2::NextBtnFinal)
        .field("EngineStart", &GamePlay2::EngineStart)
        .field("SeatBelt", &GamePlay2::SeatBelt)
        .field("BrakeLights", &GamePlay2::BrakeLights)
        .field("IndicatorLeft", &GamePlay2::IndicatorLeft)
        .field("IndicatorRight", &GamePlay2::IndicatorRight)
        .field("LeftIndiButons", &GamePlay2::LeftIndiButons)
        .field("RightIndiButons", &GamePlay2::RightIndiButons)
        .field("FadeOut", &GamePlay2::FadeOut)
        .field("FadeIn", &GamePlay2::FadeIn)
        .field("FadeUp", &GamePlay2::FadeUp)
        .field("FadeDown", &GamePlay2::FadeDown)
        .field("FadeGameobject", &GamePlay2::FadeGameobject)
        .field("WinSound", &GamePlay2::WinSound)
        .field("Bg", &GamePlay2::Bg)
        .field("FailSOund", &GamePlay2::FailSOund)
        .field("BgMainMenu", &GamePlay2::BgMainMenu)
        .field("WinParticles", &GamePlay2::WinParticles)
        .field("AirportPlanes", &GamePlay2::AirportPlanes)
        .field("TotalScore", &GamePlay2::TotalScore)
        .field("DriftScore", &GamePlay2::DriftScore)
        .field("TotalScoreFail", &GamePlay2::TotalScoreFail)
        .field("LevelReward", &GamePlay2::LevelReward)
        .field("Beep", &GamePlay2::Beep)
        .field("StuntLevelsPlayersPos", &GamePlay2::StuntLevelsPlayersPos)
        .field("StuntLevels", &GamePlay2::StuntLevels)
        .field("StuntWinParticles", &GamePlay2::StuntWinParticles)
        .field("DriftScoregameobject", &GamePlay2::DriftScoregameobject)
        .field("StuntHide", &GamePlay2::StuntHide)
        .field("ReagainButton", &GamePlay2::ReagainButton)
        .field("leftPopup", &GamePlay2::leftPopup)
        .field("RightPopup", &GamePlay2::RightPopup)
        .field("DriftRewardTextCoinsHide", &GamePlay2::DriftRewardTextCoinsHide)
        .field("EngineStartSound", &GamePlay2::EngineStartSound)
        .field("WinLevelCelebration", &GamePlay2::WinLevelCelebration)
        .field("DoubleRewardbutton", &GamePlay2::DoubleRewardbutton);
    // Registers the methods that are reached by name, such as the delayed calls NextScene and
    // HomeScene. The strings are separate from the C++ identifiers, so renaming a method here does
    // not rename it for whoever looks it up by its string.
    r.method("PasuedBtn", &GamePlay2::PasuedBtn)
        .method("ResumeBtn", &GamePlay2::ResumeBtn)
        .method("RetryLevel", &GamePlay2::RetryLevel)
        .method("NextLevel", &GamePlay2::NextLevel)
        .method("NextFinalbtn", &GamePlay2::NextFinalbtn)
        .method("HomeFn", &GamePlay2::HomeFn)
        .method("DoubleReward", &GamePlay2::DoubleReward)
        .method("ArrowsControl", &GamePlay2::ArrowsControl)
        .method("SteeringControl", &GamePlay2::SteeringControl)
        .method("NextScene", &GamePlay2::NextScene)
        .method("HomeScene", &GamePlay2::HomeScene)
        .method("Enginestart", &GamePlay2::Enginestart)
        .method("EngineStarts", &GamePlay2::EngineStarts)
        .method("Seatbelt", &GamePlay2::Seatbelt)
        .method("BrakeLightssOn", &GamePlay2::BrakeLightssOn)
        .method("BrakeLightssOff", &GamePlay2::BrakeLightssOff)
        .method("IndicatorsLeft", &GamePlay2::IndicatorsLeft)
        .method("IndicatorsLeftFalse", &GamePlay2::IndicatorsLeftFalse)
        .method("IndicatorsRight", &GamePlay2::IndicatorsRight)
        .method("IndicatorsRightFalse", &GamePlay2::IndicatorsRightFalse)
        .method("Reagain", &GamePlay2::Reagain)
        .method("Canvason", &GamePlay2::Canvason);
}

bool GamePlay2::driftMode() const { return driftModeIn(store()); }

// The index comes from the store on each call, and the controller and body lookups below go
// through here, so all three agree on one car even if the stored number changes.
GameObject& GamePlay2::selectedCar() { return *DriftCars[store().getInt(keys::Cars)]; }

Ref<CarController> GamePlay2::selectedController() {
    return partOf<CarController>(selectedCar(), "GamePlay2.DriftCars (car controller of the selected car)");
}

Ref<Rigidbody> GamePlay2::selectedBody() {
    return partOf<Rigidbody>(selectedCar(), "GamePlay2.DriftCars (rigid body of the selected car)");
}

void GamePlay2::Awake() {
    SettingsStore& s = store();
    engine().service<AudioSystem>().setListenerVolume(s.getFloat(keys::SoundVolume, keys::DefaultVolume));
    Bg->setVolume(s.getFloat(keys::MusicVolume, keys::DefaultVolume));
    VehicleSettings& vehicle = engine().service<VehicleSettings>();
    const bool drift = driftMode();
    // Stunt mode hides these objects; in drift mode they keep whatever state the scene gave them.
    if (!drift) setAll(DriftRewardTextCoinsHide, false);
    vehicle.autoGear = true;
    // The engine runs from the start because the opening drives the car by throttle; PlayCutScene
    // stops it again before the player gets the engine button.
    vehicle.runEngineAtStart = true;
    vehicle.autoReverse = true;
    vehicle.scheme = ControlScheme::Buttons;
    // Every car, the inactive ones too: whichever is chosen runs the mode's judge.
    for (Ref<GameObject>& car : DriftCars)
        partOf<PlayerDrift>(*car, "GamePlay2.DriftCars (PlayerDrift)")->setEnabled(drift);
    // Gets the opposite flag to the loop above, so each car ends up with exactly one judge
    // enabled. With Modes at 1 that is PlayerDrift; with 0, 2 or anything else it is PlayerStunt.
    for (Ref<GameObject>& car : DriftCars)
        partOf<PlayerStunt>(*car, "GamePlay2.DriftCars (PlayerStunt)")->setEnabled(!drift);
    vehicle.selectPreset(drift ? DriftPreset : StuntPreset);
}

void GamePlay2::Start() {
    // An already registered live controller is kept; the reference is empty again after its scene
    // unloads, so the next load can register.
    if (!instance) instance = this;
    SettingsStore& s = store();
    TotalScoreFail->text = std::to_string(s.getInt(keys::Coins));
    const bool drift = driftMode();
    const std::int64_t car = s.getInt(keys::Cars);
    if (drift) {
        DriftLevels[s.getInt(keys::DriftLevels)]->setActive(true);
        selectedCar().setActive(true);
        // Only car 0 has its mass set by mode, 1350 here and 1400 in stunt; the other cars keep
        // the mass they came with.
        if (car == 0) partOf<Rigidbody>(*DriftCars[0], "GamePlay2.DriftCars[0] (rigid body)")->setMass(1350.0f);
    } else {
        selectedCar().setActive(true);
        StuntLevels[s.getInt(keys::StuntLevels)]->setActive(true);
        DriftScoregameobject->setActive(false);
        // Has to come before placeOnLevel, which may replace this mass on stunt levels that carry
        // their own weighting. In the other order the general 1400 would overwrite the level's
        // value.
        if (car == 0) partOf<Rigidbody>(*DriftCars[0], "GamePlay2.DriftCars[0] (rigid body)")->setMass(1400.0f);
    }
    placeOnLevel(s.getInt(drift ? keys::DriftLevels : keys::StuntLevels));

    // One memory test drives quality, fog and view distance together. With 6144 MB the scene gets
    // quality 2, fog and a far plane of 300; with 3072 MB it gets quality 0, no fog and 250.
    const bool highMemory = engine().device().systemMemoryMB >= HighMemoryMB;
    engine().service<GraphicsSettings>().setQuality(highMemory ? 2 : 0);
    RenderSettings::of(*scene()).fog = highMemory;
    partOf<Camera>(*DrvCameraMain, "GamePlay2.DrvCameraMain (its camera)")
        ->setFarClipPlane(highMemory ? 300.0f : 250.0f);
}

// Valid levels are 0 to 9 and index the marker list of the current mode directly, so each list
// needs a marker for every level that can be stored.
void GamePlay2::placeOnLevel(std::int64_t level) {
    if (level < 0 || level > 9) return;  // the car stays where the scene put it; no opening
    const bool drift = driftMode();
    placeOn(selectedCar(), *(drift ? LevelsPlayersPos : StuntLevelsPlayersPos)[level]);
    // The car is already on its marker here, so the opening's first shot drives it away from the
    // level's starting place.
    startSequence(PlayCutScene());
    // Level 9 is the last one, so the ordinary next button gives way to the one for the final
    // level, whose handler calls finalLevel instead of nextLevel.
    if (level == 9) {
        NextBtn->setActive(false);
        NextBtnFinal->setActive(true);
    }
    if (!drift && level == StuntLevelFacts::StuntHideLevel) StuntHide->setActive(false);
    // Drift mode never has a weighting. In stunt mode the level may name one car with a mass and
    // down force, and these apply only when that car is the selected one; any other car is left
    // alone.
    const auto weighting = drift ? std::nullopt : StuntLevelFacts::carWeighting(level);
    if (weighting && store().getInt(keys::Cars) == weighting->car) {
        GameObject& car = *DriftCars[weighting->car];
        partOf<Rigidbody>(car, "GamePlay2.DriftCars[0] (rigid body)")->setMass(weighting->mass);
        partOf<CarController>(car, "GamePlay2.DriftCars[0] (car controller)")->setDownForce(weighting->downForce);
    }
}

// Runs as a sequence that gives control back at each wait. Counted from its start: first cameras
// at 0 s, second cameras at 2.5 s, driving camera at 7.5 s, camera glide from 10 to 12 s, engine
// stopped at 12 s and the engine button at 14 s. Changing one wait shifts everything after it.
Sequence GamePlay2::PlayCutScene() {
    setAll(Camera1, true);
    // The car rolls under this throttle for the first 1.5 s only; the line after the wait sets it
    // back to zero.
    if (const auto throttle = openingThrottle(store().getInt(keys::Cars))) selectedController()->setThrottle(*throttle);
    co_await wait(1.5f);
    selectedController()->setThrottle(0.0f);
    FadeIn->setActive(true);
    co_await wait(1.0f);
    // The camera groups swap one second after FadeIn was switched on, and FadeOut takes over
    // straight afterwards, so the cut falls between the two fades.
    setAll(Camera1, false);
    setAll(Camera2, true);
    FadeIn->setActive(false);
    FadeOut->setActive(true);
    co_await wait(2.0f);
    FadeOut->setActive(false);
    co_await wait(2.0f);
    FadeIn->setActive(true);
    co_await wait(1.0f);
    setAll(Camera2, false);
    // The throttle has been zero since 1.5 s; the full handbrake now holds the car before the
    // driving camera shows it.
    selectedController()->setHandbrake(1.0f);
    DrvCamera->setActive(true);
    co_await wait(0.5f);
    FadeIn->setActive(false);
    FadeOut->setActive(true);
    Tweens& tweens = Tweens::of(*scene());
    // A duration of zero puts the camera at this offset pose at once. It stays there for two
    // seconds before the next pair of tweens moves it.
    tweens.rotate(*DrvCameraMain, Space::Local, {27.905f, -103.113f, 17.767f}, 0.0f, Ease::InOutSine);
    tweens.move(*DrvCameraMain, Space::Local, {14.68f, 6.91f, 16.73f}, 0.0f, Ease::InOutSine);
    co_await wait(2.0f);
    // Local zero is the camera's resting pose under its parent. The glide takes 2 s, the same as
    // the wait that follows, so the camera has arrived before the FadeUp and FadeDown animators
    // start.
    tweens.rotate(*DrvCameraMain, Space::Local, {0, 0, 0}, 2.0f, Ease::InOutSine);
    tweens.move(*DrvCameraMain, Space::Local, {0, 0, 0}, 2.0f, Ease::InOutSine);
    co_await wait(2.0f);
    partOf<Animator>(*FadeUp, "GamePlay2.FadeUp (its animator)")->setEnabled(true);
    partOf<Animator>(*FadeDown, "GamePlay2.FadeDown (its animator)")->setEnabled(true);
    // Ends the engine run used for the opening, so that the player's own engine start has
    // something to do.
    selectedController()->stopEngine();
    co_await wait(1.5f);
    FadeGameobject->setActive(false);
    co_await wait(0.5f);
    EngineStart->setActive(true);
}

void GamePlay2::Update() { flow_.followStoredScheme(); }

// These forwarders keep the button names on this class while the behaviour lives in LevelFlow; a
// change to what a button does belongs there.
void GamePlay2::PasuedBtn() { flow_.pause(); }
void GamePlay2::ResumeBtn() { flow_.resume(); }
void GamePlay2::RetryLevel() { flow_.retry(); }
void GamePlay2::NextLevel() { flow_.nextLevel(); }
void GamePlay2::NextScene() { flow_.reloadScene(); }
void GamePlay2::NextFinalbtn() { flow_.finalLevel(); }
void GamePlay2::HomeFn() { flow_.home(); }
void GamePlay2::HomeScene() { flow_.goHome(); }
void GamePlay2::DoubleReward() { flow_.doubleReward(); }
void GamePlay2::ArrowsControl() { flow_.chooseArrows(); }
void GamePlay2::SteeringControl() { flow_.chooseWheel(); }

// Easily confused with EngineStarts, which only plays the sound. This one reports the press to the
// signals and restarts the engine that the opening stopped.
void GamePlay2::Enginestart() {
    signals_.engineStartPressed();
    selectedController()->startEngine();
}

void GamePlay2::EngineStarts() { EngineStartSound->play(); }

void GamePlay2::Seatbelt() {
    signals_.seatBeltFastened();
    selectedController()->startEngine();
    // The timer appears only in drift mode and only on levels that define a countdown; otherwise
    // TimerCanvas is left as it was. PlayerDrift switches it off again when the car parks or
    // finishes.
    if (store().getInt(keys::Modes) == 1 && DriftLevelFacts::countdown(store().getInt(keys::DriftLevels)))
        TimerCanvas->setActive(true);
}

void GamePlay2::IndicatorsLeft() { signals_.indicatorOn(Side::Left); }
void GamePlay2::IndicatorsLeftFalse() { signals_.indicatorOff(Side::Left); }
void GamePlay2::IndicatorsRight() { signals_.indicatorOn(Side::Right); }
void GamePlay2::IndicatorsRightFalse() { signals_.indicatorOff(Side::Right); }
void GamePlay2::BrakeLightssOn() { signals_.brakeLights(true); }
void GamePlay2::BrakeLightssOff() { signals_.brakeLights(false); }

// Holds the car with a drag of 50 while it is brought back, whereas PlayerStunt::BackToPso makes
// the body kinematic. Each way has its own Canvason to undo it, and the two must not be mixed up.
void GamePlay2::Reagain() {
    selectedBody()->setDrag(50.0f);
    hideControlsForReturn(*this, *this);
    // The stunt judge registers itself in its Start and shows the return button from its Update
    // once a checkpoint is counted, so the reference is set by the time that code offers the
    // button. Its count goes along to pick the return.
    PlayerStunt& stunt = *PlayerStunt::instance;
    moveToReturnPlace(*this, stunt, stunt.Checkpoints, ReturnBy::Button);
}

// Counterpart of Reagain: until it runs, the car stays under the heavy drag and the driving
// controls stay hidden.
void GamePlay2::Canvason() {
    selectedBody()->setDrag(0.01f);
    DrvCanvas->setActive(true);
}

}  // namespace blinker
