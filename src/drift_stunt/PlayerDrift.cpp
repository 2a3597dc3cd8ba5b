/*
 * Turns physics steps and trigger contacts into drift score, guidance and the win. FixedUpdate
 * keeps two counters side by side: driftScoreVal grows over the whole level and is paid out by
 * WinPanel, while driftScore and bonusScore belong to the current streak and fall to zero when it
 * ends. OnTriggerEnter picks an action by the tag of the volume entered, with flags armed in Start
 * so that parking and finishing happen once. Finishing spreads its steps over delayed calls made
 * by name, and shared objects are reached through GamePlay2::instance.
 */
#include "drift_stunt/PlayerDrift.h"

#include <string>

#include "platform/ads/AdService.h"
#include "drift_stunt/GamePlay2.h"
#include "drift_stunt/Timer.h"
#include "drift_stunt/WinSteps.h"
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

Ref<PlayerDrift> PlayerDrift::instance = Ref<PlayerDrift>::named("PlayerDrift.instance");

namespace {

// Flat reward in coins, paid on top of the drift score. Inside WinPanel the bare name means this
// number, while gp.LevelReward is the text that displays it.
constexpr int LevelReward = 500;

/// Counts one more, holding at the largest 32-bit value instead of wrapping.
void countUp(std::int32_t& value) {
    if (value < INT32_MAX) ++value;
}

}  // namespace

void PlayerDrift::reflect(Reflect<PlayerDrift, ClassInfo>& r) {
    r.field("Target", &PlayerDrift::Target)
        .field("TotaldriftScore", &PlayerDrift::TotaldriftScore)
        .field("DriftScoretext", &PlayerDrift::DriftScoretext)
        .field("BonusText", &PlayerDrift::BonusText)
        .field("Bonusgameobject", &PlayerDrift::Bonusgameobject)
        .field("DriftTexts", &PlayerDrift::DriftTexts)
        .field("driftScoreVal", &PlayerDrift::driftScoreVal)
        .field("driftScore", &PlayerDrift::driftScore)
        .field("bonusScore", &PlayerDrift::bonusScore)
        .field("CheckBonus", &PlayerDrift::CheckBonus)
        .field("CheckFinalPoint", &PlayerDrift::CheckFinalPoint)
        .field("CarParkCheck", &PlayerDrift::CarParkCheck)
        .field("drv", &PlayerDrift::drv)
        .field("DriftScoregameobject", &PlayerDrift::DriftScoregameobject)
        .field("SpeedParticle", &PlayerDrift::SpeedParticle)
        .field("DrvMainCamera", &PlayerDrift::DrvMainCamera)
        .field("Arrows", &PlayerDrift::Arrows)
        .field("ArrowCheck", &PlayerDrift::ArrowCheck)
        .field("CheckPointSound", &PlayerDrift::CheckPointSound);
    // The delayed calls in finish look methods up by these strings, so a step that is missing here
    // or spelled differently could not be found by its name. Private methods can be listed because
    // reflect is a member of the class.
    r.method("WaitToMove", &PlayerDrift::WaitToMove)
        .method("WaitToMove2", &PlayerDrift::WaitToMove2)
        .method("WaitToMove3", &PlayerDrift::WaitToMove3)
        .method("WaitToMove4", &PlayerDrift::WaitToMove4)
        .method("WaitToMove5", &PlayerDrift::WaitToMove5)
        .method("WaitToMove6", &PlayerDrift::WaitToMove6)
        .method("DrvCameraFalse", &PlayerDrift::DrvCameraFalse)
        .method("ParticlesWin", &PlayerDrift::ParticlesWin)
        .method("WinPanel", &PlayerDrift::WinPanel);
}

void PlayerDrift::Start() {
    // Every car carries a judge, and the first one to register stays in place while it lives.
    if (!instance) instance = this;
    drv = partOf<CarController>(gameObject(), "PlayerDrift.drv");
    CheckFinalPoint = true;
    CarParkCheck = true;
    // On levels with guidance arrows the counter begins at the stretch's first index rather than
    // 0. Levels without a stretch leave it alone, and checkpoint returns early for them.
    if (const auto stretch = arrowStretch(store().getInt(keys::DriftLevels))) ArrowCheck = stretch->first;
}

