/*
 * Runs a stunt level from the trigger volumes its car drives into: the volume's tag picks a
 * checkpoint count, a camera shot, a boost, a return or the finish. Several of these act at once
 * and leave their second half to a delayed call, such as the camera gliding back or the win panel
 * opening. Start has to come first, as it looks up the car controller that Update reads and arms
 * the finish and return volumes.
 */
#include "drift_stunt/StuntJudge.h"

#include <string>

#include "drift_stunt/CheckpointReturn.h"
#include "drift_stunt/DriftStuntController.h"
#include "drift_stunt/WinSteps.h"
#include "platform/ads/AdService.h"
#include "platform/core/Log.h"
#include "platform/core/PartOf.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/Tweens.h"
#include "platform/vehicle/CarController.h"
#include "state/Progress.h"
#include "state/StoreKeys.h"

namespace blinker {

Ref<StuntJudge> StuntJudge::instance = Ref<StuntJudge>::named("PlayerStunt.instance");

namespace {

constexpr int LevelReward = 500;

/// The fixed camera shot of a "CameraMoving" volume on stunt levels 0-2.
struct CameraShot {
    glm::vec3 euler;
    glm::vec3 position;
    float backAfter;  ///< seconds until "CameraBackPos"
};
// The row is the stored stunt level, so level 1 takes the second shot. Another row also means
// raising the bound in cameraShot, which keeps the index inside this table.
constexpr CameraShot cameraShots[3] = {
    {{16.07f, -17.225f, -1.745f}, {20.87128f, 23.493f, -23.94587f}, 2.0f},
    {{42.204f, -1.241f, -0.055f}, {-0.733242f, 34.62392f, -10.65334f}, 2.0f},
    {{-3.227f, -3.574f, 0.492f}, {0.1862544f, 2.151859f, -23.12386f}, 1.0f},
};

}  // namespace

void StuntJudge::reflect(Reflect<StuntJudge, ClassInfo>& r) {
    r.field("CheckFinal", &StuntJudge::finishArmed)
        .field("ReturnCheck", &StuntJudge::returning)
        .field("Target", &StuntJudge::finishMarks)
        .field("Checkpoints", &StuntJudge::checkpoints)
        .field("CarsPosAtCheckpoint", &StuntJudge::returnMarkers)
        .field("drv", &StuntJudge::drv)
        .field("SpeedParticle", &StuntJudge::speedParticles)
        .field("DrvMainCamera", &StuntJudge::chaseCamera)
        .field("BoostSpeedPlayer", &StuntJudge::boostSpeed);
    r.method("WaitToMove", &StuntJudge::waitToMove)
        .method("WaitToMove2", &StuntJudge::waitToMove2)
        .method("WaitToMove3", &StuntJudge::waitToMove3)
        .method("WaitToMove4", &StuntJudge::waitToMove4)
        .method("WaitToMove5", &StuntJudge::waitToMove5)
        .method("WaitToMove6", &StuntJudge::waitToMove6)
        .method("DrvCameraFalse", &StuntJudge::stopChaseCamera)
        .method("ParticlesWin", &StuntJudge::playCelebration)
        .method("WinPanel", &StuntJudge::showWinPanel)
        .method("CameraBackPos", &StuntJudge::restoreCamera)
        .method("GravityFalse", &StuntJudge::gravityOff)
        .method("BackToPso", &StuntJudge::returnToCheckpoint)
        .method("Canvason", &StuntJudge::showDrivingControlsAgain);
}

void StuntJudge::Start() {
    instance = this;
    finishArmed = true;
    returning = true;
    drv = partOf<CarController>(gameObject(), "PlayerStunt.drv");
    checkpoints = 0;
}

void StuntJudge::Update() {
    showSpeedEffect(drv->speed(), *speedParticles, *chaseCamera);
    // Tested each frame against exactly 1: the first checkpoint brings the button up, and from the
    // second on this line no longer touches it.
    if (checkpoints == 1) DriftStuntController::instance->checkpointReturnButton->setActive(true);
}

void StuntJudge::OnTriggerEnter(GameObject& other) {
    if (other.compareTag("FinalPoint") && finishArmed) finish();
    if (other.compareTag("CameraMoving")) cameraShot();
    // No cut here: the controls go away for 4 s, then restoreCamera glides the camera home and
    // gives them back.
    if (other.compareTag("CameraMoving2") && store().getInt(keys::StuntLevels) == 2) {
        DriftStuntController::instance->drivingControls->setActive(false);
        invoke(&StuntJudge::restoreCamera, 4.0f);
    }
    if (other.compareTag("CHeckpointsPass")) {
        // Stops at the largest value, since going past it would be signed overflow. Destroying the
        // volume keeps it from being counted again.
        if (checkpoints < INT32_MAX) ++checkpoints;
        scene()->destroy(other);
    }
    // The flag is true while a return may be scheduled. Clearing it keeps another volume touched
    // during the 2 s wait from queuing a second return; returnToCheckpoint sets it again.
    if (other.compareTag("ReturnToPos") && returning) {
        invoke(&StuntJudge::returnToCheckpoint, 2.0f);
        returning = false;
    }
    if (other.compareTag("PlayerBoost")) boost();
}

// The win runs on a timeline from the touch: camera and engine stop at 1 s, celebration at 2 s,
// panel and reward at 6 s. The 1.5 s glide starts at once, so it ends before the celebration. When
// winStands says no, nothing has been changed yet and finishArmed stays set.
void StuntJudge::finish() {
    DriftStuntController& gp = *DriftStuntController::instance;
    if (!winStands()) return;
    gp.drivingControls->setActive(false);
    gp.winSound->play();
    gp.music->setMute(true);
    invoke(&StuntJudge::stopChaseCamera, 1.0f);
    invoke(&StuntJudge::playCelebration, 2.0f);
    invoke(&StuntJudge::showWinPanel, 6.0f);
    Ref<Rigidbody> body = gp.chosenBody();
    body->setDrag(5.0f);
    // A kinematic body ignores forces, so physics does not pull against the glide started next.
    body->setIsKinematic(true);
    glideByCar(*this, store().getInt(keys::Cars));
    finishArmed = false;
}

void StuntJudge::cameraShot() {
    const std::int64_t level = store().getInt(keys::StuntLevels);
    if (level < 0 || level > 2) return;
    const CameraShot& shot = cameraShots[level];
    DriftStuntController& gp = *DriftStuntController::instance;
    Tweens& tweens = Tweens::of(*scene());
    // Zero duration makes this a cut, while restoreCamera takes 1 s for the way back. That way
    // back starts after 1 s on level 2 and after 2 s on levels 0 and 1.
    tweens.rotate(*gp.chaseCamera, Space::Local, shot.euler, 0.0f, Ease::InOutSine);
    tweens.move(*gp.chaseCamera, Space::Local, shot.position, 0.0f, Ease::InOutSine);
    gp.drivingControls->setActive(false);
    invoke(&StuntJudge::restoreCamera, shot.backAfter);
}

void StuntJudge::restoreCamera() {
    DriftStuntController& gp = *DriftStuntController::instance;
    Tweens& tweens = Tweens::of(*scene());
    tweens.rotate(*gp.chaseCamera, Space::Local, {0, 0, 0}, 1.0f, Ease::InOutSine);
    tweens.move(*gp.chaseCamera, Space::Local, {0, 0, 0}, 1.0f, Ease::InOutSine);
    gp.drivingControls->setActive(true);
}

// The one number boostSpeed serves as both speed and engine torque, 1000 unless the scene sets
// another. The switch of gravity follows 4 s later.
void StuntJudge::boost() {
    CarController& car = *partOf<CarController>(gameObject(), "PlayerStunt (car controller of its car)");
    const float boost = static_cast<float>(boostSpeed);
    car.setSpeed(boost);
    car.setEngineTorque(boost);
    car.setDownForce(100.0f);
    car.setThrottle(100.0f);
    partOf<Rigidbody>(gameObject(), "PlayerStunt (rigid body of its car)")->setMass(5000.0f);
    invoke(&StuntJudge::gravityOff, 4.0f);
    Log::get().write("BoostSpeedPlayer");
}

void StuntJudge::gravityOff() {
    partOf<Rigidbody>(gameObject(), "PlayerStunt (rigid body of its car)")->setUseGravity(false);
}

// One method per car, so that glideByCar can pick by index: car 3 runs waitToMove4, which looks
// for TargetCarTags[3], "TargetCar4".
void StuntJudge::waitToMove() { glideOntoMark(*this, TargetCarTags[0], finishMarks); }
void StuntJudge::waitToMove2() { glideOntoMark(*this, TargetCarTags[1], finishMarks); }
void StuntJudge::waitToMove3() { glideOntoMark(*this, TargetCarTags[2], finishMarks); }
void StuntJudge::waitToMove4() { glideOntoMark(*this, TargetCarTags[3], finishMarks); }
void StuntJudge::waitToMove5() { glideOntoMark(*this, TargetCarTags[4], finishMarks); }
void StuntJudge::waitToMove6() { glideOntoMark(*this, TargetCarTags[5], finishMarks); }

void StuntJudge::stopChaseCamera() { stopCameraAndEngine(); }

void StuntJudge::playCelebration() {
    DriftStuntController& gp = *DriftStuntController::instance;
    gp.celebrationSound->play();
    for (Ref<GameObject>& particles : gp.stuntWinParticles) particles->setActive(true);
}

void StuntJudge::showWinPanel() {
    DriftStuntController& gp = *DriftStuntController::instance;
    AdService::instance().showInterstitial(AdPlacement::Result);
    gp.winPanel->setActive(true);
    gp.menuMusic->play();
    // Each call pays, so this must run once per win; finish clears finishArmed for that. Paying
    // comes before the texts because the balance shown is the one payCoins returns.
    const std::int64_t balance = payCoins(store(), LevelReward);
    gp.levelRewardText->text = std::to_string(LevelReward);
    gp.balanceText->text = std::to_string(balance);
    unlockNextLevel(store(), keys::StuntLevels, keys::UnlockStunt);
}

// Arms the return volumes again, then makes the body kinematic before the move so that forces
// cannot disturb it. showDrivingControlsAgain releases the body.
void StuntJudge::returnToCheckpoint() {
    returning = true;
    DriftStuntController& gp = *DriftStuntController::instance;
    gp.chosenBody()->setIsKinematic(true);
    hideControlsForReturn(*this, gp);
    moveToReturnPlace(gp, *this, checkpoints, ReturnBy::Volume);
}

void StuntJudge::showDrivingControlsAgain() {
    DriftStuntController& gp = *DriftStuntController::instance;
    gp.chosenBody()->setIsKinematic(false);
    gp.drivingControls->setActive(true);
}

}  // namespace blinker
