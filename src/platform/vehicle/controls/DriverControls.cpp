#include "platform/vehicle/controls/DriverControls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/controls/SeatedDriver.h"

namespace blinker {

namespace {

/// A usable frame time: never negative, never a frozen-then-huge jump.
float saneDelta(float dt) { return std::isfinite(dt) ? std::clamp(dt, 0.0f, 0.1f) : 0.0f; }

bool shownAndHeld(const Ref<Button>& button) {
    const Button* b = button.get();
    return b && b->isActiveAndEnabled() && b->pressed();
}

float approach(float value, float target, float step) {
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}

/// A time setting fit to divide by: at least 10 ms, `fallback` when not a number.
float saneTime(float seconds, float fallback) { return std::isfinite(seconds) ? std::max(seconds, 0.01f) : fallback; }

/// The larger in magnitude of two signed readings.
float stronger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

bool anyChannel(const DriverInput& in) {
    return in.steer != 0.0f || in.throttle > 0.0f || in.brake > 0.0f || in.handbrake > 0.0f;
}

}  // namespace

// ---- DriverControls ----

DriverInput DriverControls::touchInput() const {
    DriverInput in;
    if (!isActiveAndEnabled()) return in;
    if (shown_ == ControlScheme::Buttons) {
        // Both arrows held cancel out, as two hands on a wheel would.
        in.steer = (shownAndHeld(right) ? 1.0f : 0.0f) - (shownAndHeld(left) ? 1.0f : 0.0f);
    } else if (wheelFullLock > 0.0f && std::isfinite(wheelFullLock)) {
        in.steer = std::clamp(rotation_ / wheelFullLock, -1.0f, 1.0f);
    }
    in.throttle = shownAndHeld(throttle) ? 1.0f : 0.0f;
    in.brake = shownAndHeld(brake) ? 1.0f : 0.0f;
    in.handbrake = shownAndHeld(handbrake) ? 1.0f : 0.0f;
    return in;
}

void DriverControls::OnEnable() {
    schemeApplied_ = false;
    keysFor_ = 0.0f;
    alpha_ = 1.0f;
    for (const Ref<UiGroupFade>& fade : fades)
        if (UiGroupFade* f = fade.get()) f->alpha = 1.0f;
    showScheme(engine().service<VehicleSettings>().scheme);
}

void DriverControls::OnDisable() {
    // A pedal held as the controls hide is never released by its button; let
    // its listeners (the brake lamps) hear the release anyway.
    if (Button* b = brake.get(); b && b->pressed()) b->onRelease.invoke();
    rotation_ = shownRotation_ = 0.0f;
    wasDragging_ = false;
    for (Lit& l : lit_)
        if (Button* b = l.button.get(); b && l.on) b->normalColor = l.rest;
    lit_ = {};
}

void DriverControls::Update() {
    showScheme(engine().service<VehicleSettings>().scheme);
    const float dt = saneDelta(time().unscaledDeltaTime());
    turnWheel(dt);
    lightControls();
    fadeForKeys(dt);
}

void DriverControls::fadeForKeys(float dt) {
    // Driven by keys or the pad a while, the wheel and the pedals step out of the
    // way; a touch (the source hears it first) has them back at once. A seated
    // driver is shown on them, so they stay.
    const DriverInputSource* from = source.get();
    const SeatedDriver* seat = engine().findService<SeatedDriver>();
    const Input& input = engine().service<Input>();
    const bool touched = input.pressedThisFrame() || input.held();
    const bool keys = from && from->keysDriving() && !(seat && seat->fill) && !touched;
    keysFor_ = keys ? keysFor_ + dt : 0.0f;
    const float after = std::isfinite(fadeAfter) ? std::max(fadeAfter, 0.0f) : 3.0f;
    if (keysFor_ < after)
        alpha_ = 1.0f;
    else
        alpha_ = approach(alpha_, 0.0f, dt / saneTime(fadeTime, 0.6f));
    for (const Ref<UiGroupFade>& fade : fades)
        if (UiGroupFade* f = fade.get()) f->alpha = alpha_;
}

bool DriverControls::looksPressed(const Ref<Button>& control) const {
    const Button* b = control.get();
    if (!b) return false;
    if (b->pressed()) return true;
    for (const Lit& l : lit_)
        if (l.button.get() == b) return l.on;
    return false;
}

void DriverControls::lightControls() {
    // A key or the pad doing a control's job shows that control pressed: the
    // button wears its pressed colour as its resting one until the key is up.
    const DriverInputSource* from = source.get();
    // A seated driver (the autopilot, a replay) shows its pedals the same way.
    const SeatedDriver* seat = engine().findService<SeatedDriver>();
    const DriverInput keys = !from ? DriverInput{} : seat && seat->fill ? from->lastInput() : from->keysAndPad();
    const std::array<std::pair<const Ref<Button>*, bool>, 5> wanted{{
        {&left, keys.steer < -0.3f},
        {&right, keys.steer > 0.3f},
        {&throttle, keys.throttle > 0.1f},
        {&brake, keys.brake > 0.1f},
        {&handbrake, keys.handbrake > 0.5f},
    }};
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        Button* b = wanted[i].first->get();
        Lit& l = lit_[i];
        if (l.button.get() != b) {
            if (Button* old = l.button.get(); old && l.on) old->normalColor = l.rest;
            l = Lit{b, b ? b->normalColor : UiColor{}, false};
        }
        if (!b) continue;
        const bool on = wanted[i].second && b->isActiveAndEnabled();
        if (on == l.on) continue;
        if (on) l.rest = b->normalColor;
        b->normalColor = on ? b->pressedColor : l.rest;
        l.on = on;
    }
}

