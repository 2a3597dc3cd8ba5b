/*
 * Keeps the score of a parking attempt from the car's physics callbacks and ends it in a win or a
 * fail. The collision and trigger handlers raise HealthCounter, show notices and schedule
 * LevelFail or NotificationsFalse by name. Standing in the FinalPoint volume sets isSliderOn,
 * Update turns that into bar progress, and a full bar starts WinPanel, which ends in payWin.
 * HealthCounter links the two sides: it picks the icon the next touch puts out and later decides
 * the no-collision pay. Start has to run first, since FixedUpdate, speed() and WinPanel use the
 * components it looks up.
 */
#include "parking/PlayerHit.h"

#include <algorithm>
#include <string>

#include "levels/LevelFacts.h"
#include "parking/GameManager.h"
#include "parking/RuleFollow.h"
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

Ref<PlayerHit> PlayerHit::instance;

namespace {

// Empty to full takes 1 / 0.5 = 2 s, and the bar drains at the same rate.
constexpr float BarSpeed = 0.5f;  // of the bar per second
// So light that a struck body hardly pushes back on the car.
constexpr float PedestrianMass = 0.00001f;
constexpr float FullTolerance = 1e-4f;  // of the bar: 0.2 ms of standing

void show(RefList<GameObject>& list, std::initializer_list<int> on, std::initializer_list<int> off) {
    for (int i : on) list[i]->setActive(true);
    for (int i : off) list[i]->setActive(false);
}

}  // namespace

void PlayerHit::reflect(Reflect<PlayerHit, ClassInfo>& r) {
    r.field("PlayerHealth", &PlayerHit::PlayerHealth)
        .field("FinishSlider", &PlayerHit::FinishSlider)
        .field("HealthCounter", &PlayerHit::HealthCounter)
        .field("isSliderOn", &PlayerHit::isSliderOn)
        .field("WinPanelcheck", &PlayerHit::WinPanelcheck);
    // invoke is given these same strings further down, so a name changed here must change in those
    // calls too.
    r.method("LevelFail", &PlayerHit::LevelFail).method("NotificationsFalse", &PlayerHit::NotificationsFalse);
}

void PlayerHit::Start() {
    instance = this;
    Cars = getComponent<CarController>();
    Cars.setLabel("PlayerHit.Cars");
    rb = getComponent<Rigidbody>();
    rb.setLabel("PlayerHit.rb");
    HealthCounter = 0;
}

// A car that a barrier stops dead from 30 km/h reads 0 after the step, yet the hit is still judged
// by the 30 read before it.
float PlayerHit::speed() { return std::max(speedBeforeStep_, Cars->speed()); }

// Runs before the step whose contacts the handlers below hear about.
void PlayerHit::FixedUpdate() { speedBeforeStep_ = Cars->speed(); }

void PlayerHit::vibrate() { engine().service<Vibration>().vibrate(); }

void PlayerHit::freezeChosenCar() { GameManager::instance->chosenBody()->setIsKinematic(true); }

// Leaving the spot drains the bar gradually instead of resetting it. With frames of 0.02 s each
// step is 0.01, so 100 frames fill it.
void PlayerHit::Update() {
    Slider& bar = *FinishSlider;
    const float d = time().deltaTime() * BarSpeed;
    float value = isSliderOn ? bar.value + d : bar.value - d;
    // Frame times in float add up a hair short of 1 after exactly 2 s: that hair counts as full.
    if (value > 1.0f - FullTolerance) value = 1.0f;
    bar.setValue(value);
    // The exact comparison relies on the snap to 1.0 above. The bar can stay full for many frames,
    // so WinPanelcheck is cleared to let the sequence start once.
    if (bar.value == 1.0f && WinPanelcheck) {
        startSequence(WinPanel());
        WinPanelcheck = false;
    }
    bar.gameObject().setActive(bar.value > 0.0f);
}

void PlayerHit::OnTriggerStay(GameObject& other) {
    if (!other.compareTag("FinalPoint")) return;
    isSliderOn = true;
    // On the levels frozenFinish picks out, the car is locked as soon as it is in the spot, so it
    // cannot drive out again and drain the bar.
    if (ParkingLevelFacts::frozenFinish(store().getInt(keys::ParkingRuleLevels))) freezeChosenCar();
}

void PlayerHit::OnTriggerExit(GameObject& other) {
    if (other.compareTag("FinalPoint")) isSliderOn = false;
}

// The caller must have checked that HealthCounter is a valid index into PlayerHealth. From 0, icon
// 0 goes out, the count becomes 1 and notices 0 and 1 show; from 1, icon 1 goes out, the count
// becomes 2 and notices 0 and 2 show. From 2, icon 2 goes out, the count stays 2 and the fail is
// scheduled.
void PlayerHit::touch(bool byTrigger) {
    GameManager& gm = *GameManager::instance;
    auto& notices = gm.BarrierCollideNoti;
    const std::int64_t h = HealthCounter;
    PlayerHealth[h]->setActive(false);
    if (h < 2) {
        HealthCounter = h + 1;
        vibrate();
        Log::get().write("Touch");
        if (HealthCounter == 1)
            show(notices, {0, 1}, {2, 3});
        else
            show(notices, {0, 2}, {1, 3});
        invoke("NotificationsFalse", 2.5f);
        return;
    }
    invoke("LevelFail", 2.0f);
    vibrate();
    notices[3]->setActive(true);
    // Notices 0 to 2 may still be up from a touch less than 2.5 s ago.
    if (byTrigger) show(notices, {}, {1, 0, 2});
    gm.DrvCanvas->setActive(false);
    invoke("NotificationsFalse", 2.0f);
    Log::get().write("Fail");
    freezeChosenCar();
}

