/*
 * Scores the chosen car's drifting and reacts to the trigger volumes it drives into. FixedUpdate
 * counts the points and runs the bonus display, while OnTriggerEnter sorts volumes by tag into
 * street lights, planes, checkpoints, the finish and the parking place. Finishing and parking are
 * separate events, each with an armed flag that Start sets and its handler clears; BackToTrack
 * reads both. The finish queues the camera stop, the celebration and the win panel, and the last
 * of these pays out the points gathered on the way.
 */
#include "drift_stunt/DriftJudge.h"

#include <string>

#include "drift_stunt/DriftCountdown.h"
#include "drift_stunt/DriftStuntController.h"
#include "drift_stunt/WinSteps.h"
#include "platform/ads/AdService.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/PartOf.h"
#include "platform/core/Scene.h"
#include "platform/path/PathMover.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/Tweens.h"
#include "platform/vehicle/CarController.h"
#include "state/Progress.h"
#include "state/StoreKeys.h"

namespace blinker {

Ref<DriftJudge> DriftJudge::instance = Ref<DriftJudge>::named("PlayerDrift.instance");

namespace {

constexpr int LevelReward = 500;

/// Counts one more, holding at the largest 32-bit value instead of wrapping.
void countUp(std::int32_t& value) {
    if (value < INT32_MAX) ++value;
}

}  // namespace

void DriftJudge::reflect(Reflect<DriftJudge, ClassInfo>& r) {
    r.field("Target", &DriftJudge::finishMarks)
        .field("TotaldriftScore", &DriftJudge::totalDriftScore)
        .field("DriftScoretext", &DriftJudge::driftScoreText)
        .field("BonusText", &DriftJudge::bonusText)
        .field("Bonusgameobject", &DriftJudge::bonusPanel)
        .field("DriftTexts", &DriftJudge::driftTexts)
        .field("driftScoreVal", &DriftJudge::driftScoreVal)
        .field("driftScore", &DriftJudge::driftScore)
        .field("bonusScore", &DriftJudge::bonusScore)
        .field("CheckBonus", &DriftJudge::bonusArmed)
        .field("CheckFinalPoint", &DriftJudge::finishArmed)
        .field("CarParkCheck", &DriftJudge::carParkArmed)
        .field("drv", &DriftJudge::drv)
        .field("DriftScoregameobject", &DriftJudge::driftScorePanel)
        .field("SpeedParticle", &DriftJudge::speedParticles)
        .field("DrvMainCamera", &DriftJudge::chaseCamera)
        .field("Arrows", &DriftJudge::arrows)
        .field("ArrowCheck", &DriftJudge::arrowsShown)
        .field("CheckPointSound", &DriftJudge::checkpointSound);
    r.method("WaitToMove", &DriftJudge::waitToMove)
        .method("WaitToMove2", &DriftJudge::waitToMove2)
        .method("WaitToMove3", &DriftJudge::waitToMove3)
        .method("WaitToMove4", &DriftJudge::waitToMove4)
        .method("WaitToMove5", &DriftJudge::waitToMove5)
        .method("WaitToMove6", &DriftJudge::waitToMove6)
        .method("DrvCameraFalse", &DriftJudge::stopChaseCamera)
        .method("ParticlesWin", &DriftJudge::playCelebration)
        .method("WinPanel", &DriftJudge::showWinPanel);
}

void DriftJudge::Start() {
    // A judge that starts while another holds the instance leaves it in place.
    if (!instance) instance = this;
    drv = partOf<CarController>(gameObject(), "PlayerDrift.drv");
    finishArmed = true;
    carParkArmed = true;
    // The level's first arrow is the starting index; checkpoints move on from it, and BackToTrack
    // subtracts it to find the place within the level.
    if (const auto stretch = arrowStretch(store().getInt(keys::DriftLevels))) arrowsShown = stretch->first;
}

void DriftJudge::FixedUpdate() {
    if (drv->drifting()) {
        // Points are counted per physics step, so changing the fixed time step changes every
        // score. This total runs through the whole level and is what the win pays.
        countUp(driftScoreVal);
        totalDriftScore->text = std::to_string(driftScoreVal);
    }
    if (drv->drifting()) {
        // The score of the current drift alone, which goes back to 0 on the first step without
        // drifting.
        countUp(driftScore);
        driftScorePanel->setActive(true);
        driftScoreText->text = std::to_string(driftScore);
        // The label changes at 100 and 150: 99 gives label 0, 100 and 149 give label 1, and 150
        // gives label 2.
        const int label = driftScore <= 99 ? 0 : driftScore <= 149 ? 1 : 2;
        driftTexts[label]->setActive(true);
        for (int other : {0, 1, 2})
            if (other != label) driftTexts[other]->setActive(false);
        // The step that reaches 100 already counts, so a drift of 150 steps ends with a bonusScore
        // of 51.
        if (driftScore >= 100) {
            Log::get().write("Bonus");
            countUp(bonusScore);
            bonusPanel->setActive(true);
            bonusPanel->transform().setPosition({0, 0, 0});
            bonusText->text = std::to_string(bonusScore);
            bonusArmed = true;
        }
    } else {
        driftScore = 0;
        bonusScore = 0;
        driftScorePanel->setActive(false);
        // bonusArmed outlives the two counters reset above, so the end of a drift still knows that
        // a bonus was reached. The bonus text is not touched here and goes on showing the last
        // count.
        if (bonusArmed) {
            partOf<Animator>(*bonusPanel, "PlayerDrift.Bonusgameobject (its animator)")->setBool("Bonus", true);
            startSequence(Bonuses());
        }
        for (int label : {2, 0, 1}) driftTexts[label]->setActive(false);
    }
    // Runs on every step, drifting or not, since the effect depends on speed alone.
    showSpeedEffect(drv->speed(), *speedParticles, *chaseCamera);
}

Sequence DriftJudge::Bonuses() {
    // The panel stays up for these two seconds so that its animation can be seen before it is
    // hidden.
    co_await wait(2.0f);
    partOf<Animator>(*bonusPanel, "PlayerDrift.Bonusgameobject (its animator)")->setBool("Bonus", false);
    bonusPanel->transform().setPosition({0, 0, 0});
    bonusPanel->setActive(false);
    bonusArmed = false;
}

void DriftJudge::OnTriggerEnter(GameObject& other) {
    if (other.compareTag("Lights")) knockOver(other);
    // The armed flag keeps a second touch of the finish from queuing the win steps and the payment
    // again.
    if (other.compareTag("FinalPoint") && finishArmed) finish();
    if (other.compareTag("PlaneOnAir1")) startPlane("PlaneOnAir1");
    if (other.compareTag("PlaneOnAir2")) startPlane("PlaneOnAir2");
    if (other.compareTag("CarPark") && carParkArmed) park();
    if (other.compareTag("CheckPoint")) checkpoint(other);
}

void DriftJudge::knockOver(GameObject& light) {
    Log::get().write("Collide");
    Tweens::of(*scene()).rotate(light, Space::World, {-20, 0, 0}, 1.0f);
    Ref<Rigidbody> body = partOf<Rigidbody>(light, "street light (its rigid body)");
    // The light is thrown up at 15 units per second, and gravity, switched on next, brings it down
    // again.
    body->setVelocity(glm::vec3(0, 1, 0) * 15.0f);
    body->setUseGravity(true);
    startSequence(ColliderOff(Ref<GameObject>(light)));
}

// Takes a Ref instead of a plain reference, because the light can be destroyed during the wait and
// the Ref then tests as empty.
Sequence DriftJudge::ColliderOff(Ref<GameObject> light) {
    co_await wait(1.0f);
    if (!light) co_return;  // the light went with its level
    // The box turns solid only after a second, so until then the thrown light does not block the
    // car.
    if (BoxCollider* collider = light->getComponent<BoxCollider>()) collider->setIsTrigger(false);
}

void DriftJudge::finish() {
    DriftStuntController& gp = *DriftStuntController::instance;
    // A refused win leaves finishArmed set, so nothing is queued and the drive still counts as
    // unfinished.
    if (!winStands()) return;
    gp.drivingControls->setActive(false);
    gp.winSound->play();
    gp.music->setMute(true);
    gp.countdownPanel->setActive(false);
    gp.beep->setActive(false);
    // All three delays run from the finish: the camera stops after 1 s, the celebration starts at
    // 2 s, and the win panel follows 4 s after that.
    invoke(&DriftJudge::stopChaseCamera, 1.0f);
    invoke(&DriftJudge::playCelebration, 2.0f);
    invoke(&DriftJudge::showWinPanel, 6.0f);
    finishArmed = false;
}

void DriftJudge::startPlane(std::string_view tag) {
    const auto planes = DriftLevelFacts::planes(store().getInt(keys::DriftLevels));
    if (!planes) return;
    // Any tag but the first selects the second plane, which suits the two tags OnTriggerEnter
    // passes in.
    const int plane = tag == "PlaneOnAir1" ? planes->first : planes->second;
    partOf<PathMover>(*DriftStuntController::instance->airportPlanes[plane],
                      "GamePlay2.AirportPlanes (path mover of a plane)")
        ->setEnabled(true);
}

void DriftJudge::park() {
    DriftStuntController& gp = *DriftStuntController::instance;
    Ref<Rigidbody> body = gp.chosenBody();
    body->setDrag(5.0f);
    // Takes the car out of the physics, so forces cannot push it away while it glides. BackToTrack
    // leaves it held because carParkArmed is cleared below.
    body->setIsKinematic(true);
    gp.countdownPanel->setActive(false);
    glideByCar(*this, store().getInt(keys::Cars));
    carParkArmed = false;
}

void DriftJudge::checkpoint(GameObject& volume) {
    // Removed before the level is looked up, so a checkpoint counts once and goes even on a level
    // without arrows.
    scene()->destroy(volume);
    const std::int64_t level = store().getInt(keys::DriftLevels);
    const auto stretch = arrowStretch(level);
    if (!stretch) return;
    // The time is set back to the full start value and not added to: with a start of 60, passing
    // at 20 s left gives 60, not 80.
    if (const auto countdown = DriftLevelFacts::countdown(level); countdown && countdown->refills)
        DriftCountdown::instance->timeValue = countdown->start;
    // Keeps the index inside the level's own arrows. For a stretch from 3 to 5, the first two
    // checkpoints show arrows 4 and 5, and a third only plays the sound.
    if (arrowsShown == stretch->last) {
        Log::get().write("CheckPointGain");
        checkpointSound->play();
    } else {
        Log::get().write("ArrowCheck");
        checkpointSound->play();
        ++arrowsShown;
        arrows[arrowsShown]->setActive(true);
    }
}

// Each of the six methods stands for one entry of TargetCarTags, counted from zero: waitToMove
// uses entry 0 and waitToMove6 entry 5.
void DriftJudge::waitToMove() { glideOntoMark(*this, TargetCarTags[0], finishMarks); }
void DriftJudge::waitToMove2() { glideOntoMark(*this, TargetCarTags[1], finishMarks); }
void DriftJudge::waitToMove3() { glideOntoMark(*this, TargetCarTags[2], finishMarks); }
void DriftJudge::waitToMove4() { glideOntoMark(*this, TargetCarTags[3], finishMarks); }
void DriftJudge::waitToMove5() { glideOntoMark(*this, TargetCarTags[4], finishMarks); }
void DriftJudge::waitToMove6() { glideOntoMark(*this, TargetCarTags[5], finishMarks); }

void DriftJudge::stopChaseCamera() { stopCameraAndEngine(); }

void DriftJudge::playCelebration() {
    DriftStuntController& gp = *DriftStuntController::instance;
    gp.celebrationSound->play();
    for (Ref<GameObject>& particles : gp.winParticles) particles->setActive(true);
    // The unlock comes with the celebration, 4 s before the coins are paid in showWinPanel.
    unlockNextLevel(store(), keys::DriftLevels, keys::UnlockDrift);
}

void DriftJudge::showWinPanel() {
    DriftStuntController& gp = *DriftStuntController::instance;
    AdService::instance().showInterstitial(AdPlacement::Result);
    gp.winPanel->setActive(true);
    gp.menuMusic->play();
    // The score is widened to 64 bits before the reward is added, because countUp can hold it at
    // the largest 32-bit value, where adding 500 would overflow. A score of 1200 pays 1700 coins.
    const std::int64_t balance = payCoins(store(), std::int64_t(driftScoreVal) + LevelReward);
    gp.balanceText->text = std::to_string(balance);
    gp.driftScoreText->text = std::to_string(driftScoreVal);
    gp.levelRewardText->text = std::to_string(LevelReward);
    // The best is kept per level and from the drift score alone, without the reward.
    keepBest(store(), keys::levelBest(keys::DriftBest, store().getInt(keys::DriftLevels)), driftScoreVal);
}

}  // namespace blinker
