/*
 * Watches the tagged volumes the car drives through, shows advice on the way in and judges the
 * driving on the way out. OnTriggerEnter asks ParkingLevelFacts what the current level has to
 * show, while OnTriggerExit weighs the indicator flags, GreenSignal or the car's speed and ends in
 * gain or loss. One-shot flags armed in Start keep a judged volume from being judged again when it
 * is crossed twice. On levels with a light, TraffiCLightss runs alongside and changes GreenSignal
 * over time, so that verdict depends on the moment of leaving. Notices are taken down later by
 * methods that invoke finds by their reflected names.
 */
#include "parking/RuleFollow.h"

#include "camera/Rotationobj.h"
#include "car_controls/IndicatorLamp.h"
#include "levels/LevelFacts.h"
#include "parking/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PartOf.h"
#include "platform/input/Vibration.h"
#include "platform/path/PathMover.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/CarController.h"
#include "state/StoreKeys.h"

namespace blinker {

Ref<RuleFollow> RuleFollow::instance;

namespace {

constexpr float CoinNoticeSeconds = 2.0f;
constexpr float StopLineSpeed = 20.0f;  // km/h

}  // namespace

void RuleFollow::reflect(Reflect<RuleFollow, ClassInfo>& r) {
    r.field("TrafficLights", &RuleFollow::TrafficLights)
        .field("TrafficPos", &RuleFollow::TrafficPos)
        .field("TrafficLight", &RuleFollow::TrafficLight)
        .field("leftIndicator", &RuleFollow::leftIndicator)
        .field("rightIndicator", &RuleFollow::rightIndicator)
        .field("TriggerNotiFalse", &RuleFollow::TriggerNotiFalse)
        .field("TriggerNotiFalse2", &RuleFollow::TriggerNotiFalse2)
        .field("TriggerNotiFalse3", &RuleFollow::TriggerNotiFalse3)
        .field("TriggerStayFalse", &RuleFollow::TriggerStayFalse)
        .field("TriggerStayFalse2", &RuleFollow::TriggerStayFalse2)
        .field("TriggerStayFalseLeft", &RuleFollow::TriggerStayFalseLeft)
        .field("TriggerStayFalseLeft2", &RuleFollow::TriggerStayFalseLeft2)
        .field("TrafficCar", &RuleFollow::TrafficCar)
        .field("TrafficTrigger", &RuleFollow::TrafficTrigger)
        .field("TriggerRule3", &RuleFollow::TriggerRule3)
        .field("StopTrigger", &RuleFollow::StopTrigger)
        .field("Coins", &RuleFollow::Coins)
        .field("GreenSignal", &RuleFollow::GreenSignal);
    // The delayed calls below pass these exact strings to invoke, so the two must stay the same.
    r.method("NotificationFalse", &RuleFollow::NotificationFalse)
        .method("coinsfalse", &RuleFollow::coinsfalse)
        .method("ZebraGo", &RuleFollow::ZebraGo);
}

std::int64_t RuleFollow::level() const { return store().getInt(keys::ParkingRuleLevels); }

// Arms the one-shot flags again, over whatever the reflected fields held before.
void RuleFollow::Start() {
    instance = this;
    GreenSignal = true;
    TriggerNotiFalse = TriggerNotiFalse2 = TriggerNotiFalse3 = true;
    TriggerStayFalse = TriggerStayFalse2 = TriggerStayFalseLeft = TriggerStayFalseLeft2 = true;
    TrafficCar = TrafficTrigger = TriggerRule3 = StopTrigger = true;
    const std::int64_t l = level();
    const std::optional<int> place = ParkingLevelFacts::trafficLightPlace(l);
    // Without a place for the light no cycle runs, and GreenSignal keeps the true set above until
    // a verdict clears it.
    if (!place) return;
    // A single light object serves the different levels, so it is moved to this level's place
    // before its cycle starts.
    Transform& light = TrafficLight->transform();
    light.setPosition(TrafficPos[*place]->transform().position());
    light.setRotation(TrafficPos[*place]->transform().rotation());
    startSequence(TraffiCLightss());
}

// One round lasts 6 + 2.5 + 3 + 2.5 = 14 s: lamp 0 until 6 s, lamp 1 until 8.5 s, lamp 2 until
// 11.5 s, then lamp 1 again. The loop has no exit of its own. Each phase puts out its own lamp
// after its wait, so a new phase must do the same or two lamps will burn together.
Sequence RuleFollow::TraffiCLightss() {
    GameManager& gm = *GameManager::instance;
    auto signalAll = [&gm](const char* trigger) {
        for (Ref<GameObject>& object : gm.TrafficLightStopGo)
            partOf<Animator>(*object, "GameManager.TrafficLightStopGo (animator)")->setTrigger(trigger);
    };
    for (;;) {
        TrafficLights[0]->setActive(true);
        GreenSignal = true;
        signalAll("Go");
        co_await wait(6.0f);

        TrafficLights[0]->setActive(false);
        TrafficLights[1]->setActive(true);
        // Green ends with the first change lamp, not with the stop lamp: leaving the light's
        // volume 7 s into a round is already a broken rule.
        GreenSignal = false;
        signalAll("Stop");
        co_await wait(2.5f);

        TrafficLights[1]->setActive(false);
        TrafficLights[2]->setActive(true);
        // The crossing car is released in the first stop phase, 8.5 s after the cycle starts, and
        // the cleared flag keeps later rounds from doing it again.
        if (level() == ParkingLevelFacts::TrafficCarLevel && TrafficCar) {
            partOf<PathMover>(*gm.TrafficCar, "GameManager.TrafficCar (path mover)")->setEnabled(true);
            for (Ref<GameObject>& wheel : gm.TrafficCarWheels)
                partOf<Rotationobj>(*wheel, "GameManager.TrafficCarWheels (rotation)")->setEnabled(true);
            TrafficCar = false;
        }
        co_await wait(3.0f);

        TrafficLights[2]->setActive(false);
        TrafficLights[1]->setActive(true);
        co_await wait(2.5f);

        TrafficLights[1]->setActive(false);
    }
}

// Entry 0 goes up together with the chosen notice. NotificationFalse clears entries 0 to 7, so a
// notice with a higher index would stay on screen.
void RuleFollow::showRuleNotice(int notice, float seconds) {
    GameManager& gm = *GameManager::instance;
    gm.RuleFollowNotification[0]->setActive(true);
    gm.RuleFollowNotification[notice]->setActive(true);
    invoke("NotificationFalse", seconds);
}

// Each argument names the first of a pair, so the list must also hold the entry after it. The
// walking pair gets its movers and animators switched on, the standing pair has its animators
// switched off, and ZebraGo follows after goAfter seconds.
void RuleFollow::startCrossing(int walkFirst, int standFirst, float goAfter) {
    GameManager& gm = *GameManager::instance;
    auto& people = gm.ZebraCrossingPeoples;
    const char* label = "GameManager.ZebraCrossingPeoples";
    partOf<PathMover>(*people[walkFirst], label)->setEnabled(true);
    partOf<PathMover>(*people[walkFirst + 1], label)->setEnabled(true);
    partOf<Animator>(*people[walkFirst], label)->setEnabled(true);
    partOf<Animator>(*people[walkFirst + 1], label)->setEnabled(true);
    partOf<Animator>(*people[standFirst + 1], label)->setEnabled(false);
    partOf<Animator>(*people[standFirst], label)->setEnabled(false);
    invoke("ZebraGo", goAfter);
}

void RuleFollow::OnTriggerEnter(GameObject& other) {
    const std::int64_t l = level();
    if (other.compareTag("Notification") && TriggerNotiFalse) {
        // The flag is spent only when the level really has a notice to show.
        if (const auto n = ParkingLevelFacts::firstNotice(l)) {
            showRuleNotice(n->notice, n->seconds);
            TriggerNotiFalse = false;
        }
    }
    if (other.compareTag("NotificationSecond") && TriggerNotiFalse2) {
        if (const auto n = ParkingLevelFacts::secondNotice(l)) {
            showRuleNotice(n->notice, n->seconds);
            TriggerNotiFalse2 = false;
        }
    }
    if (other.compareTag("BarrierReturnPos"))
        partOf<Animator>(*GameManager::instance->Barrier, "GameManager.Barrier (animator)")->setEnabled(true);
    if (other.compareTag("ZebraTrigger")) {
        if (const ZebraCrossing* zebra = ParkingLevelFacts::zebraOf(l))
            startCrossing(zebra->walkFirst(), zebra->standFirst, zebra->goAfter);
    }
    // Shows the gain notice directly instead of through gain(), so no "CoinsAdds" line is logged.
    if (other.compareTag("ZebraPass") && TriggerNotiFalse3) {
        Coins[0]->setActive(true);
        invoke("coinsfalse", CoinNoticeSeconds);
        TriggerNotiFalse3 = false;
    }
    // Has no one-shot flag, so the notice returns on each entry.
    if (other.compareTag("ReversePark")) showRuleNotice(5, 2.5f);
    if (other.compareTag("Stop") && TriggerRule3) {
        showRuleNotice(6, 2.5f);
        TriggerRule3 = false;
    }
}

// Shows and logs the gain; the stored coins are not changed here.
void RuleFollow::gain() {
    Coins[0]->setActive(true);
    invoke("coinsfalse", CoinNoticeSeconds);
    Log::get().write("CoinsAdds");
}

void RuleFollow::loss() {
    Log::get().write("coins deducted");
    Coins[1]->setActive(true);
    engine().service<Vibration>().vibrate();
    invoke("coinsfalse", CoinNoticeSeconds);
}

// armed is the caller's own flag, taken by reference, so clearing it here retires that one volume.
// It is cleared before the verdict, which makes a missed signal final: coming back with the
// indicator on earns nothing.
void RuleFollow::judgeIndicator(bool& armed, bool signalled, bool rightSide) {
    if (!armed) return;
    armed = false;
    if (!signalled) {
        loss();
        return;
    }
    gain();
    GameManager& gm = *GameManager::instance;
    const Side side = rightSide ? Side::Right : Side::Left;
    // The turn is done, so the lamp goes off and the button pair returns to its first state. The
    // failed branch has returned by now and leaves both as they are.
    setIndicatorLamp(rightSide ? gm.IndicatorRight : gm.IndicatorLeft, store().getInt(keys::Cars), side, false,
                     DrivingScene::Parking);
    RefList<GameObject>& buttons = rightSide ? gm.RightIndiButons : gm.LeftIndiButons;
    buttons[0]->setActive(true);
    buttons[1]->setActive(false);
}

// The two right volumes share rightIndicator and the two left ones leftIndicator, but each has its
// own flag and so its own verdict.
void RuleFollow::OnTriggerExit(GameObject& other) {
    if (other.compareTag("RightIndicator")) judgeIndicator(TriggerStayFalse, rightIndicator, true);
    if (other.compareTag("LeftIndicator")) judgeIndicator(TriggerStayFalseLeft, leftIndicator, false);
    if (other.compareTag("RightIndicator2")) judgeIndicator(TriggerStayFalse2, rightIndicator, true);
    if (other.compareTag("LeftIndicator2")) judgeIndicator(TriggerStayFalseLeft2, leftIndicator, false);
    if (other.compareTag("TrafficLight") && TrafficTrigger) {
        // Cleared on either verdict. PlayerHit::payWin reads this flag and StopTrigger, so moving
        // either assignment changes what a win pays.
        TrafficTrigger = false;
        if (GreenSignal) {
            gain();
            GreenSignal = false;
        } else {
            loss();
        }
    }
    if (other.compareTag("StopWithSpeed") && StopTrigger) {
        const float speed = GameManager::instance->chosenController()->speed();
        // Leaving at 19 km/h gains and at 21 km/h loses; at exactly 20 neither branch runs and the
        // volume stays armed.
        if (speed < StopLineSpeed) {
            StopTrigger = false;
            gain();
            GreenSignal = false;
        } else if (speed > StopLineSpeed) {
            StopTrigger = false;
            loss();
        }
    }
}

// Needs at least eight entries in RuleFollowNotification.
void RuleFollow::NotificationFalse() {
    for (int i = 0; i <= 7; ++i) GameManager::instance->RuleFollowNotification[i]->setActive(false);
}

// Gain and loss share this one hide, so it clears both notices whichever was shown.
void RuleFollow::coinsfalse() {
    Coins[0]->setActive(false);
    Coins[1]->setActive(false);
}

// invoke passes no arguments, so the crossing is looked up again from the stored level.
void RuleFollow::ZebraGo() {
    const char* label = "GameManager.ZebraGO (animator)";
    if (const ZebraCrossing* zebra = ParkingLevelFacts::zebraOf(level()))
        partOf<Animator>(*GameManager::instance->ZebraGO[zebra->signal], label)->setTrigger("Go");
}

}  // namespace blinker