// Scores by counting steps, so the score depends on the physics rate and not on the frame rate. A
// drift of 120 steps adds 120 to the level total and, if unbroken, brings the streak to 120 and
// the bonus to 21.
void PlayerDrift::FixedUpdate() {
    if (drv->drifting()) {
        countUp(driftScoreVal);
        TotaldriftScore->text = std::to_string(driftScoreVal);
    }
    if (drv->drifting()) {
        countUp(driftScore);
        DriftScoregameobject->setActive(true);
        DriftScoretext->text = std::to_string(driftScore);
        // The streak has already been counted up here, so steps 1 to 99 show label 0, steps 100 to
        // 149 label 1, and step 150 onward label 2. The loop below hides the other two, leaving
        // one label visible.
        const int label = driftScore <= 99 ? 0 : driftScore <= 149 ? 1 : 2;
        DriftTexts[label]->setActive(true);
        for (int other : {0, 1, 2})
            if (other != label) DriftTexts[other]->setActive(false);
        // The bonus counts from the hundredth step, which gives 1; at step 150 it stands at 51. It
        // is display only: the payout in WinPanel uses driftScoreVal.
        if (driftScore >= 100) {
            Log::get().write("Bonus");
            countUp(bonusScore);
            Bonusgameobject->setActive(true);
            Bonusgameobject->transform().setPosition({0, 0, 0});
            BonusText->text = std::to_string(bonusScore);
            CheckBonus = true;
        }
    } else {
        // Only the streak's counters are cleared; driftScoreVal keeps the level total. CheckBonus
        // stays set, which tells the code below that a bonus is still on screen and needs its
        // ending.
        driftScore = 0;
        bonusScore = 0;
        DriftScoregameobject->setActive(false);
        if (CheckBonus) {
            partOf<Animator>(*Bonusgameobject, "PlayerDrift.Bonusgameobject (its animator)")->setBool("Bonus", true);
            startSequence(Bonuses());
        }
        for (int label : {2, 0, 1}) DriftTexts[label]->setActive(false);
    }
    showSpeedEffect(drv->speed(), *SpeedParticle, *DrvMainCamera);
}

// Leaves the bonus visible for two seconds after the streak while its animator flag is set, then
// resets the flag, hides the object and clears CheckBonus.
Sequence PlayerDrift::Bonuses() {
    co_await wait(2.0f);
    partOf<Animator>(*Bonusgameobject, "PlayerDrift.Bonusgameobject (its animator)")->setBool("Bonus", false);
    Bonusgameobject->transform().setPosition({0, 0, 0});
    Bonusgameobject->setActive(false);
    CheckBonus = false;
}

// Tags are tested one after another without else. The finish and the parking mark are guarded by
// flags, and a checkpoint is destroyed on contact, so these cannot count twice; lights and plane
// triggers have no such guard.
void PlayerDrift::OnTriggerEnter(GameObject& other) {
    if (other.compareTag("Lights")) knockOver(other);
    if (other.compareTag("FinalPoint") && CheckFinalPoint) finish();
    if (other.compareTag("PlaneOnAir1")) startPlane("PlaneOnAir1");
    if (other.compareTag("PlaneOnAir2")) startPlane("PlaneOnAir2");
    if (other.compareTag("CarPark") && CarParkCheck) park();
    if (other.compareTag("CheckPoint")) checkpoint(other);
}

void PlayerDrift::knockOver(GameObject& light) {
    Log::get().write("Collide");
    Tweens::of(*scene()).rotate(light, Space::World, {-20, 0, 0}, 1.0f);
    Ref<Rigidbody> body = partOf<Rigidbody>(light, "street light (its rigid body)");
    // Launches the light straight up at 15 units a second; the gravity switched on next brings it
    // back down.
    body->setVelocity(glm::vec3(0, 1, 0) * 15.0f);
    body->setUseGravity(true);
    startSequence(ColliderOff(Ref<GameObject>(light)));
}

// Takes a Ref instead of a plain reference because the light can be destroyed during the wait, and
// a Ref can be tested afterwards. For that second the collider is still a trigger and does not
// block the car; then it becomes solid. A light without a box collider is skipped.
Sequence PlayerDrift::ColliderOff(Ref<GameObject> light) {
    co_await wait(1.0f);
    if (!light) co_return;  // the light went with its level
    if (BoxCollider* collider = light->getComponent<BoxCollider>()) collider->setIsTrigger(false);
}

void PlayerDrift::finish() {
    GamePlay2& gp = *GamePlay2::instance;
    gp.DrvCanvas->setActive(false);
    gp.WinSound->play();
    gp.Bg->setMute(true);
    gp.TimerCanvas->setActive(false);
    gp.Beep->setActive(false);
    // The win unfolds by delay: camera and engine at 1 s, particles and unlocking at 2 s, panel
    // and payment at 6 s.
    invoke("DrvCameraFalse", 1.0f);
    invoke("ParticlesWin", 2.0f);
    invoke("WinPanel", 6.0f);
    // Entering the finish again would otherwise schedule the whole win a second time, including
    // the payment.
    CheckFinalPoint = false;
}

