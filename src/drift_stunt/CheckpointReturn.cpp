/*
 * Takes the controls away with a timed release, and stands the chosen car on the marker picked by
 * the stored level and the checkpoint count.
 */
#include "drift_stunt/CheckpointReturn.h"

#include "drift_stunt/DriftStuntController.h"
#include "drift_stunt/StuntJudge.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/FollowCamera.h"
#include "state/StoreKeys.h"

namespace blinker {

void hideControlsForReturn(Component& returner, DriftStuntController& gp) {
    gp.drivingControls->setActive(false);
    gp.chosenController()->setThrottle(0.0f);
    // The call goes out by name on the returner, so each caller needs its own "Canvason".
    returner.invoke("Canvason", 1.0f);
}

void moveToReturnPlace(DriftStuntController& gp, StuntJudge& stunt, std::int64_t checkpoints, ReturnBy by) {
    const auto place = returnPlace(gp.store().getInt(keys::StuntLevels), checkpoints, by);
    if (!place) return;
    GameObject& marker =
        *(place->list == ReturnPlace::List::Start ? gp.stuntStartMarkers : stunt.returnMarkers)[place->index];
    gp.chosenCar().transform().setPositionAndRotation(marker.transform().position(), marker.transform().rotation());
    // The camera comes along at once, rather than sweeping over the track after the car.
    if (FollowCamera* follow = gp.chaseCameraRig->getComponent<FollowCamera>()) follow->snap();
}

}  // namespace blinker
