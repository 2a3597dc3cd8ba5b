/*
 * Turns the car's passage through tagged volumes into rule notices on entry and verdicts on exit.
 * A verdict goes through gain or loss, which show a coin notice, write the log line and emit a
 * ParkingVerdict on the event bus. The scene objects it switches belong to ParkingController,
 * whose instance must be set before a volume is entered or left, and whose outcome ends the
 * judging. Start arms the one-shot flags and, on levels with a light, places it and starts the
 * endless cycle that drives greenSignalOn. Delayed hides are scheduled by member pointer, so they
 * do not depend on the reflected names.
 */
#include "parking/TrafficRuleJudge.h"

#include "car_controls/IndicatorLamp.h"
#include "levels/LevelFacts.h"
#include "parking/ParkingController.h"
#include "parking/ParkingVerdict.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PartOf.h"
#include "platform/input/Vibration.h"
#include "platform/path/PathMover.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/CarController.h"
#include "scenery/SteadySpin.h"
#include "state/StoreKeys.h"

namespace blinker {

Ref<TrafficRuleJudge> TrafficRuleJudge::instance;

namespace {

constexpr float CoinNoticeSeconds = 2.0f;
constexpr float StopLineSpeed = 20.0f;  // km/h

}  // namespace

// The reflected names differ from the members they bind, as with "TrafficPos" and trafficStart.
// Renaming a member leaves its string alone; changing a string changes the name the field is known
// by outside the class.
void TrafficRuleJudge::reflect(Reflect<TrafficRuleJudge, ClassInfo>& r) {
    r.field("TrafficLights", &TrafficRuleJudge::trafficLights)
        .field("TrafficPos", &TrafficRuleJudge::trafficStart)
        .field("TrafficLight", &TrafficRuleJudge::trafficLight)
        .field("leftIndicator", &TrafficRuleJudge::leftIndicator)
        .field("rightIndicator", &TrafficRuleJudge::rightIndicator)
        .field("TriggerNotiFalse", &TrafficRuleJudge::noticeArmed)
        .field("TriggerNotiFalse2", &TrafficRuleJudge::noticeArmed2)
        .field("TriggerNotiFalse3", &TrafficRuleJudge::noticeArmed3)
        .field("TriggerStayFalse", &TrafficRuleJudge::stayArmed)
        .field("TriggerStayFalse2", &TrafficRuleJudge::stayArmed2)
        .field("TriggerStayFalseLeft", &TrafficRuleJudge::stayLeftArmed)
        .field("TriggerStayFalseLeft2", &TrafficRuleJudge::stayLeftArmed2)
        .field("TrafficCar", &TrafficRuleJudge::trafficCar)
        .field("TrafficTrigger", &TrafficRuleJudge::trafficTrigger)
        .field("TriggerRule3", &TrafficRuleJudge::rule3Armed)
        .field("StopTrigger", &TrafficRuleJudge::stopTrigger)
        .field("Coins", &TrafficRuleJudge::coinNotice)
        .field("GreenSignal", &TrafficRuleJudge::greenSignalOn);
    r.method("NotificationFalse", &TrafficRuleJudge::hideRuleNotices)
        .method("coinsfalse", &TrafficRuleJudge::hideCoinNotice)
        .method("ZebraGo", &TrafficRuleJudge::releaseZebraWalkers);
}

// Read from the store on each call, so the light cycle and the delayed zebra call see the level
// stored at that moment.
std::int64_t TrafficRuleJudge::level() const { return store().getInt(keys::ParkingRuleLevels); }

// The flags are armed before the early return, because levels without a light still have notices,
// indicators and a stop line to judge.
void TrafficRuleJudge::Start() {
    instance = this;
    greenSignalOn = true;
    noticeArmed = noticeArmed2 = noticeArmed3 = true;
    stayArmed = stayArmed2 = stayLeftArmed = stayLeftArmed2 = true;
    trafficCar = trafficTrigger = rule3Armed = stopTrigger = true;
    const std::int64_t l = level();
    const std::optional<int> place = ParkingLevelFacts::trafficLightPlace(l);
    if (!place) return;
    Transform& light = trafficLight->transform();
    // Position and rotation both come from the marker at the level's index, so trafficStart must
    // have an entry for each index trafficLightPlace can return.
    light.setPosition(trafficStart[*place]->transform().position());
    light.setRotation(trafficStart[*place]->transform().rotation());
    startSequence(TraffiCLightss());
}

// Runs as a coroutine beside the trigger handlers and shares greenSignalOn with them. The flag is
// raised at the start of each 14 s round and dropped 6 s in, so a car leaving the light at 5 s
// keeps the rule and one leaving at 9 s breaks it.
Sequence TrafficRuleJudge::TraffiCLightss() {
    ParkingController& gm = *ParkingController::instance;
    // Sends the same trigger to each lamp object's animator, so they all switch together with
    // greenSignalOn.
    auto signalAll = [&gm](const char* trigger) {
        for (Ref<GameObject>& object : gm.trafficLightLamps)
            partOf<Animator>(*object, "GameManager.TrafficLightStopGo (animator)")->setTrigger(trigger);
    };
    for (;;) {
        trafficLights[0]->setActive(true);
        greenSignalOn = true;
        signalAll("Go");
        co_await wait(6.0f);

        trafficLights[0]->setActive(false);
        trafficLights[1]->setActive(true);
        greenSignalOn = false;
        signalAll("Stop");
        co_await wait(2.5f);

        trafficLights[1]->setActive(false);
        trafficLights[2]->setActive(true);
        // Checked in every stop phase, but trafficCar lets it through once. Mover and wheels start
        // together so that the wheels turn while the car moves.
        if (level() == ParkingLevelFacts::TrafficCarLevel && trafficCar) {
            partOf<PathMover>(*gm.trafficCar, "GameManager.TrafficCar (path mover)")->setEnabled(true);
            for (Ref<GameObject>& wheel : gm.trafficCarWheels)
                partOf<SteadySpin>(*wheel, "GameManager.TrafficCarWheels (rotation)")->setEnabled(true);
            trafficCar = false;
        }
        co_await wait(3.0f);

        trafficLights[2]->setActive(false);
        // Lamp 1 serves both changes, after go and after stop. greenSignalOn stays false through
        // this second one and rises only when the next round begins.
        trafficLights[1]->setActive(true);
        co_await wait(2.5f);

        trafficLights[1]->setActive(false);
    }
}

// ruleNotices[0] accompanies whichever notice is asked for. Keep notice within 1 to 7, the range
// that hideRuleNotices clears besides entry 0.
void TrafficRuleJudge::showRuleNotice(int notice, float seconds) {
    ParkingController& gm = *ParkingController::instance;
    gm.ruleNotices[0]->setActive(true);
    gm.ruleNotices[notice]->setActive(true);
    invoke(&TrafficRuleJudge::hideRuleNotices, seconds);
}

// Sets one pair of pedestrians walking and stops the animation of the other. With walkFirst 2 and
// standFirst 0, for example, entries 2 and 3 walk while 0 and 1 stand. The signal for the crossing
// follows goAfter seconds later.
void TrafficRuleJudge::startCrossing(int walkFirst, int standFirst, float goAfter) {
    ParkingController& gm = *ParkingController::instance;
    auto& people = gm.zebraPedestrians;
    const char* label = "GameManager.ZebraCrossingPeoples";
    partOf<PathMover>(*people[walkFirst], label)->setEnabled(true);
    partOf<PathMover>(*people[walkFirst + 1], label)->setEnabled(true);
    partOf<Animator>(*people[walkFirst], label)->setEnabled(true);
    partOf<Animator>(*people[walkFirst + 1], label)->setEnabled(true);
    partOf<Animator>(*people[standFirst + 1], label)->setEnabled(false);
    partOf<Animator>(*people[standFirst], label)->setEnabled(false);
    invoke(&TrafficRuleJudge::releaseZebraWalkers, goAfter);
}

// The level is read once and used for both notices and the crossing. The tags are tested one by
// one without else, and entry is not tied to the level's outcome, so notices can still appear
// after a win or a fail.
void TrafficRuleJudge::OnTriggerEnter(GameObject& other) {
    const std::int64_t l = level();
    if (other.compareTag("Notification") && noticeArmed) {
        if (const auto n = ParkingLevelFacts::firstNotice(l)) {
            showRuleNotice(n->notice, n->seconds);
            noticeArmed = false;
        }
    }
    if (other.compareTag("NotificationSecond") && noticeArmed2) {
        // noticeArmed2 is spent inside this check, so a level without a second notice leaves it
        // armed.
        if (const auto n = ParkingLevelFacts::secondNotice(l)) {
            showRuleNotice(n->notice, n->seconds);
            noticeArmed2 = false;
        }
    }
    if (other.compareTag("BarrierReturnPos"))
        partOf<Animator>(*ParkingController::instance->boomBarrier, "GameManager.Barrier (animator)")->setEnabled(true);
    // Has no one-shot flag: each entry starts the crossing again and schedules another release.
    if (other.compareTag("ZebraTrigger")) {
        if (const ZebraCrossing* zebra = ParkingLevelFacts::zebraOf(l))
            startCrossing(zebra->walkFirst(), zebra->standFirst, zebra->goAfter);
    }
    // Goes around gain(), so neither the log line nor RuleKept is sent, and a listener that counts
    // verdicts will not see this notice.
    if (other.compareTag("ZebraPass") && noticeArmed3) {
        coinNotice[0]->setActive(true);
        invoke(&TrafficRuleJudge::hideCoinNotice, CoinNoticeSeconds);
        noticeArmed3 = false;
    }
    if (other.compareTag("ReversePark")) showRuleNotice(5, 2.5f);
    if (other.compareTag("Stop") && rule3Armed) {
        showRuleNotice(6, 2.5f);
        rule3Armed = false;
    }
}

// The log line and the event report the same verdict, so a new way to keep a rule should come
// through here to keep them in step.
void TrafficRuleJudge::gain() {
    coinNotice[0]->setActive(true);
    invoke(&TrafficRuleJudge::hideCoinNotice, CoinNoticeSeconds);
    Log::get().write("CoinsAdds");
    engine().events().emit(ParkingVerdict::RuleKept);
}

// Mirrors gain() with notice 1 and adds a vibration; the stored coins are not touched here.
void TrafficRuleJudge::loss() {
    Log::get().write("coins deducted");
    engine().events().emit(ParkingVerdict::RuleBroken);
    coinNotice[1]->setActive(true);
    engine().service<Vibration>().vibrate();
    invoke(&TrafficRuleJudge::hideCoinNotice, CoinNoticeSeconds);
}

// Judges one indicator volume once. The reference lets the caller's flag be cleared before either
// branch, so driving through again cannot turn a loss into a gain or pay twice.
void TrafficRuleJudge::judgeIndicator(bool& armed, bool signalled, bool rightSide) {
    if (!armed) return;
    armed = false;
    if (!signalled) {
        loss();
        return;
    }
    gain();
    ParkingController& gm = *ParkingController::instance;
    const Side side = rightSide ? Side::Right : Side::Left;
    setIndicatorLamp(rightSide ? gm.rightLamps : gm.leftLamps, store().getInt(keys::Cars), side, false,
                     DrivingScene::Parking);
    // Puts the on-screen buttons back to match the lamp just switched off: entry 0 visible, entry
    // 1 hidden.
    RefList<GameObject>& buttons = rightSide ? gm.rightIndicatorButtons : gm.leftIndicatorButtons;
    buttons[0]->setActive(true);
    buttons[1]->setActive(false);
}

// Each indicator volume pairs its own armed flag with the signal flag of its side, so a second
// right turn is judged afresh by whatever rightIndicator says then.
void TrafficRuleJudge::OnTriggerExit(GameObject& other) {
    // Once the level is won or lost its rules stand as judged: the win pays by them.
    if (ParkingController::instance->outcome() != LevelOutcome::None) return;
    if (other.compareTag("RightIndicator")) judgeIndicator(stayArmed, rightIndicator, true);
    if (other.compareTag("LeftIndicator")) judgeIndicator(stayLeftArmed, leftIndicator, false);
    if (other.compareTag("RightIndicator2")) judgeIndicator(stayArmed2, rightIndicator, true);
    if (other.compareTag("LeftIndicator2")) judgeIndicator(stayLeftArmed2, leftIndicator, false);
    if (other.compareTag("TrafficLight") && trafficTrigger) {
        // Spent before the colour is looked at, so the first exit settles the light for the whole
        // attempt.
        trafficTrigger = false;
        if (greenSignalOn) {
            gain();
            greenSignalOn = false;
        } else {
            loss();
        }
    }
    if (other.compareTag("StopWithSpeed") && stopTrigger) {
        // The speed is that of the chosen car at the moment it leaves the volume; how fast it
        // entered does not matter.
        const float speed = ParkingController::instance->chosenController()->speed();
        if (speed < StopLineSpeed) {
            stopTrigger = false;
            gain();
            greenSignalOn = false;
        } else if (speed > StopLineSpeed) {
            // Both branches clear the flag themselves because a reading of exactly 20 km/h takes
            // neither and leaves the stop line to be judged on a later exit.
            stopTrigger = false;
            loss();
        }
    }
}

// Clears the whole range instead of the notice last shown, so it needs no memory of which one that
// was. The list must hold at least eight entries.
void TrafficRuleJudge::hideRuleNotices() {
    for (int i = 0; i <= 7; ++i) ParkingController::instance->ruleNotices[i]->setActive(false);
}

void TrafficRuleJudge::hideCoinNotice() {
    coinNotice[0]->setActive(false);
    coinNotice[1]->setActive(false);
}

// Runs goAfter seconds after startCrossing and looks the crossing up again, since the delayed call
// carries no arguments. If the stored level has no crossing by then, nothing happens.
void TrafficRuleJudge::releaseZebraWalkers() {
    const char* label = "GameManager.ZebraGO (animator)";
    if (const ZebraCrossing* zebra = ParkingLevelFacts::zebraOf(level()))
        partOf<Animator>(*ParkingController::instance->zebraWalkers[zebra->signal], label)->setTrigger("Go");
}

}  // namespace blinker
