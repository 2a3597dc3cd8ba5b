/*
 * Decides whether a parking attempt is won or failed from what the car touches. Standing in the
 * finish trigger fills a bar, and a full bar starts the win sequence, which later unlocks and
 * pays. Barrier touches use up health icons until the third one fails the level; hitting a
 * pedestrian fails it at once. Both paths must first claim the outcome through the controller's
 * settle, so a won level cannot fail afterwards, nor a failed one be won. The controller's
 * instance has to be set before contacts arrive.
 */
#include "parking/ParkingJudge.h"

#include <algorithm>
#include <string>

#include "levels/LevelFacts.h"
#include "parking/ParkingController.h"
#include "parking/ParkingVerdict.h"
#include "parking/TrafficRuleJudge.h"
#include "platform/ads/AdService.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PartOf.h"
#include "platform/input/Vibration.h"
#include "platform/path/PathMover.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/CarController.h"
#include "state/Progress.h"
#include "state/StoreKeys.h"

namespace blinker {

Ref<ParkingJudge> ParkingJudge::instance;

namespace {

// An empty bar fills in 1 / 0.5 = 2 seconds and drains at the same rate once the car leaves.
constexpr float BarSpeed = 0.5f;  // of the bar per second
// Nearly weightless, so knocking a pedestrian over hardly changes the car's own motion.
constexpr float PedestrianMass = 0.00001f;
constexpr float FullTolerance = 1e-4f;  // of the bar: 0.2 ms of standing

// Switches on first and off second, so an index given in both lists ends up off. The lists must be
// long enough for the indices the callers write out.
void show(RefList<GameObject>& list, std::initializer_list<int> on, std::initializer_list<int> off) {
    for (int i : on) list[i]->setActive(true);
    for (int i : off) list[i]->setActive(false);
}

}  // namespace

void ParkingJudge::reflect(Reflect<ParkingJudge, ClassInfo>& r) {
    r.field("PlayerHealth", &ParkingJudge::healthText)
        .field("FinishSlider", &ParkingJudge::finishBar)
        .field("HealthCounter", &ParkingJudge::barrierTouches)
        .field("isSliderOn", &ParkingJudge::finishBarFilling)
        .field("WinPanelcheck", &ParkingJudge::winStarted);
    r.method("LevelFail", &ParkingJudge::failLevel).method("NotificationsFalse", &ParkingJudge::hideBarrierNotices);
}

// Caches the parts of the car this judge sits on and clears the touch count, whatever value the
// scene gave it.
void ParkingJudge::Start() {
    instance = this;
    car = getComponent<CarController>();
    car.setLabel("PlayerHit.Cars");
    rb = getComponent<Rigidbody>();
    rb.setLabel("PlayerHit.rb");
    barrierTouches = 0;
}

// A contact outside a physics step (a scenario's) has no step that stopped the car: its reading is how fast it came.
float ParkingJudge::speed() { return time().inFixedStep() ? std::max(speedBeforeStep_, car->speed()) : car->speed(); }

// Runs before the step whose contacts the handlers below hear about.
void ParkingJudge::FixedUpdate() { speedBeforeStep_ = car->speed(); }

void ParkingJudge::vibrate() { engine().service<Vibration>().vibrate(); }

// A kinematic body no longer answers to forces or contacts, so the car stays put.
void ParkingJudge::freezeChosenCar() { ParkingController::instance->chosenBody()->setIsKinematic(true); }

void ParkingJudge::Update() {
    Slider& bar = *finishBar;
    const float d = time().deltaTime() * BarSpeed;
    float value = finishBarFilling ? bar.value + d : bar.value - d;
    // Frame times in float add up a hair short of 1 after exactly 2 s: that hair counts as full.
    if (value > 1.0f - FullTolerance) value = 1.0f;
    // The snap above writes exactly 1, which is what makes the equality test below dependable.
    bar.setValue(value);
    // Here winStarted being true means the win can still be claimed. It is cleared after the first
    // full bar whether or not the claim succeeds, so the sequence starts at most once.
    if (bar.value == 1.0f && winStarted) {
        // A level that has failed stays failed: its bar fills for nothing.
        if (ParkingController::instance->settle(LevelOutcome::Won)) startSequence(WinPanel());
        winStarted = false;
    }
    // Hides the bar once it has drained. This method belongs to the car's judge, not to the bar,
    // so it goes on running and can show the bar again.
    bar.gameObject().setActive(bar.value > 0.0f);
}

void ParkingJudge::OnTriggerStay(GameObject& other) {
    if (!other.compareTag("FinalPoint")) return;
    finishBarFilling = true;
    // On these levels the car is frozen as soon as it is in the finish area, so it cannot roll out
    // while the bar fills.
    if (ParkingLevelFacts::frozenFinish(store().getInt(keys::ParkingRuleLevels))) freezeChosenCar();
}

void ParkingJudge::OnTriggerExit(GameObject& other) {
    if (other.compareTag("FinalPoint")) finishBarFilling = false;
}

// Takes one barrier touch. With h the count before it, h = 0 puts out icon 0 and shows notices 0
// and 1, h = 1 puts out icon 1 and shows 0 and 2, and h = 2 puts out icon 2 and fails the level.
// Callers check that h is a valid icon index.
void ParkingJudge::touch(bool byTrigger) {
    ParkingController& gm = *ParkingController::instance;
    auto& notices = gm.barrierNotices;
    const std::int64_t h = barrierTouches;
    // The touch that would fail a level already won counts for nothing: the win stands.
    if (h >= 2 && !gm.settle(LevelOutcome::Failed)) return;
    healthText[h]->setActive(false);
    if (h < 2) {
        barrierTouches = h + 1;
        vibrate();
        Log::get().write("Touch");
        engine().events().emit(ParkingVerdict::Touch);
        if (barrierTouches == 1)
            show(notices, {0, 1}, {2, 3});
        else
            show(notices, {0, 2}, {1, 3});
        invoke(&ParkingJudge::hideBarrierNotices, 2.5f);
        return;
    }
    // The panel comes two seconds later, but the controls go and the car freezes within this call,
    // so the player cannot drive on in between.
    invoke(&ParkingJudge::failLevel, 2.0f);
    gm.showFailReason(FailReason::BarrierTouches);
    vibrate();
    notices[3]->setActive(true);
    // A trigger touch also clears the earlier warnings at once; after a collision they stay until
    // the delayed hide.
    if (byTrigger) show(notices, {}, {1, 0, 2});
    gm.drivingControls->setActive(false);
    invoke(&ParkingJudge::hideBarrierNotices, 2.0f);
    Log::get().write("Fail");
    engine().events().emit(ParkingVerdict::Fail);
    freezeChosenCar();
}

void ParkingJudge::OnCollisionEnter(const Collision& collision) {
    GameObject& other = collision.other;
    ParkingController& gm = *ParkingController::instance;
    // Past the icons (only fast speed breakers get the count there) a touch changes nothing.
    if (other.compareTag("Barrier") && speed() >= TouchSpeed && barrierTouches >= 0 &&
        barrierTouches < static_cast<std::int64_t>(healthText.size()) &&
        healthText[barrierTouches]->activeInHierarchy())
        touch(false);
    if (other.compareTag("SpeedBreaker") && speed() >= TouchSpeed) {
        vibrate();
        gm.drivingControls->setActive(false);
        invoke(&ParkingJudge::hideBarrierNotices, 2.0f);
        ++barrierTouches;
        Log::get().write("Fail");
        engine().events().emit(ParkingVerdict::Fail);
    }
    if (other.compareTag("ZebraCrossing")) {
        // A pedestrian may have no body of its own, so one is added before the mass is set. The
        // mover and animator are then stopped, as they would go on steering the figure against the
        // physics.
        Rigidbody* body = other.getComponent<Rigidbody>();
        if (!body) body = &other.addComponent<Rigidbody>();
        body->setMass(PedestrianMass);
        if (auto* mover = other.getComponent<PathMover>()) mover->setEnabled(false);
        if (auto* animator = other.getComponent<Animator>()) animator->setEnabled(false);
        // Knocked over all the same, but a pedestrian met after the win fails nothing.
        if (!gm.settle(LevelOutcome::Failed)) return;
        // One second longer than for barrier touches: the notice goes at 2 seconds and the panel
        // follows at 3.
        invoke(&ParkingJudge::failLevel, 3.0f);
        gm.showFailReason(FailReason::PedestrianHit);
        vibrate();
        gm.barrierNotices[3]->setActive(true);
        gm.drivingControls->setActive(false);
        gm.shoutSound->play();
        invoke(&ParkingJudge::hideBarrierNotices, 2.0f);
        Log::get().write("Fail");
        engine().events().emit(ParkingVerdict::Fail);
        freezeChosenCar();
    }
}

void ParkingJudge::OnTriggerEnter(GameObject& other) {
    ParkingController& gm = *ParkingController::instance;
    // Trigger barriers carry the tag in lower case, unlike the solid ones, and count at any speed.
    if (other.compareTag("barrier") && barrierTouches >= 0 &&
        barrierTouches < static_cast<std::int64_t>(healthText.size()))
        touch(true);
    if (other.compareTag("SpeedBreaker") && speed() >= TouchSpeed) {
        vibrate();
        // The count rises without an icon going out: after one fast breaker, the next barrier
        // touch starts at h = 1 and takes icon 1.
        ++barrierTouches;
        show(gm.barrierNotices, {0, 1}, {2, 3});
        invoke(&ParkingJudge::hideBarrierNotices, 2.5f);
    }
}

void ParkingJudge::hideBarrierNotices() { show(ParkingController::instance->barrierNotices, {}, {0, 1, 2, 3}); }

// Runs as a delayed call after the outcome was settled, so it only presents the failure and does
// not check it again.
void ParkingJudge::failLevel() {
    ParkingController& gm = *ParkingController::instance;
    AdService::instance().showInterstitial(AdPlacement::Result);
    gm.failPanel->setActive(true);
    gm.barrierNotices[3]->setActive(false);
    gm.shoutSound->setMute(true);
}

// Runs in two parts. The first stops the car and celebrates at once; after four seconds the second
// shows the panel, unlocks the next level and pays.
Sequence ParkingJudge::WinPanel() {
    ParkingController& gm = *ParkingController::instance;
    rb->setIsKinematic(true);
    gm.winNotice->setActive(true);
    gm.drivingControls->setActive(false);
    gm.winSound->play();
    gm.music->setMute(true);
    for (Ref<GameObject>& effect : gm.winParticles) effect->setActive(true);
    // Goes through all the cars in the list, not just the chosen one.
    for (Ref<GameObject>& car : gm.cars) partOf<CarController>(*car, "GameManager.Cars (car controller)")->stopEngine();
    co_await wait(4.0f);

    AdService::instance().showInterstitial(AdPlacement::Result);
    gm.menuMusic->play();
    gm.winNotice->setActive(false);
    gm.winPanel->setActive(true);
    unlockNextLevel(store(), keys::ParkingRuleLevels, keys::UnlockParking);
    payWin();
}

// Adds up the reward from the rule flags and the touch count. All four flags are needed for the
// higher rules pay; a single missing one gives the lower. One touch still earns the no-collision
// pay, two do not.
void ParkingJudge::payWin() {
    ParkingController& gm = *ParkingController::instance;
    const TrafficRuleJudge& rules = *TrafficRuleJudge::instance;
    const bool allFlags = rules.rightIndicator && rules.leftIndicator && rules.stopTrigger && rules.trafficTrigger;
    const std::int64_t rulesPay = allFlags ? AllRulesPay : RulesPay;
    const bool fewTouches = barrierTouches <= 1;
    gm.rulesRewardText->text = std::to_string(rulesPay);
    gm.levelPayText->text = std::to_string(LevelPay);
    // A win pays what the panel shows: rules + level + no-collision.
    const std::int64_t balance = payCoins(store(), rulesPay + LevelPay + (fewTouches ? NoCollisionPay : 0));
    gm.balanceText->text = std::to_string(balance);
    // The shown amount is written out here, so a change to NoCollisionPay has to be repeated in
    // this text.
    gm.noCollisionRewardText->text = fewTouches ? "200" : "0000";
    // The stars depend on touches alone, not on the rule flags, and are kept under a key of the
    // stored level.
    keepBest(store(), keys::levelBest(keys::ParkingBest, store().getInt(keys::ParkingRuleLevels)),
             parkingStars(barrierTouches));
}

}  // namespace blinker
