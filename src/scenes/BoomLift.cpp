/*
 * Turns the arm at a steady rate towards an angle chosen afresh each frame, so it can reverse
 * midway.
 */
#include "scenes/BoomLift.h"

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/core/Time.h"

namespace blinker {

void BoomLift::reflect(Reflect<BoomLift, ClassInfo>& r) {
    r.field("arm", &BoomLift::arm).field("openAngle", &BoomLift::openAngle);
}

void BoomLift::Update() {
    const Animator* animator = getComponent<Animator>();
    const float target = animator && animator->enabled() ? openAngle : 0.0f;
    const float step = degreesPerSecond * time().deltaTime();
    // At 60 degrees per second a 0.02 s frame moves 1.2 degrees; from 79.5 the min stops it at 80.
    angle_ = angle_ < target ? std::min(target, angle_ + step) : std::max(target, angle_ - step);
    if (GameObject* a = arm.get()) a->transform().setLocalEulerAngles({0.0f, 0.0f, angle_});
}

}  // namespace blinker
