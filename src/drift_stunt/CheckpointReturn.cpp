#include "drift_stunt/CheckpointReturn.h"

#include "drift_stunt/GamePlay2.h"
#include "drift_stunt/PlayerStunt.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/FollowCamera.h"
#include "state/StoreKeys.h"

namespace blinker {

std::optional<ReturnPlace> returnPlace(std::int64_t level, std::int64_t checkpoints, ReturnBy by) {
    using L = ReturnPlace::List;
    if (level >= 0 && level <= 3) return ReturnPlace{L::Start, int(level)};
    if (level == 4) {
        if (checkpoints == 0) return by == ReturnBy::Volume ? std::optional(ReturnPlace{L::Start, 4}) : std::nullopt;
        if (checkpoints >= 1 && checkpoints <= 5) return ReturnPlace{L::Return, int(checkpoints) - 1};
        return std::nullopt;
    }
    if (level >= 5 && level <= 8) {
        if (checkpoints == 1) return ReturnPlace{L::Start, int(level)};
        if (checkpoints == 2) return ReturnPlace{L::Return, int(level) + 4};  // markers 9..12
        return std::nullopt;
    }
    if (level == 9) {
        if (checkpoints == 1) return ReturnPlace{L::Start, 9};
        if (checkpoints >= 2 && checkpoints <= 5) return ReturnPlace{L::Return, int(checkpoints) + 3};  // markers 5..8
    }
    return std::nullopt;
}

void hideControlsForReturn(Component& returner, GamePlay2& gp) {
    gp.DrvCanvas->setActive(false);
    gp.selectedController()->setThrottle(0.0f);
    returner.invoke("Canvason", 1.0f);
}

void moveToReturnPlace(GamePlay2& gp, PlayerStunt& stunt, std::int64_t checkpoints, ReturnBy by) {
    const auto place = returnPlace(gp.store().getInt(keys::StuntLevels), checkpoints, by);
    if (!place) return;
    GameObject& marker =
        *(place->list == ReturnPlace::List::Start ? gp.StuntLevelsPlayersPos : stunt.CarsPosAtCheckpoint)[place->index];
    gp.selectedCar().transform().setPositionAndRotation(marker.transform().position(), marker.transform().rotation());
    // The camera comes along at once, rather than sweeping over the track after the car.
    if (FollowCamera* follow = gp.DrvCamera->getComponent<FollowCamera>()) follow->snap();
}

}  // namespace blinker
