/*
 * Judges a stunt run almost entirely from trigger volumes: the finish, camera shots, checkpoints,
 * falls and boosts. Each contact acts at once and often schedules a second half by name, such as
 * CameraBackPos after a shot or BackToPso after a fall. Checkpoints is the shared state, counted
 * here and used by both ways of returning the car, the volume here and the button in GamePlay2.
 * CheckFinal and ReturnCheck keep a win or a pending return from starting twice.
 */
#include "drift_stunt/PlayerStunt.h"

#include <string>

#include "platform/ads/AdService.h"
#include "drift_stunt/CheckpointReturn.h"
#include "drift_stunt/GamePlay2.h"
#include "drift_stunt/WinSteps.h"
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

Ref<PlayerStunt> PlayerStunt::instance = Ref<PlayerStunt>::named("PlayerStunt.instance");

namespace {

constexpr int LevelReward = 500;

/// The fixed camera shot of a "CameraMoving" volume on stunt levels 0-2.
struct CameraShot {
    glm::vec3 euler;
    glm::vec3 position;
    float backAfter;  ///< seconds until "CameraBackPos"
};
// Indexed directly by the stored stunt level, so the rows must stay in level order, and a further
// row also needs the range check in cameraShot widened.
constexpr CameraShot cameraShots[3] = {
    {{16.07f, -17.225f, -1.745f}, {20.87128f, 23.493f, -23.94587f}, 2.0f},
    {{42.204f, -1.241f, -0.055f}, {-0.733242f, 34.62392f, -10.65334f}, 2.0f},
    {{-3.227f, -3.574f, 0.492f}, {0.1862544f, 2.151859f, -23.12386f}, 1.0f},
};

}  // namespace

void PlayerStunt::reflect(Reflect<PlayerStunt, ClassInfo>& r) {
    r.field("CheckFinal", &PlayerStunt::CheckFinal)
        .field("ReturnCheck", &PlayerStunt::ReturnCheck)
        .field("Target", &PlayerStunt::Target)
        .field("Checkpoints", &PlayerStunt::Checkpoints)
        .field("CarsPosAtCheckpoint", &PlayerStunt::CarsPosAtCheckpoint)
        .field("drv", &PlayerStunt::drv)
        .field("SpeedParticle", &PlayerStunt::SpeedParticle)
        .field("DrvMainCamera", &PlayerStunt::DrvMainCamera)
        .field("BoostSpeedPlayer", &PlayerStunt::BoostSpeedPlayer);
    // CameraBackPos, GravityFalse, BackToPso and the win steps are invoked by these strings, so
    // each must match the name used at its call.
    r.method("WaitToMove", &PlayerStunt::WaitToMove)
        .method("WaitToMove2", &PlayerStunt::WaitToMove2)
        .method("WaitToMove3", &PlayerStunt::WaitToMove3)
        .method("WaitToMove4", &PlayerStunt::WaitToMove4)
        .method("WaitToMove5", &PlayerStunt::WaitToMove5)
        .method("WaitToMove6", &PlayerStunt::WaitToMove6)
        .method("DrvCameraFalse", &PlayerStunt::DrvCameraFalse)
        .method("ParticlesWin", &PlayerStunt::ParticlesWin)
        .method("WinPanel", &PlayerStunt::WinPanel)
        .method("CameraBackPos", &PlayerStunt::CameraBackPos)
        .method("GravityFalse", &PlayerStunt::GravityFalse)
        .method("BackToPso", &PlayerStunt::BackToPso)
        .method("Canvason", &PlayerStunt::Canvason);
}

void PlayerStunt::Start() {
    // Replaces any earlier judge, unlike PlayerDrift::Start, which keeps the first.
    // GamePlay2::Reagain reads the checkpoint count through this reference.
    instance = this;
    CheckFinal = true;
    ReturnCheck = true;
    drv = partOf<CarController>(gameObject(), "PlayerStunt.drv");
    Checkpoints = 0;
}

void PlayerStunt::Update() {
    showSpeedEffect(drv->speed(), *SpeedParticle, *DrvMainCamera);
    // Switches the button on while the count is exactly 1. Later counts leave it as it is, and
    // nothing in this class hides it.
    if (Checkpoints == 1) GamePlay2::instance->ReagainButton->setActive(true);
}

void PlayerStunt::OnTriggerEnter(GameObject& other) {
    if (other.compareTag("FinalPoint") && CheckFinal) finish();
    if (other.compareTag("CameraMoving")) cameraShot();
    // Acts on level 2 only. It hides the controls for four seconds without posing the camera
    // itself; CameraBackPos then brings them back.
    if (other.compareTag("CameraMoving2") && store().getInt(keys::StuntLevels) == 2) {
        GamePlay2::instance->DrvCanvas->setActive(false);
        invoke("CameraBackPos", 4.0f);
    }
    if (other.compareTag("CHeckpointsPass")) {
        // Destroying the volume right after counting means each checkpoint counts once, even if
        // the car drives back through the same spot.
        if (Checkpoints < INT32_MAX) ++Checkpoints;
        scene()->destroy(other);
    }
    if (other.compareTag("ReturnToPos") && ReturnCheck) {
        invoke("BackToPso", 2.0f);
        // Blocks further returns during the two seconds before BackToPso, which arms the check
        // again.
        ReturnCheck = false;
    }
    if (other.compareTag("PlayerBoost")) boost();
}

