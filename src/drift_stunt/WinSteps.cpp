/*
 * Holds the finish and speed effects as free functions that take or look up the objects they act
 * on, so different judges can call them without sharing a base class.
 */
#include "drift_stunt/WinSteps.h"

#include "drift_stunt/DriftStuntController.h"
#include "platform/core/Log.h"
#include "platform/core/PartOf.h"
#include "platform/postfx/ScreenBlur.h"
#include "platform/tween/Tweens.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/FollowCamera.h"

namespace blinker {

// Sets both states on each call, so a caller can run it every frame and the effect ends by itself
// when the car slows.
void showSpeedEffect(float speed, GameObject& speedParticle, GameObject& camera) {
    const bool fast = speed > 150.0f;
    speedParticle.setActive(fast);
    partOf<ScreenBlur>(camera, "DrvMainCamera (its screen blur)")->setEnabled(fast);
}

void glideOntoMark(Component& self, std::string_view tag, Ref<GameObject>& Target) {
    // The caller's reference is overwritten even when the search fails, so it is then null and the
    // car stays where it is.
    Target = self.scene() ? self.scene()->findWithTag(tag) : nullptr;
    if (!Target) {
        Log::get().setupFault(std::string("mark ") + std::string(tag),
                              "no object tagged \"" + std::string(tag) + "\" to glide onto");
        return;
    }
    Tweens& tweens = Tweens::of(*self.scene());
    tweens.rotate(self.gameObject(), Space::Local, Target->transform().eulerAngles(), 1.5f, Ease::InOutSine);
    tweens.move(self.gameObject(), Space::World, Target->transform().position(), 1.5f, Ease::InOutSine);
}

bool winStands() { return DriftStuntController::instance->settle(LevelOutcome::Won); }

void stopCameraAndEngine() {
    DriftStuntController& gp = *DriftStuntController::instance;
    partOf<FollowCamera>(*gp.chaseCameraRig, "GamePlay2.DrvCamera (its camera controller)")->setEnabled(false);
    gp.chosenController()->stopEngine();
}

}  // namespace blinker