void PlayerDrift::startPlane(std::string_view tag) {
    const auto planes = DriftLevelFacts::planes(store().getInt(keys::DriftLevels));
    if (!planes) return;
    // OnTriggerEnter passes just two tags, so anything but the first means the second plane.
    // Levels without planes have already returned above.
    const int plane = tag == "PlaneOnAir1" ? planes->first : planes->second;
    partOf<PathMover>(*GamePlay2::instance->AirportPlanes[plane], "GamePlay2.AirportPlanes (path mover of a plane)")
        ->setEnabled(true);
}

void PlayerDrift::park() {
    GamePlay2& gp = *GamePlay2::instance;
    Ref<Rigidbody> body = gp.selectedBody();
    body->setDrag(5.0f);
    // A kinematic body is no longer moved by forces, so the glide onto the mark is not disturbed
    // by the car's remaining momentum. Parking neither pays nor ends the level; that is left to
    // finish.
    body->setIsKinematic(true);
    gp.TimerCanvas->setActive(false);
    glideByCar(*this, store().getInt(keys::Cars));
    CarParkCheck = false;
}

void PlayerDrift::checkpoint(GameObject& volume) {
    // Destroyed before the level is looked at, so a checkpoint disappears even on levels that have
    // no arrows. The volume is not used after this line.
    scene()->destroy(volume);
    const std::int64_t level = store().getInt(keys::DriftLevels);
    const auto stretch = arrowStretch(level);
    if (!stretch) return;
    // Sets the clock back to its full starting value rather than adding to what is left, and only
    // on levels whose countdown is marked as refilling.
    if (const auto countdown = DriftLevelFacts::countdown(level); countdown && countdown->refills)
        Timer::instance->timeValue = countdown->start;
    // With a stretch of 2 to 5, three checkpoints reveal arrows 3, 4 and 5; a fourth finds the
    // counter at 5 and only plays the sound. This test keeps the index from running past the
    // level's own arrows.
    if (ArrowCheck == stretch->last) {
        Log::get().write("CheckPointGain");
        CheckPointSound->play();
    } else {
        Log::get().write("ArrowCheck");
        CheckPointSound->play();
        ++ArrowCheck;
        Arrows[ArrowCheck]->setActive(true);
    }
}

// One entry point per car tag, numbered one above the index: WaitToMove uses tag 0 and WaitToMove6
// uses tag 5.
void PlayerDrift::WaitToMove() { glideOntoMark(*this, TargetCarTags[0], Target); }
void PlayerDrift::WaitToMove2() { glideOntoMark(*this, TargetCarTags[1], Target); }
void PlayerDrift::WaitToMove3() { glideOntoMark(*this, TargetCarTags[2], Target); }
void PlayerDrift::WaitToMove4() { glideOntoMark(*this, TargetCarTags[3], Target); }
void PlayerDrift::WaitToMove5() { glideOntoMark(*this, TargetCarTags[4], Target); }
void PlayerDrift::WaitToMove6() { glideOntoMark(*this, TargetCarTags[5], Target); }

void PlayerDrift::DrvCameraFalse() { stopCameraAndEngine(); }

void PlayerDrift::ParticlesWin() {
    GamePlay2& gp = *GamePlay2::instance;
    gp.WinLevelCelebration->play();
    for (Ref<GameObject>& particles : gp.WinParticles) particles->setActive(true);
    // The next drift level is unlocked here, at 2 s, and so before the panel appears. PlayerStunt
    // unlocks later, in its WinPanel.
    unlockNextLevel(store(), keys::DriftLevels, keys::UnlockDrift);
}

void PlayerDrift::WinPanel() {
    GamePlay2& gp = *GamePlay2::instance;
    AdService::instance().showInterstitial();
    gp.WinPanel->setActive(true);
    gp.BgMainMenu->play();
    // Added in 64 bits because the score may sit at the 32-bit maximum, where another 500 would
    // overflow. A score of 1240 pays 1740, while the panel lists 1240 and 500 separately next to
    // the new balance.
    const std::int64_t balance = payCoins(store(), std::int64_t(driftScoreVal) + LevelReward);
    gp.TotalScore->text = std::to_string(balance);
    gp.DriftScore->text = std::to_string(driftScoreVal);
    gp.LevelReward->text = std::to_string(LevelReward);
}

}  // namespace blinker
