/*
 * Sets up a parking level when the scene starts, then hands the button work to two helpers. Start
 * fills the balance texts and vehicle settings, switches on the stored level and car, has
 * setUpLevel place the car, and last picks the graphics detail by device memory. Pause and win
 * panels and the control scheme go through flow_, the car's lamps and indicators through signals_;
 * the constructor gives both the scene fields they work on. The judges reach the car, the notices
 * and the panels through instance, which is empty until Start has run.
 */
#include "parking/ParkingController.h"

#include <string>

#include "levels/LevelFacts.h"
#include "parking/TrafficRuleJudge.h"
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

Ref<ParkingController> ParkingController::instance;

namespace {

constexpr int ParkingPreset = 4;
// The bound is inclusive: a device reporting exactly 4096 MB gets the richer settings in Start,
// one reporting 4095 MB the plain ones.
constexpr int HighMemoryMB = 4096;

}  // namespace

// The header declares flow_ and signals_ after the fields passed to them here, and members are
// built in declaration order, so those fields already exist at this point. Moving either helper
// above them in the class would hand over members that are not yet built.
ParkingController::ParkingController()
    : flow_(*this,
            {.number = ParkingSceneNumber,
             .levelKey = [](const SettingsStore&) { return keys::ParkingRuleLevels; },
             .homeShowsLoading = false},
            {.pause = pausePanel,
             .win = winPanel,
             .loading = loadingPanel,
             .doubleRewardButton = doubleRewardButton,
             .balance = balanceText,
             .arrowsButton = arrowSchemeButton,
             .wheelButton = wheelSchemeButton}),
      signals_(*this,
               {.engineStartButton = engineStartButton,
                .seatBeltButton = seatBeltButton,
                .drivingControls = drivingControls,
                .brakeLights = brakeLights,
                .leftLamps = leftLamps,
                .rightLamps = rightLamps,
                .leftButtons = leftIndicatorButtons,
                .rightButtons = rightIndicatorButtons,
                .leftMark = leftIndicatorHighlight,
                .rightMark = rightIndicatorHighlight},
               {.flags =
                    [] {
                        // The judge is looked up inside the lambda, so on each call and not while
                        // this controller is being built. Its instance must be set before the
                        // first indicator press asks for the flags.
                        TrafficRuleJudge& rules = *TrafficRuleJudge::instance;
                        return IndicatorFlags{rules.leftIndicator, rules.rightIndicator};
                    },
                .driveMark = driveHighlight,
                .reverseMark = reverseHighlight}) {}