void DriverControls::showScheme(ControlScheme scheme) {
    if (schemeApplied_ && scheme == shown_) return;
    shown_ = scheme;
    schemeApplied_ = true;
    if (GameObject* arrows = arrowsGroup.get()) arrows->setActive(scheme == ControlScheme::Buttons);
    if (DragArea* w = wheel.get()) w->gameObject().setActive(scheme == ControlScheme::Wheel);
    rotation_ = 0.0f;
    wasDragging_ = false;
    if (UiImage* image = wheelImage.get()) image->rotation = 0.0f;
}

void DriverControls::turnWheel(float dt) {
    const float lock = std::isfinite(wheelFullLock) ? std::max(wheelFullLock, 0.0f) : 0.0f;
    const DragArea* w = wheel.get();
    const bool dragging = shown_ == ControlScheme::Wheel && w && w->isActiveAndEnabled() && w->dragging();
    if (dragging) {
        // A wheel caught on its way back turns on from where the finger found it.
        if (!wasDragging_) grabRotation_ = rotation_;
        const float perPixel = std::isfinite(wheelDegreesPerPixel) ? wheelDegreesPerPixel : 0.0f;
        const float target = std::clamp(grabRotation_ + w->totalDelta().x * perPixel, -lock, lock);
        const float follow = 1.0f - std::exp(-std::max(wheelFollowRate, 0.0f) * dt);
        rotation_ += (target - rotation_) * follow;
        if (std::fabs(target - rotation_) < 0.01f) rotation_ = target;
    } else {
        // Let go, it springs back: quickly from far out, never crawling at the end.
        const float spring = std::fabs(rotation_) * (1.0f - std::exp(-std::max(wheelReturnRate, 0.0f) * dt));
        rotation_ = approach(rotation_, 0.0f, std::max(spring, std::max(wheelMinReturnSpeed, 0.0f) * dt));
    }
    if (!std::isfinite(rotation_)) rotation_ = 0.0f;
    rotation_ = std::clamp(rotation_, -lock, lock);
    wasDragging_ = dragging;
    // Under the finger the wheel is the finger's; let go, it shows the car's
    // steering whenever that turns further (keys, the pad, a catch in a slide).
    shownRotation_ = rotation_;
    const DriverInputSource* from = source.get();
    const CarController* driven = from ? from->car.get() : nullptr;
    if (!dragging && driven && shown_ == ControlScheme::Wheel)
        shownRotation_ = stronger(rotation_, std::clamp(driven->steering(), -1.0f, 1.0f) * lock);
    if (UiImage* image = wheelImage.get()) image->rotation = shownRotation_;
}

