/*
 * Polls the Animator's triggers each frame and switches the pair of lamps to match; a crossing
 * signal also counts its walking time down.
 */
#include "scenes/WalkSignal.h"

#include "platform/animation/Animator.h"
#include "platform/core/Time.h"

namespace blinker {

void WalkSignal::reflect(Reflect<WalkSignal, ClassInfo>& r) {
    r.field("walkLamp", &WalkSignal::walkLamp)
        .field("standLamp", &WalkSignal::standLamp)
        .field("followsTraffic", &WalkSignal::followsTraffic);
}

void WalkSignal::Start() { show(false); }

void WalkSignal::show(bool walk) {
    walking_ = walk;
    if (GameObject* lamp = walkLamp.get()) lamp->setActive(walk);
    if (GameObject* lamp = standLamp.get()) lamp->setActive(!walk);
}

void WalkSignal::Update() {
    Animator* animator = getComponent<Animator>();
    if (!animator) return;
    if (animator->consumeTrigger("Go")) {
        show(!followsTraffic);
        left_ = walkSeconds;
    }
    // Looked at after "Go", so when both are set in one frame "Stop" wins.
    if (animator->consumeTrigger("Stop")) show(followsTraffic);
    // The order of the tests matters: time is taken from left_ only while a crossing signal is
    // walking.
    if (!followsTraffic && walking_ && (left_ -= time().deltaTime()) <= 0.0f) show(false);
}

}  // namespace blinker