// Unlike a drift level, where parking has its own volume, the finish here also parks the car: the
// body is made kinematic so that forces no longer move it, then it glides to its mark while the
// delayed win steps run.
void PlayerStunt::finish() {
    GamePlay2& gp = *GamePlay2::instance;
    gp.DrvCanvas->setActive(false);
    gp.WinSound->play();
    gp.Bg->setMute(true);
    invoke("DrvCameraFalse", 1.0f);
    invoke("ParticlesWin", 2.0f);
    invoke("WinPanel", 6.0f);
    Ref<Rigidbody> body = gp.selectedBody();
    body->setDrag(5.0f);
    body->setIsKinematic(true);
    glideByCar(*this, store().getInt(keys::Cars));
    // Without this a second contact would schedule another win and pay the reward again.
    CheckFinal = false;
}

void PlayerStunt::cameraShot() {
    const std::int64_t level = store().getInt(keys::StuntLevels);
    // Keeps the index inside the three-row table; on other levels a camera volume does nothing.
    if (level < 0 || level > 2) return;
    const CameraShot& shot = cameraShots[level];
    GamePlay2& gp = *GamePlay2::instance;
    Tweens& tweens = Tweens::of(*scene());
    // Zero duration makes this a hard cut to the shot, while the return in CameraBackPos is a
    // glide of one second.
    tweens.rotate(*gp.DrvCameraMain, Space::Local, shot.euler, 0.0f, Ease::InOutSine);
    tweens.move(*gp.DrvCameraMain, Space::Local, shot.position, 0.0f, Ease::InOutSine);
    gp.DrvCanvas->setActive(false);
    invoke("CameraBackPos", shot.backAfter);
}

void PlayerStunt::CameraBackPos() {
    GamePlay2& gp = *GamePlay2::instance;
    Tweens& tweens = Tweens::of(*scene());
    tweens.rotate(*gp.DrvCameraMain, Space::Local, {0, 0, 0}, 1.0f, Ease::InOutSine);
    tweens.move(*gp.DrvCameraMain, Space::Local, {0, 0, 0}, 1.0f, Ease::InOutSine);
    // The controls come back as the glide starts, not when it ends. On level 2 the player can
    // steer 1 s after entering the volume, and the camera settles at 2 s.
    gp.DrvCanvas->setActive(true);
}

// Feeds one number into both the speed and the engine torque, and raises down force, throttle and
// mass to fixed values. It works on the car this judge sits on, not on the stored selection.
// Gravity is switched off four seconds later through GravityFalse.
void PlayerStunt::boost() {
    CarController& car = *partOf<CarController>(gameObject(), "PlayerStunt (car controller of its car)");
    const float boost = static_cast<float>(BoostSpeedPlayer);
    car.setSpeed(boost);
    car.setEngineTorque(boost);
    car.setDownForce(100.0f);
    car.setThrottle(100.0f);
    partOf<Rigidbody>(gameObject(), "PlayerStunt (rigid body of its car)")->setMass(5000.0f);
    invoke("GravityFalse", 4.0f);
    Log::get().write("BoostSpeedPlayer");
}

void PlayerStunt::GravityFalse() {
    partOf<Rigidbody>(gameObject(), "PlayerStunt (rigid body of its car)")->setUseGravity(false);
}

// Same numbering as in PlayerDrift: each method's tag index is one below its number, and the first
// has index 0.
void PlayerStunt::WaitToMove() { glideOntoMark(*this, TargetCarTags[0], Target); }
void PlayerStunt::WaitToMove2() { glideOntoMark(*this, TargetCarTags[1], Target); }
void PlayerStunt::WaitToMove3() { glideOntoMark(*this, TargetCarTags[2], Target); }
void PlayerStunt::WaitToMove4() { glideOntoMark(*this, TargetCarTags[3], Target); }
void PlayerStunt::WaitToMove5() { glideOntoMark(*this, TargetCarTags[4], Target); }
void PlayerStunt::WaitToMove6() { glideOntoMark(*this, TargetCarTags[5], Target); }

void PlayerStunt::DrvCameraFalse() { stopCameraAndEngine(); }

void PlayerStunt::ParticlesWin() {
    GamePlay2& gp = *GamePlay2::instance;
    gp.WinLevelCelebration->play();
    for (Ref<GameObject>& particles : gp.StuntWinParticles) particles->setActive(true);
}

void PlayerStunt::WinPanel() {
    GamePlay2& gp = *GamePlay2::instance;
    AdService::instance().showInterstitial();
    gp.WinPanel->setActive(true);
    gp.BgMainMenu->play();
    // The payment is the flat 500, since stunt levels keep no score of their own.
    const std::int64_t balance = payCoins(store(), LevelReward);
    gp.LevelReward->text = std::to_string(LevelReward);
    gp.TotalScore->text = std::to_string(balance);
    // Unlocking happens here, 6 s after the finish and after the payment, not together with the
    // particles as in drift mode.
    unlockNextLevel(store(), keys::StuntLevels, keys::UnlockStunt);
}

// Second half of a fall, two seconds after the volume was touched. The body is made kinematic
// before the move so that leftover speed does not carry the car off its return place, and the
// checkpoint count goes along to select that place.
void PlayerStunt::BackToPso() {
    ReturnCheck = true;
    GamePlay2& gp = *GamePlay2::instance;
    gp.selectedBody()->setIsKinematic(true);
    hideControlsForReturn(*this, gp);
    moveToReturnPlace(gp, *this, Checkpoints, ReturnBy::Volume);
}

// Counterpart of BackToPso: gives the car back to physics and shows the controls. Until it runs,
// the body stays kinematic and does not respond to forces.
void PlayerStunt::Canvason() {
    GamePlay2& gp = *GamePlay2::instance;
    gp.selectedBody()->setIsKinematic(false);
    gp.DrvCanvas->setActive(true);
}

}  // namespace blinker
