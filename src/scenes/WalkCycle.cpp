/*
 * Turns elapsed time into a stride phase between 0 and 1, and the sine of that phase into leg
 * swing and body bob.
 */
#include "scenes/WalkCycle.h"

#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/core/Time.h"
#include "platform/path/PathMover.h"

namespace blinker {

void WalkCycle::Update() {
    const PathMover* mover = getComponent<PathMover>();
    const Animator* animator = getComponent<Animator>();
    const bool walking = mover && mover->enabled() && !mover->finished() && (!animator || animator->enabled());
    // Standing resets the phase, so the sine is 0: legs straight, body at 1.2.
    phase_ = walking ? std::fmod(phase_ + time().deltaTime() * stridesPerSecond, 1.0f) : 0.0f;
    const float swing = std::sin(phase_ * 6.2831853f);
    if (GameObject* l = legs.get()) l->transform().setLocalEulerAngles({swing * 18.0f, 0.0f, 0.0f});
    // The absolute value lifts the body twice a cycle, at phases 0.25 and 0.75.
    if (GameObject* b = body.get()) b->transform().setLocalPosition({0.0f, 1.2f + std::fabs(swing) * 0.04f, 0.0f});
}

}  // namespace blinker
