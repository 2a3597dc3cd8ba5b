#include "platform/animation/BlinkingLamp.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace blinker {

namespace {

double seconds(float value) { return std::isfinite(value) && value > 0.0f ? value : 0.0; }

}  // namespace

void BlinkingLamp::reflect(Reflect<BlinkingLamp, ClassInfo>& r) {
    r.field("parameter", &BlinkingLamp::parameter);
    r.field("onSeconds", &BlinkingLamp::onSeconds);
    r.field("offSeconds", &BlinkingLamp::offSeconds);
    r.field("glow", &BlinkingLamp::glow);
    r.field("lit", &BlinkingLamp::lit_);
}

Animator* BlinkingLamp::findAnimator() const {
    // The lamp's own object first, then up the tree: a lamp may sit inside the animated part.
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (Animator* a = o->getComponent<Animator>()) return a;
    return nullptr;
}

void BlinkingLamp::attach() {
    Animator* a = findAnimator();
    animator_ = a;
    if (!a) return;
    listener_ = a->addListener(*this, [this](std::string_view name, bool value) {
        if (name == parameter) follow(value && animator_ && animator_->enabled());
    });
}

void BlinkingLamp::OnEnable() {
    attach();
    Animator* a = animator_.get();
    follow(a && a->enabled() && a->getBool(parameter));
}

void BlinkingLamp::OnDisable() {
    if (Animator* a = animator_.get()) a->removeListener(listener_);
    listener_ = 0;
    follow(false);
}

void BlinkingLamp::follow(bool on) {
    if (on == blinking_) return;
    blinking_ = on;
    phase_ = 0.0;
    show(on && seconds(onSeconds) > 0.0);
}

void BlinkingLamp::show(bool lit) {
    if (lit == lit_) return;
    lit_ = lit;
    // The glow is a separate object; switching the lamp's own object would switch the lamp off too.
    if (GameObject* g = glow.get(); g && g != &gameObject()) g->setActive(lit);
}

void BlinkingLamp::Update() {
    // An Animator added after the lamp is picked up here.
    if (!animator_) attach();
    Animator* a = animator_.get();
    follow(a && a->enabled() && a->getBool(parameter));
    if (!blinking_) return;
    const double on = seconds(onSeconds);
    const double cycle = on + seconds(offSeconds);
    if (cycle <= 0.0) return;
    // A hair of slack: 20 frames of 0.02 s make 0.4 s, not a rounding short of it.
    constexpr double Slack = 1e-6;
    const double dt = time().deltaTime();
    if (std::isfinite(dt) && dt > 0.0) phase_ = std::fmod(phase_ + dt + Slack, cycle) - Slack;
    if (phase_ < 0.0) phase_ = 0.0;
    show(phase_ + Slack < on);
}

}  // namespace blinker