// ---- DriverInputSource ----

float DriverInputSource::digitalSteerHeld() const {
    const Input& input = engine().service<Input>();
    const bool left = input.keyHeld(Key::Left) || input.keyHeld(Key::A) || input.padHeld(PadButton::DpadLeft);
    const bool right = input.keyHeld(Key::Right) || input.keyHeld(Key::D) || input.padHeld(PadButton::DpadRight);
    return (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
}

void DriverInputSource::rampKeySteer(float held, float kmh, float dt) {
    const float slowUpTo = std::isfinite(keySteerSlowSpeed) ? std::max(keySteerSlowSpeed, 0.0f) : 20.0f;
    const float fast = std::isfinite(keySteerFastSpeed) ? std::max(keySteerFastSpeed, slowUpTo + 1.0f) : 90.0f;
    const float atSpeed = std::isfinite(kmh) ? std::clamp((kmh - slowUpTo) / (fast - slowUpTo), 0.0f, 1.0f) : 0.0f;
    const float slow = saneTime(keySteerTime, 0.85f);
    const float outTime = slow + (saneTime(keySteerTimeAtSpeed, slow) - slow) * atSpeed;
    const float backTime = saneTime(keyReturnTime, 0.2f);
    // Outwards at the building rate; towards the centre (let go, or turning over to the
    // other side) at the quick one, stopping there for the step.
    if (held != 0.0f && keySteer_ * held >= 0.0f)
        keySteer_ = approach(keySteer_, held, dt / outTime);
    else
        keySteer_ = approach(keySteer_, 0.0f, dt / backTime);
    if (!std::isfinite(keySteer_)) keySteer_ = 0.0f;
}

DriverInput DriverInputSource::keysAndPad() const {
    DriverInput in;
    if (!isActiveAndEnabled()) return in;
    const Input& input = engine().service<Input>();
    in.steer = stronger(digitalSteerHeld(), input.leftStick().x);
    const float keyThrottle = (input.keyHeld(Key::Up) || input.keyHeld(Key::W)) ? 1.0f : 0.0f;
    const float keyBrake = (input.keyHeld(Key::Down) || input.keyHeld(Key::S)) ? 1.0f : 0.0f;
    in.throttle = std::max(keyThrottle, input.rightTrigger());
    in.brake = std::max(keyBrake, input.leftTrigger());
    in.handbrake = (input.keyHeld(Key::Space) || input.padHeld(PadButton::A)) ? 1.0f : 0.0f;
    return in.clamped();
}

void DriverInputSource::feed() {
    CarController* target = car.get();
    if (!target || !isActiveAndEnabled()) return;
    DriverControls* touch = controls.get();
    const bool shown = touch && touch->isActiveAndEnabled();
    if (!shown && !keyboardWhileHidden) {
        // Hidden controls let go of the car once, then leave it to whoever drives it now.
        if (driving_) release();
        return;
    }
    if (const SeatedDriver* seat = engine().findService<SeatedDriver>(); seat && seat->fill) {
        last_ = seat->fill(*target).clamped();
        driving_ = true;
        target->setDriverInput(last_);
        return;
    }
    // A panel that takes keys (pause, win, fail, an advert) has them: its arrows
    // move the focus, not the car.
    const bool keysToPanel = UiSystem::keysTaken(scene());
    DriverInput keys = keysToPanel ? DriverInput{} : keysAndPad();
    const DriverInput fingers = shown ? touch->touchInput() : DriverInput{};
    // Who drives: a finger on the controls hands the car back to the touch feel.
    if (anyChannel(fingers))
        keysDriving_ = false;
    else if (anyChannel(keys))
        keysDriving_ = true;
    rampKeySteer(keysToPanel ? 0.0f : digitalSteerHeld(), target->speed(), saneDelta(time().fixedDeltaTime()));
    keys.steer = stronger(keySteer_, keysToPanel ? 0.0f : engine().service<Input>().leftStick().x);
    DriverInput in = fingers;
    in.steer = stronger(in.steer, keys.steer);
    in.throttle = std::max(in.throttle, keys.throttle);
    in.brake = std::max(in.brake, keys.brake);
    in.handbrake = std::max(in.handbrake, keys.handbrake);
    if (keysDriving_ && in.throttle == 0.0f && in.brake == 0.0f && in.handbrake == 0.0f && !target->pedalsSwapped() &&
        target->speed() > (std::isfinite(keyCoastFrom) ? keyCoastFrom : 0.5f)) {
        // Off both pedals, a key driver's car slows as a real one would. The
        // light pedal stays under the gearbox's and the lamps' thresholds. Backing
        // up on the brake pedal (where the brake drives) the car rolls on its own
        // drag: a slow, short roll.
        in.brake = std::isfinite(keyCoastBrake) ? std::clamp(keyCoastBrake, 0.0f, 0.099f) : 0.0f;
    }
    last_ = in.clamped();
    driving_ = true;
    target->setDriverInput(last_);
}

void DriverInputSource::plugIn() {
    CarController* target = car.get();
    CarController* old = fed_.get();
    if (target == old && target) return;
    if (old) old->setInputFeed({});
    fed_ = target;
    if (!target) return;
    // Weakly held: a destroyed source leaves the car a feed that does nothing.
    target->setInputFeed([self = Ref<DriverInputSource>(this)] {
        if (DriverInputSource* s = self.get()) s->feed();
    });
}

void DriverInputSource::OnEnable() { plugIn(); }

void DriverInputSource::Update() {
    // A touch or click anywhere is a player reaching for the screen: the touch feel is back.
    if (const Input* input = engine().findService<Input>(); input && input->pressedThisFrame()) keysDriving_ = false;
}

void DriverInputSource::FixedUpdate() {
    // A car set straight into the field is found here; it is fed from its next step.
    plugIn();
}

void DriverInputSource::setCar(CarController& target) {
    if (car.get() == &target) return;
    if (driving_) release();
    car = &target;
    plugIn();
}

void DriverInputSource::OnDisable() {
    if (driving_) release();
}

void DriverInputSource::release() {
    driving_ = false;
    keysDriving_ = false;
    keySteer_ = 0.0f;
    last_ = DriverInput{};
    if (CarController* target = car.get()) target->setDriverInput(last_);
}

// ---- Building ----

namespace {

/// Driving controls sit over the road: a little see-through, never hiding the car.
constexpr float kControlAlpha = 0.88f;

Button& controlButton(GameObject& parent, const char* name, const UiLayout& layout, ImageShape icon, ButtonStyle style,
                      float iconRotation = 0.0f) {
    Button& b = makeIconButton(parent, name, layout, icon, style);
    b.normalColor = b.normalColor.withAlpha(kControlAlpha);
    b.pressedColor = b.pressedColor.withAlpha(0.96f);
    if (GameObject* iconObject = b.gameObject().findChild("Icon"))
        if (UiImage* image = iconObject->getComponent<UiImage>()) image->rotation = iconRotation;
    return b;
}

}  // namespace

GameObject& buildDriverControls(Scene& scene, CarController& car) {
    // Under the level's other canvases: a popup over the road takes the finger, not a pedal beneath it.
    GameObject& canvas = makeCanvas(scene, "DrvCanvas", -10);
    DriverControls& controls = canvas.addComponent<DriverControls>();

    // Left thumb: steering. The arrows and the wheel share the corner; one shows at a time.
    GameObject& arrows = makeUiObject(canvas, "DrvArrows", UiLayout::fill());
    Button& left = controlButton(arrows, "DrvLeft", UiLayout::at(anchors::bottomLeft, {48, -48}, {230, 230}),
                                 ImageShape::Arrow, ButtonStyle::Secondary, 180.0f);
    Button& right = controlButton(arrows, "DrvRight", UiLayout::at(anchors::bottomLeft, {310, -48}, {230, 230}),
                                  ImageShape::Arrow, ButtonStyle::Secondary);
    makeKeyCap(left.gameObject(), "\u2190 A");
    makeKeyCap(right.gameObject(), "\u2192 D");

    DragArea& wheel = makeDragArea(canvas, "DrvWheel", UiLayout::at(anchors::bottomLeft, {40, -40}, {440, 440}));
    UiImage& disc = makeImage(wheel.gameObject(), "DrvWheelBack", UiLayout::fill(), ImageShape::Circle,
                              palette::panel.withAlpha(0.45f));
    disc.raycastTarget = false;
    UiImage& wheelImage = makeImage(wheel.gameObject(), "DrvWheelImage", UiLayout::fill(16.0f),
                                    ImageShape::SteeringWheel, palette::white.withAlpha(0.92f));
    wheelImage.raycastTarget = false;
    makeKeyCap(wheel.gameObject(), "\u2190 \u2192 A D");

    // Right thumb: the pedals, the throttle tallest and outermost where the thumb rests.
    Button& throttle = controlButton(canvas, "DrvThrottle", UiLayout::at(anchors::bottomRight, {-48, -48}, {210, 330}),
                                     ImageShape::Pedal, ButtonStyle::Go);
    Button& brake = controlButton(canvas, "DrvBrake", UiLayout::at(anchors::bottomRight, {-290, -48}, {210, 270}),
                                  ImageShape::Pedal, ButtonStyle::Fail);
    makeKeyCap(throttle.gameObject(), "\u2191 W");
    makeKeyCap(brake.gameObject(), "\u2193 S");

    // Its own object: the parking scene hides it and the rest must not care.
    Button& handbrake = makeButton(canvas, "DrvHandBrake", UiLayout::at(anchors::bottomRight, {-532, -48}, {230, 200}),
                                   "HAND\nBRAKE", ButtonStyle::Primary);
    handbrake.normalColor = handbrake.normalColor.withAlpha(kControlAlpha);
    if (GameObject* label = handbrake.gameObject().findChild("Label"))
        if (Text* text = label->getComponent<Text>()) text->fontSize = metrics::bodyFont;
    makeKeyCap(handbrake.gameObject(), "Space");

    GameObject& driver = scene.create("DrvInput");
    DriverInputSource& source = driver.addComponent<DriverInputSource>();
    source.car = &car;
    source.controls = &controls;

    controls.left = &left;
    controls.right = &right;
    controls.throttle = &throttle;
    controls.brake = &brake;
    controls.handbrake = &handbrake;
    controls.wheel = &wheel;
    controls.wheelImage = &wheelImage;
    controls.arrowsGroup = &arrows;
    controls.source = &source;
    // Each fades on its own object, so hiding one (the parking scene's handbrake) leaves the rest.
    GameObject* faded[5] = {&arrows, &wheel.gameObject(), &throttle.gameObject(), &brake.gameObject(),
                            &handbrake.gameObject()};
    for (std::size_t i = 0; i < controls.fades.size(); ++i) controls.fades[i] = &faded[i]->addComponent<UiGroupFade>();
    // Show the right set from the first frame, before any Update.
    const ControlScheme scheme =
        scene.engine() ? scene.engine()->service<VehicleSettings>().scheme : ControlScheme::Buttons;
    arrows.setActive(scheme == ControlScheme::Buttons);
    wheel.gameObject().setActive(scheme == ControlScheme::Wheel);
    return canvas;
}

}  // namespace blinker