// The icon check keeps a barrier from counting again after the third touch: the count stays 2
// then, but icon 2 is already out.
void PlayerHit::OnCollisionEnter(const Collision& collision) {
    GameObject& other = collision.other;
    GameManager& gm = *GameManager::instance;
    // Past the icons (only fast speed breakers get the count there) a touch changes nothing.
    if (other.compareTag("Barrier") && speed() >= TouchSpeed && HealthCounter >= 0 &&
        HealthCounter < static_cast<std::int64_t>(PlayerHealth.size()) &&
        PlayerHealth[HealthCounter]->activeInHierarchy())
        touch(false);
    if (other.compareTag("SpeedBreaker") && speed() >= TouchSpeed) {
        vibrate();
        gm.DrvCanvas->setActive(false);
        invoke("NotificationsFalse", 2.0f);
        ++HealthCounter;
        Log::get().write("Fail");
    }
    if (other.compareTag("ZebraCrossing")) {
        Rigidbody* body = other.getComponent<Rigidbody>();
        if (!body) body = &other.addComponent<Rigidbody>();
        body->setMass(PedestrianMass);
        // With both switched off, neither the path nor the animation goes on driving the figure
        // after the hit.
        if (auto* mover = other.getComponent<PathMover>()) mover->setEnabled(false);
        if (auto* animator = other.getComponent<Animator>()) animator->setEnabled(false);
        // The panel comes a second after NotificationsFalse has cleared the notices at 2 s.
        invoke("LevelFail", 3.0f);
        vibrate();
        gm.BarrierCollideNoti[3]->setActive(true);
        gm.DrvCanvas->setActive(false);
        gm.ManShouting->play();
        invoke("NotificationsFalse", 2.0f);
        Log::get().write("Fail");
        freezeChosenCar();
    }
}

// Trigger barriers carry the lowercase tag and count at any speed, while solid ones need
// TouchSpeed.
void PlayerHit::OnTriggerEnter(GameObject& other) {
    GameManager& gm = *GameManager::instance;
    if (other.compareTag("barrier") && HealthCounter >= 0 &&
        HealthCounter < static_cast<std::int64_t>(PlayerHealth.size()))
        touch(true);
    if (other.compareTag("SpeedBreaker") && speed() >= TouchSpeed) {
        vibrate();
        ++HealthCounter;
        show(gm.BarrierCollideNoti, {0, 1}, {2, 3});
        invoke("NotificationsFalse", 2.5f);
    }
}

void PlayerHit::NotificationsFalse() { show(GameManager::instance->BarrierCollideNoti, {}, {0, 1, 2, 3}); }

// Reached through invoke, 2 s after a last touch or 3 s after a pedestrian hit. It takes down
// notice 3 itself because after a touch the general hide is due at the same moment.
void PlayerHit::LevelFail() {
    GameManager& gm = *GameManager::instance;
    AdService::instance().showInterstitial();
    gm.FailPanel->setActive(true);
    gm.BarrierCollideNoti[3]->setActive(false);
    gm.ManShouting->setMute(true);
}

// Stops the car and celebrates, then after 4 s shows the panel and pays. gm is held across the
// wait, so the GameManager must outlive the sequence.
Sequence PlayerHit::WinPanel() {
    GameManager& gm = *GameManager::instance;
    rb->setIsKinematic(true);
    gm.WinNotification->setActive(true);
    gm.DrvCanvas->setActive(false);
    gm.LevelWin->play();
    gm.BG->setMute(true);
    for (Ref<GameObject>& effect : gm.WinParticles) effect->setActive(true);
    for (Ref<GameObject>& car : gm.Cars) partOf<CarController>(*car, "GameManager.Cars (car controller)")->stopEngine();
    co_await wait(4.0f);

    AdService::instance().showInterstitial();
    gm.BgMainMenu->play();
    gm.WinNotification->setActive(false);
    gm.WinPanel->setActive(true);
    unlockNextLevel(store(), keys::ParkingRuleLevels, keys::UnlockParking);
    payWin();
}

// Reads the flags and the touch count as they stand after the 4 s wait, not as they were when the
// bar filled.
void PlayerHit::payWin() {
    GameManager& gm = *GameManager::instance;
    const RuleFollow& rules = *RuleFollow::instance;
    const bool allFlags = rules.rightIndicator && rules.leftIndicator && rules.StopTrigger && rules.TrafficTrigger;
    const std::int64_t rulesPay = allFlags ? AllRulesPay : RulesPay;
    const bool fewTouches = HealthCounter <= 1;
    gm.RulesFollowedReward->text = std::to_string(rulesPay);
    gm.LevelScore->text = std::to_string(LevelPay);
    // A win pays what the panel shows: rules + level + no-collision.
    const std::int64_t balance = payCoins(store(), rulesPay + LevelPay + (fewTouches ? NoCollisionPay : 0));
    gm.TotalScore->text = std::to_string(balance);
    // This text is written by hand, so it has to change together with NoCollisionPay.
    gm.AvoidCollisionReward->text = fewTouches ? "200" : "0000";
}

}  // namespace blinker
