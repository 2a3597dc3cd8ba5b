// The shared routine of both returns: hold the car, hide the controls, zero the
// throttle, release after 1 s ("Canvason" of whichever class started it), and
// move the car onto the marker of the return table.
#include "drift_stunt/CheckpointReturn.h"

#include "drift_stunt/GamePlay2.h"
#include "drift_stunt/PlayerStunt.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/FollowCamera.h"
#include "state/StoreKeys.h"

namespace blinker {

namespace {

void moveCar(GamePlay2& gp, PlayerStunt& stunt, std::int64_t checkpoints, ReturnBy by) {
    const auto place = returnPlace(gp.store().getInt(keys::StuntLevels), checkpoints, by);
    if (!place) return;
    GameObject& marker =
        *(place->list == ReturnPlace::List::Start ? gp.StuntLevelsPlayersPos : stunt.CarsPosAtCheckpoint)[place->index];
    gp.selectedCar().transform().setPositionAndRotation(marker.transform().position(), marker.transform().rotation());
    // The camera comes along at once, rather than sweeping over the track after the car.
    if (FollowCamera* follow = gp.DrvCamera->getComponent<FollowCamera>()) follow->snap();
}

}  // namespace

void GamePlay2::Reagain() {
    selectedBody()->setDrag(50.0f);
    DrvCanvas->setActive(false);
    selectedController()->setThrottle(0.0f);
    invoke("Canvason", 1.0f);
    PlayerStunt& stunt = *PlayerStunt::instance;
    moveCar(*this, stunt, stunt.Checkpoints, ReturnBy::Button);
}

void GamePlay2::Canvason() {
    selectedBody()->setDrag(0.01f);
    DrvCanvas->setActive(true);
}

void PlayerStunt::BackToPso() {
    ReturnCheck = true;
    GamePlay2& gp = *GamePlay2::instance;
    gp.selectedBody()->setIsKinematic(true);
    gp.DrvCanvas->setActive(false);
    gp.selectedController()->setThrottle(0.0f);
    invoke("Canvason", 1.0f);
    moveCar(gp, *this, Checkpoints, ReturnBy::Volume);
}

void PlayerStunt::Canvason() {
    GamePlay2& gp = *GamePlay2::instance;
    gp.selectedBody()->setIsKinematic(false);
    gp.DrvCanvas->setActive(true);
}

}  // namespace blinker
