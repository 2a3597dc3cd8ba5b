/*
 * Sets up one drift or stunt level from stored values, runs its opening and answers the buttons
 * pressed while driving. Awake fixes the vehicle settings and the judges; Start then turns on the
 * level and car and calls placeOnLevel, which starts the opening. The opening is a row of numbered
 * steps that share openingStep_, so the timed sequence and a skip run the same code and cannot
 * repeat a step. Its last step shows the engine-start button, and the engine and seat-belt presses
 * take over from there. Mode, level and car are read from the store again wherever they are
 * needed.
 */
#include "drift_stunt/DriftStuntController.h"

#include <string>
#include <utility>

#include "drift_stunt/CheckpointReturn.h"
#include "drift_stunt/DriftJudge.h"
#include "drift_stunt/StuntJudge.h"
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

Ref<DriftStuntController> DriftStuntController::instance = Ref<DriftStuntController>::named("GamePlay2.instance");

namespace {

constexpr int DriftPreset = 2;
constexpr int StuntPreset = 4;
constexpr int HighMemoryMB = 4096;

/// Throttle of the opening's first shot by car; nothing for a car outside 0..5.
std::optional<float> openingThrottle(std::int64_t car) {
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

bool driftModeIn(const SettingsStore& store) { return store.getInt(keys::Modes) == 1; }

// Drift and stunt each keep their own level number, so the mode has to be read before the level.
// LevelFlow is given this function rather than a key for the same reason.
std::string_view playedLevelKey(const SettingsStore& store) {
    return driftModeIn(store) ? keys::DriftLevels : keys::StuntLevels;
}

void setAll(RefList<GameObject>& objects, bool active) {
    for (Ref<GameObject>& object : objects) object->setActive(active);
}

// The marker gives the heading as well as the place, so turning a marker in the scene turns the
// car's start.
void placeOn(GameObject& car, GameObject& marker) {
    car.transform().setPositionAndRotation(marker.transform().position(), marker.transform().rotation());
}

}  // namespace

// Members are built in the order they are declared, so flow_ and signals_ must stay below the
// fields handed to them here.
DriftStuntController::DriftStuntController()
    : flow_(*this, {.number = DriftStuntSceneNumber, .levelKey = playedLevelKey, .homeShowsLoading = true},
            {.pause = pausePanel,
             .win = winPanel,
             .loading = loadingPanel,
             .doubleRewardButton = doubleRewardButton,
             .balance = balanceText,
             .arrowsButton = arrowSchemeButton,
             .wheelButton = wheelSchemeButton}),
      signals_(*this, {.engineStartButton = engineStartButton,
                       .seatBeltButton = seatBeltButton,
                       .drivingControls = drivingControls,
                       .brakeLights = brakeLights,
                       .leftLamps = leftLamps,
                       .rightLamps = rightLamps,
                       .leftButtons = leftIndicatorButtons,
                       .rightButtons = rightIndicatorButtons,
                       .leftMark = leftPopup,
                       .rightMark = rightPopup}) {}

// The strings are the names these members go by outside C++, so spellings such as "PasuedPanel"
// and "FailSOund" are keys to keep as they stand, even when a member is renamed.
void DriftStuntController::reflect(Reflect<DriftStuntController, ClassInfo>& r) {
    r.field("DriftLevels", &DriftStuntController::driftLevelObjects)
        .field("DriftCars", &DriftStuntController::cars)
        .field("LevelsPlayersPos", &DriftStuntController::driftStartMarkers)
        .field("PasuedPanel", &DriftStuntController::pausePanel)
        .field("FailPanel", &DriftStuntController::failPanel)
        .field("WinPanel", &DriftStuntController::winPanel)
        .field("LoadingPanel", &DriftStuntController::loadingPanel)
        .field("DrvCamera", &DriftStuntController::chaseCameraRig)
        .field("DrvCameraMain", &DriftStuntController::chaseCamera)
        .field("DrvCanvas", &DriftStuntController::drivingControls)
        .field("TimerCanvas", &DriftStuntController::countdownPanel)
        .field("Arrowcontrol", &DriftStuntController::arrowSchemeButton)
        .field("SteerControl", &DriftStuntController::wheelSchemeButton)
        .field("Camera1", &DriftStuntController::openingShot1)
        .field("Camera2", &DriftStuntController::openingShot2)
        .field("NextBtn", &DriftStuntController::nextButton)
        .field("NextBtnFinal", &DriftStuntController::finalButton)
        .field("EngineStart", &DriftStuntController::engineStartButton)
        .field("SeatBelt", &DriftStuntController::seatBeltButton)
        .field("BrakeLights", &DriftStuntController::brakeLights)
        .field("IndicatorLeft", &DriftStuntController::leftLamps)
        .field("IndicatorRight", &DriftStuntController::rightLamps)
        .field("LeftIndiButons", &DriftStuntController::leftIndicatorButtons)
        .field("RightIndiButons", &DriftStuntController::rightIndicatorButtons)
        .field("FadeOut", &DriftStuntController::fadeOut)
        .field("FadeIn", &DriftStuntController::fadeIn)
        .field("FadeUp", &DriftStuntController::fadeUp)
        .field("FadeDown", &DriftStuntController::fadeDown)
        .field("FadeGameobject", &DriftStuntController::openingFade)
        .field("WinSound", &DriftStuntController::winSound)
        .field("Bg", &DriftStuntController::music)
        .field("FailSOund", &DriftStuntController::failSound)
        .field("BgMainMenu", &DriftStuntController::menuMusic)
        .field("WinParticles", &DriftStuntController::winParticles)
        .field("AirportPlanes", &DriftStuntController::airportPlanes)
        .field("TotalScore", &DriftStuntController::balanceText)
        .field("DriftScore", &DriftStuntController::driftScoreText)
        .field("TotalScoreFail", &DriftStuntController::failBalanceText)
        .field("LevelReward", &DriftStuntController::levelRewardText)
        .field("Beep", &DriftStuntController::beep)
        .field("StuntLevelsPlayersPos", &DriftStuntController::stuntStartMarkers)
        .field("StuntLevels", &DriftStuntController::stuntLevelObjects)
        .field("StuntWinParticles", &DriftStuntController::stuntWinParticles)
        .field("DriftScoregameobject", &DriftStuntController::driftScorePanel)
        .field("StuntHide", &DriftStuntController::stuntHiddenObject)
        .field("ReagainButton", &DriftStuntController::checkpointReturnButton)
        .field("leftPopup", &DriftStuntController::leftPopup)
        .field("RightPopup", &DriftStuntController::rightPopup)
        .field("DriftRewardTextCoinsHide", &DriftStuntController::driftRewardTexts)
        .field("EngineStartSound", &DriftStuntController::engineStartSound)
        .field("WinLevelCelebration", &DriftStuntController::celebrationSound)
        .field("DoubleRewardbutton", &DriftStuntController::doubleRewardButton)
        .field("FailReason", &DriftStuntController::failReasonText);
    reflectLevelFlow(r);
    // These names are how calls by name reach the methods. Renaming a C++ method is harmless,
    // while changing its string cuts off whatever calls it by that string.
    r.method("Enginestart", &DriftStuntController::engineStartPressed)
        .method("EngineStarts", &DriftStuntController::playEngineStartSound)
        .method("Seatbelt", &DriftStuntController::seatBeltPressed)
        .method("BrakeLightssOn", &DriftStuntController::brakeLightsOn)
        .method("BrakeLightssOff", &DriftStuntController::brakeLightsOff)
        .method("IndicatorsLeft", &DriftStuntController::leftIndicatorOn)
        .method("IndicatorsLeftFalse", &DriftStuntController::leftIndicatorOff)
        .method("IndicatorsRight", &DriftStuntController::rightIndicatorOn)
        .method("IndicatorsRightFalse", &DriftStuntController::rightIndicatorOff)
        .method("Reagain", &DriftStuntController::returnToCheckpoint)
        .method("Canvason", &DriftStuntController::showDrivingControlsAgain)
        .method("SkipOpening", &DriftStuntController::skipOpening);
}

bool DriftStuntController::driftMode() const { return driftModeIn(store()); }

// Looked up in the store at each call and not cached, so a change of the stored "Cars" during the
// level would redirect chosenController and chosenBody at once.
GameObject& DriftStuntController::chosenCar() { return *cars[store().getInt(keys::Cars)]; }

Ref<CarController> DriftStuntController::chosenController() {
    return partOf<CarController>(chosenCar(), "GamePlay2.DriftCars (car controller of the selected car)");
}

Ref<Rigidbody> DriftStuntController::chosenBody() {
    return partOf<Rigidbody>(chosenCar(), "GamePlay2.DriftCars (rigid body of the selected car)");
}

// Only writes the line; it does not show failPanel.
void DriftStuntController::showFailReason(FailReason reason) { failReasonText->text = failReasonLine(reason); }

// Leaves each car with exactly one of its two judges enabled, and does so before Start activates
// the chosen car. Both volumes fall back to DefaultVolume when nothing is stored.
void DriftStuntController::Awake() {
    SettingsStore& s = store();
    engine().service<AudioSystem>().setListenerVolume(s.getFloat(keys::SoundVolume, keys::DefaultVolume));
    music->setVolume(s.getFloat(keys::MusicVolume, keys::DefaultVolume));
    VehicleSettings& vehicle = engine().service<VehicleSettings>();
    const bool drift = driftMode();
    if (!drift) setAll(driftRewardTexts, false);
    vehicle.autoGear = true;
    // The opening's first shot gives the car throttle before the player has pressed anything; step
    // 8 stops the engine again so that the player can start it.
    vehicle.runEngineAtStart = true;
    vehicle.autoReverse = true;
    // Only a starting value: Update has flow_ follow the stored scheme from then on.
    vehicle.scheme = ControlScheme::Buttons;
    // Every car, the inactive ones too: whichever is chosen runs the mode's judge.
    for (Ref<GameObject>& car : cars) partOf<DriftJudge>(*car, "GamePlay2.DriftCars (PlayerDrift)")->setEnabled(drift);
    for (Ref<GameObject>& car : cars) partOf<StuntJudge>(*car, "GamePlay2.DriftCars (PlayerStunt)")->setEnabled(!drift);
    vehicle.selectPreset(drift ? DriftPreset : StuntPreset);
}

// The order matters: the masses set here come before placeOnLevel, which may replace them, and
// openingHolds_ is chosen before placeOnLevel hands it to the sequence.
void DriftStuntController::Start() {
    if (!instance) instance = this;
    SettingsStore& s = store();
    failBalanceText->text = std::to_string(s.getInt(keys::Coins));
    const bool drift = driftMode();
    const std::int64_t car = s.getInt(keys::Cars);
    if (drift) {
        driftLevelObjects[s.getInt(keys::DriftLevels)]->setActive(true);
        chosenCar().setActive(true);
        if (car == 0) partOf<Rigidbody>(*cars[0], "GamePlay2.DriftCars[0] (rigid body)")->setMass(1350.0f);
    } else {
        chosenCar().setActive(true);
        stuntLevelObjects[s.getInt(keys::StuntLevels)]->setActive(true);
        driftScorePanel->setActive(false);
        // The general stunt mass for car 0. A level whose weighting names this car overwrites it
        // in placeOnLevel, so it must be set first.
        if (car == 0) partOf<Rigidbody>(*cars[0], "GamePlay2.DriftCars[0] (rigid body)")->setMass(1400.0f);
    }
    // Remembered for loadLevelScene, which compares it with the store later to tell a retry from a
    // move to another level.
    playing_ = levelPlayed();
    // Taking the mark also clears it, so one retry shortens one opening. An empty mark never
    // equals playing_, which has just been set, and so gives FullOpening; a mark for another mode
    // or level does too.
    const auto retried = std::exchange(engine().service<LevelRetry>().retrying, std::nullopt);
    openingHolds_ = retried == playing_ ? RetryOpening : FullOpening;
    placeOnLevel(s.getInt(drift ? keys::DriftLevels : keys::StuntLevels));

    // The limit itself counts as high: 4096 MB gets quality 2, fog and a 300 far plane, while 4000
    // MB gets quality 0, no fog and 250.
    const bool highMemory = engine().device().systemMemoryMB >= HighMemoryMB;
    engine().service<GraphicsSettings>().setQuality(highMemory ? 2 : 0);
    RenderSettings::of(*scene()).fog = highMemory;
    partOf<Camera>(*chaseCamera, "GamePlay2.DrvCameraMain (its camera)")->setFarClipPlane(highMemory ? 300.0f : 250.0f);
}

// Puts the chosen car on the level's start marker, begins the opening and applies what is special
// to single levels. Levels run from 0 to 9, and the number indexes the marker list of the current
// mode.
void DriftStuntController::placeOnLevel(std::int64_t level) {
    if (level < 0 || level > 9) return;  // the car stays where the scene put it; no opening
    const bool drift = driftMode();
    placeOn(chosenCar(), *(drift ? driftStartMarkers : stuntStartMarkers)[level]);
    // Must come before the sequence starts: PlayCutScene loops only while openingPlays() holds,
    // and at -1 it would end without running a step.
    openingStep_ = 0;
    openingSkip->setActive(true);
    opening_ = startSequence(PlayCutScene(openingHolds_));
    // Level 9 is the last one, so the win panel's next button gives way to the final button.
    if (level == 9) {
        nextButton->setActive(false);
        finalButton->setActive(true);
    }
    if (!drift && level == StuntLevelFacts::StuntHideLevel) stuntHiddenObject->setActive(false);
    // Drift levels get no weighting. In stunt it applies only when the stored car is the one it
    // names, and then sets down force along with mass.
    const auto weighting = drift ? std::nullopt : StuntLevelFacts::carWeighting(level);
    if (weighting && store().getInt(keys::Cars) == weighting->car) {
        GameObject& car = *cars[weighting->car];
        partOf<Rigidbody>(car, "GamePlay2.DriftCars[0] (rigid body)")->setMass(weighting->mass);
        partOf<CarController>(car, "GamePlay2.DriftCars[0] (car controller)")->setDownForce(weighting->downForce);
    }
}

// Runs a step, then waits out that step's hold. A zero hold does not suspend: with RetryOpening
// steps 0 to 5 run in one go and the first wait is 0.05 s. The holds are taken by value because
// the coroutine goes on after its caller has returned.
Sequence DriftStuntController::PlayCutScene(OpeningHolds holds) {
    while (openingPlays()) {
        // Read before the call below, which advances openingStep_; otherwise each step would be
        // given the next one's hold.
        const int step = openingStep_;
        // Step 10 has no entry in the ten holds, so it gets zero and the loop ends right after it.
        const float hold = step < static_cast<int>(holds.size()) ? holds[step] : 0.0f;
        runNextOpeningStep(hold);
        if (hold > 0.0f) co_await wait(hold);
    }
}

// Advances openingStep_ and then does that step's work. The steps build on each other, each
// switching off what an earlier one switched on, so they must run in order and once each.
void DriftStuntController::runNextOpeningStep(float easeSeconds) {
    Tweens& tweens = Tweens::of(*scene());
    switch (openingStep_++) {
        case 0:
            setAll(openingShot1, true);
            if (const auto throttle = openingThrottle(store().getInt(keys::Cars)))
                chosenController()->setThrottle(*throttle);
            break;
        case 1:
            // Ends the throttle of step 0, after 1.5 s in the full opening and with no wait
            // between on a retry or an early skip.
            chosenController()->setThrottle(0.0f);
            fadeIn->setActive(true);
            break;
        case 2:
            // The cut between shots waits until fadeIn has been up for step 1's hold. Steps 4 to 6
            // repeat the pattern for the change to the chase camera.
            setAll(openingShot1, false);
            setAll(openingShot2, true);
            fadeIn->setActive(false);
            fadeOut->setActive(true);
            break;
        case 3:
            fadeOut->setActive(false);
            break;
        case 4:
            fadeIn->setActive(true);
            break;
        case 5:
            setAll(openingShot2, false);
            chosenController()->setHandbrake(1.0f);
            chaseCameraRig->setActive(true);
            break;
        case 6:
            fadeIn->setActive(false);
            fadeOut->setActive(true);
            // Zero-second tweens put the camera at the start of its swing, from which step 7 eases
            // it home.
            tweens.rotate(*chaseCamera, Space::Local, chaseShotTurn, 0.0f, Ease::InOutSine);
            tweens.move(*chaseCamera, Space::Local, chaseShotPlace, 0.0f, Ease::InOutSine);
            break;
        case 7:
            // The ease lasts as long as the step's hold, 2 s in full and 0.5 s on a retry, so it
            // fills the wait before step 8. A skip passes 0 and the camera jumps.
            easeChaseCameraHome(easeSeconds);
            break;
        case 8:
            partOf<Animator>(*fadeUp, "GamePlay2.FadeUp (its animator)")->setEnabled(true);
            partOf<Animator>(*fadeDown, "GamePlay2.FadeDown (its animator)")->setEnabled(true);
            chosenController()->stopEngine();
            break;
        case 9:
            openingFade->setActive(false);
            break;
        // Step 10. openingStep_ is now 11, so openingPlays() turns false, which ends the sequence
        // and makes later skips do nothing.
        default:
            engineStartButton->setActive(true);
            openingSkip->setActive(false);
            break;
    }
}

// Home is zero offset and zero turn in the camera's local space, so where the camera rests is
// decided by its parent.
void DriftStuntController::easeChaseCameraHome(float seconds) {
    Tweens& tweens = Tweens::of(*scene());
    tweens.rotate(*chaseCamera, Space::Local, {0, 0, 0}, seconds, Ease::InOutSine);
    tweens.move(*chaseCamera, Space::Local, {0, 0, 0}, seconds, Ease::InOutSine);
}

// Stops the timed sequence and runs the steps it had left. Skipped during step 3's hold,
// openingStep_ is 4, so steps 4 to 10 run here.
void DriftStuntController::skipOpening() {
    if (!openingPlays()) return;
    const bool easing = openingStep_ > 7;  // step 7's ease back may still be under way
    stopSequence(opening_);
    while (openingPlays()) runNextOpeningStep(0.0f);
    // With openingStep_ at 8 or more the loop has not run step 7 again, so the camera could still
    // be on its way; this sends it home at once. At 7 or less the loop ran step 7 itself with zero
    // seconds.
    if (easing) easeChaseCameraHome(0.0f);
}

std::pair<bool, std::int64_t> DriftStuntController::levelPlayed() const {
    return {driftMode(), store().getInt(playedLevelKey(store()))};
}

void DriftStuntController::Update() { flow_.followStoredScheme(); }

// The mark must be set before the load, because the new scene's Start reads it. Playing drift
// level 3 with 3 still stored marks a retry; if the stored level has moved to 4, no mark is set
// and the full opening plays.
void DriftStuntController::loadLevelScene() {
    // The same level again is a retry: the reloaded scene plays the short opening.
    if (playing_ && levelPlayed() == *playing_) engine().service<LevelRetry>().retrying = playing_;
    LevelController::loadLevelScene();
}

void DriftStuntController::engineStartPressed() {
    signals_.engineStartPressed();
    chosenController()->startEngine();
}

void DriftStuntController::playEngineStartSound() { engineStartSound->play(); }

// Starts the engine just as the engine button does. The countdown panel appears with this press
// and not the earlier one, and only on drift levels that have a countdown.
void DriftStuntController::seatBeltPressed() {
    signals_.seatBeltFastened();
    chosenController()->startEngine();
    if (store().getInt(keys::Modes) == 1 && DriftLevelFacts::countdown(store().getInt(keys::DriftLevels)))
        countdownPanel->setActive(true);
}

void DriftStuntController::leftIndicatorOn() { signals_.indicatorOn(Side::Left); }
void DriftStuntController::leftIndicatorOff() { signals_.indicatorOff(Side::Left); }
void DriftStuntController::rightIndicatorOn() { signals_.indicatorOn(Side::Right); }
void DriftStuntController::rightIndicatorOff() { signals_.indicatorOff(Side::Right); }
void DriftStuntController::brakeLightsOn() { signals_.brakeLights(true); }
void DriftStuntController::brakeLightsOff() { signals_.brakeLights(false); }

// The heavy drag holds the car back during the return and stays until showDrivingControlsAgain
// lowers it. The places come from the stunt judge, so StuntJudge::instance must be set when this
// is called.
void DriftStuntController::returnToCheckpoint() {
    chosenBody()->setDrag(50.0f);
    hideControlsForReturn(*this, *this);
    StuntJudge& stunt = *StuntJudge::instance;
    moveToReturnPlace(*this, stunt, stunt.checkpoints, ReturnBy::Button);
}

// The second half of returnToCheckpoint, reached by name as "Canvason". It sets a fixed drag of
// 0.01 and does not restore an earlier value, so a car given another drag would lose it after a
// return.
void DriftStuntController::showDrivingControlsAgain() {
    chosenBody()->setDrag(0.01f);
    drivingControls->setActive(true);
}

}  // namespace blinker