// Each string is the outward name of a member and is tied to it only here. A member can be renamed
// freely, but its string has to stay as it is, odd spelling included, or the scene's value no
// longer finds its field.
void ParkingController::reflect(Reflect<ParkingController, ClassInfo>& r) {
    r.field("ParkingRuleFollowLevels", &ParkingController::levelObjects)
        .field("ParkingLevelsCarsPosition", &ParkingController::startMarkers)
        .field("Cars", &ParkingController::cars)
        .field("NextBtn", &ParkingController::nextButton)
        .field("NextFinalBtn", &ParkingController::finalButton)
        .field("PasuedPanel", &ParkingController::pausePanel)
        .field("DrvHandBrake", &ParkingController::handbrakeButton)
        .field("DrvCanvas", &ParkingController::drivingControls)
        .field("FailPanel", &ParkingController::failPanel)
        .field("WinPanel", &ParkingController::winPanel)
        .field("WinNotification", &ParkingController::winNotice)
        .field("LoadingPanel", &ParkingController::loadingPanel)
        .field("EnngineStartBtn", &ParkingController::engineStartButton)
        .field("SeatBelt", &ParkingController::seatBeltButton)
        .field("DrvCamera", &ParkingController::chaseCameraRig)
        .field("DrvCameraMain", &ParkingController::chaseCamera)
        .field("Track1", &ParkingController::town1)
        .field("Track2", &ParkingController::town2)
        .field("BarrierCollideNoti", &ParkingController::barrierNotices)
        .field("RuleFollowNotification", &ParkingController::ruleNotices)
        .field("CarsForReversePark", &ParkingController::reverseParkColliders)
        .field("TrafficCar", &ParkingController::trafficCar)
        .field("TrafficCarWheels", &ParkingController::trafficCarWheels)
        .field("Barrier", &ParkingController::boomBarrier)
        .field("ZebraCrossingPeoples", &ParkingController::zebraPedestrians)
        .field("TrafficLightStopGo", &ParkingController::trafficLightLamps)
        .field("ZebraGO", &ParkingController::zebraWalkers)
        .field("Population", &ParkingController::townPopulations)
        .field("ManShouting", &ParkingController::shoutSound)
        .field("WinParticles", &ParkingController::winParticles)
        .field("IndiSound", &ParkingController::indicatorSoundObject)
        .field("LevelWin", &ParkingController::winSound)
        .field("BG", &ParkingController::music)
        .field("Indicator", &ParkingController::indicatorSound)
        .field("BgMainMenu", &ParkingController::menuMusic)
        .field("BrakeLights", &ParkingController::brakeLights)
        .field("IndicatorLeft", &ParkingController::leftLamps)
        .field("IndicatorRight", &ParkingController::rightLamps)
        .field("LeftIndiButons", &ParkingController::leftIndicatorButtons)
        .field("RightIndiButons", &ParkingController::rightIndicatorButtons)
        .field("Arrowcontrol", &ParkingController::arrowSchemeButton)
        .field("SteerControl", &ParkingController::wheelSchemeButton)
        .field("TotalScore", &ParkingController::balanceText)
        .field("LevelScore", &ParkingController::levelPayText)
        .field("TotalScoreFail", &ParkingController::failBalanceText)
        .field("RulesFollowedReward", &ParkingController::rulesRewardText)
        .field("AvoidCollisionReward", &ParkingController::noCollisionRewardText)
        .field("LeftIndiHighlight", &ParkingController::leftIndicatorHighlight)
        .field("RightIndiHighLight", &ParkingController::rightIndicatorHighlight)
        .field("DHightlight", &ParkingController::driveHighlight)
        .field("RHighlight", &ParkingController::reverseHighlight)
        .field("DoubleRewardbutton", &ParkingController::doubleRewardButton)
        .field("FailReason", &ParkingController::failReasonText);
    // The panel buttons and scene changes belong to the shared base, so they are left to this
    // call; the chain below adds just the car signals.
    reflectLevelFlow(r);
    // Several outward names differ only slightly: "LeftIndicator" sets the flag, "IndicatorsLeft"
    // asks for a delayed show, and "left" does the show that depends on the flag. Swapping two of
    // them would still compile, as all these methods have the same signature.
    r.method("EngineStartFn", &ParkingController::engineStartPressed)
        .method("SeatBelts", &ParkingController::seatBeltPressed)
        .method("LeftIndicator", &ParkingController::setLeftIndicatorFlag)
        .method("RightIndicator", &ParkingController::setRightIndicatorFlag)
        .method("IndicatorsLeft", &ParkingController::leftIndicatorOn)
        .method("IndicatorsLeftFalse", &ParkingController::leftIndicatorOff)
        .method("IndicatorsRight", &ParkingController::rightIndicatorOn)
        .method("IndicatorsRightFalse", &ParkingController::rightIndicatorOff)
        .method("left", &ParkingController::showLeftIndicator)
        .method("LeftFalse", &ParkingController::hideLeftIndicator)
        .method("right", &ParkingController::showRightIndicator)
        .method("rightFalse", &ParkingController::hideRightIndicator)
        .method("DHighLight", &ParkingController::highlightDrive)
        .method("RHightLight", &ParkingController::highlightReverse)
        .method("BrakeLightssOn", &ParkingController::brakeLightsOn)
        .method("BrakeLightssOff", &ParkingController::brakeLightsOff);
}

// Reads the stored index afresh on each call and keeps no copy, so a changed choice is followed
// from the next call on. chosenController and chosenBody build on it and follow along.
GameObject& ParkingController::chosenCar() { return *cars[store().getInt(keys::Cars)]; }

// The text names the scene field and the part looked for, in the scene's own naming rather than
// this class's.
Ref<CarController> ParkingController::chosenController() {
    return partOf<CarController>(chosenCar(), "GameManager.Cars (car controller of the chosen car)");
}

Ref<Rigidbody> ParkingController::chosenBody() {
    return partOf<Rigidbody>(chosenCar(), "GameManager.Cars (rigid body of the chosen car)");
}

// Writes the line only and does not open the panel. The judge calls it as soon as the level fails,
// and its delayed failLevel shows the panel two or three seconds later, with the text already in
// place.
void ParkingController::showFailReason(FailReason reason) { failReasonText->text = failReasonLine(reason); }

void ParkingController::Start() {
    SettingsStore& s = store();
    balanceText->text = std::to_string(s.getInt(keys::Coins));
    instance = this;
    VehicleSettings& vehicle = engine().service<VehicleSettings>();
    // The preset is selected first and the single settings are written after it, so the values
    // below stand whatever the preset holds.
    vehicle.selectPreset(ParkingPreset);
    vehicle.autoReverse = false;
    vehicle.autoGear = false;
    // The engine stays off until the player starts it, which is what the engine start button is
    // for.
    vehicle.runEngineAtStart = false;
    // Only a starting value: Update brings the scheme in line with the stored one.
    vehicle.scheme = ControlScheme::Wheel;
    // The listener volume acts on everything heard, the music volume on its own source alone, so
    // the music is scaled by both. Each falls back to the same default when nothing is stored.
    engine().service<AudioSystem>().setListenerVolume(s.getFloat(keys::SoundVolume, keys::DefaultVolume));
    music->setVolume(s.getFloat(keys::MusicVolume, keys::DefaultVolume));
    // A failed level pays nothing, so the fail panel can take its balance now; a win rewrites
    // balanceText alone.
    failBalanceText->text = std::to_string(s.getInt(keys::Coins));

    // Levels count from 0, and the same number picks the level object here and the start marker in
    // setUpLevel.
    const std::int64_t level = s.getInt(keys::ParkingRuleLevels);
    levelObjects[level]->setActive(true);
    chosenCar().setActive(true);
    setUpLevel(level);

    // One memory test decides three things: view distance, quality and whether the town is
    // populated. With 3072 MB the camera sees 120 units at quality 0 in an empty town; with 6144
    // MB it sees 150 at quality 2 with people about.
    const bool highMemory = engine().device().systemMemoryMB >= HighMemoryMB;
    partOf<Camera>(*chaseCamera, "GameManager.DrvCameraMain (its camera)")
        ->setFarClipPlane(highMemory ? 150.0f : 120.0f);
    engine().service<GraphicsSettings>().setQuality(highMemory ? 2 : 0);
    // The list follows the town number: entry 0 goes with town1 and entry 1 with town2, the same
    // reading setUpLevel uses. The level must be known by now, which is why this comes late in
    // Start.
    if (highMemory) townPopulations[ParkingLevelFacts::townOf(level)]->setActive(true);
}

// Places the chosen car on the level's marker and switches on what the level needs. It accepts
// levels 0 to 9; outside that range it returns before a town is switched on or a button changed.
void ParkingController::setUpLevel(std::int64_t level) {
    if (level < 0 || level > 9) return;  // the car stays where the scene put it
    GameObject& car = chosenCar();
    GameObject& marker = *startMarkers[level];
    car.transform().setPositionAndRotation(marker.transform().position(), marker.transform().rotation());
    // Only some levels take the marker's size as well; in the others the car keeps the scale it
    // has in the scene.
    if (ParkingLevelFacts::scalesCar(level)) car.transform().setLocalScale(marker.transform().localScale());
    (ParkingLevelFacts::townOf(level) == 1 ? town2 : town1)->setActive(true);
    // These colliders are only switched on here, never off, so in other levels they stay as the
    // scene left them.
    if (ParkingLevelFacts::reverseParkColliders(level))
        for (Ref<BoxCollider>& collider : reverseParkColliders) collider->setEnabled(true);
    // Level 9 is the tenth and last, so there is no next level to offer and the final button takes
    // the place of the next button.
    if (level == 9) {
        nextButton->setActive(false);
        finalButton->setActive(true);
    }
}

void ParkingController::Update() {
    // Repeated each frame, so the button is hidden again even if something else shows it.
    handbrakeButton->setActive(false);
    // Checked each frame, so a scheme chosen during play takes effect without reloading the scene.
    flow_.followStoredScheme();
}

// From here down the methods only pass the call on. They exist because the registered names take
// no arguments: the side, or on and off, is fixed here instead.
void ParkingController::engineStartPressed() { signals_.engineStartPressed(); }
void ParkingController::seatBeltPressed() { signals_.seatBeltFastened(); }
void ParkingController::setLeftIndicatorFlag() { signals_.flagIndicator(Side::Left); }
void ParkingController::setRightIndicatorFlag() { signals_.flagIndicator(Side::Right); }
void ParkingController::leftIndicatorOn() { signals_.showIndicatorLater(Side::Left); }
void ParkingController::rightIndicatorOn() { signals_.showIndicatorLater(Side::Right); }
void ParkingController::leftIndicatorOff() { signals_.indicatorOffPressed(Side::Left); }
void ParkingController::rightIndicatorOff() { signals_.indicatorOffPressed(Side::Right); }
void ParkingController::showLeftIndicator() { signals_.showIndicatorIfFlagged(Side::Left); }
void ParkingController::showRightIndicator() { signals_.showIndicatorIfFlagged(Side::Right); }
void ParkingController::hideLeftIndicator() { signals_.hideIndicatorIfNoneFlagged(Side::Left); }
void ParkingController::hideRightIndicator() { signals_.hideIndicatorIfNoneFlagged(Side::Right); }
void ParkingController::highlightDrive() { signals_.markDrive(); }
void ParkingController::highlightReverse() { signals_.markReverse(); }
void ParkingController::brakeLightsOn() { signals_.brakeLights(true); }
void ParkingController::brakeLightsOff() { signals_.brakeLights(false); }

}  // namespace blinker
