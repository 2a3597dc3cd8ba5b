#include "platform/vehicle/controls/DriverControls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/UiBuild.h"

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

/// The larger in magnitude of two signed readings.
float stronger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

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
    showScheme(engine().service<VehicleSettings>().scheme);
}

void DriverControls::OnDisable() {
    // A pedal held as the controls hide is never released by its button; let
    // its listeners (the brake lamps) hear the release anyway.
    if (Button* b = brake.get(); b && b->pressed()) b->onRelease.invoke();
    rotation_ = 0.0f;
    wasDragging_ = false;
}

void DriverControls::Update() {
    showScheme(engine().service<VehicleSettings>().scheme);
    turnWheel(saneDelta(time().unscaledDeltaTime()));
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
    if (UiImage* image = wheelImage.get()) image->rotation = rotation_;
}

// ---- DriverInputSource ----

void DriverInputSource::FixedUpdate() {
    CarController* target = car.get();
    if (!target) return;
    DriverControls* touch = controls.get();
    const bool shown = touch && touch->isActiveAndEnabled();
    if (!shown && !keyboardWhileHidden) {
        // Hidden controls let go of the car once, then leave it to whoever drives it now.
        if (driving_) release();
        return;
    }
    const float dt = saneDelta(time().fixedDeltaTime());
    const Input& input = engine().service<Input>();

    const bool leftKey = input.keyHeld(Key::Left) || input.keyHeld(Key::A);
    const bool rightKey = input.keyHeld(Key::Right) || input.keyHeld(Key::D);
    const float keyTarget = (rightKey ? 1.0f : 0.0f) - (leftKey ? 1.0f : 0.0f);
    // Steering keys ease in and snap back less abruptly than a bare on/off.
    const bool returning = std::fabs(keyTarget) < std::fabs(keySteer_) || keyTarget * keySteer_ < 0.0f;
    const float span = returning ? keySteerReturnTime : keySteerTime;
    keySteer_ = approach(keySteer_, keyTarget, dt / std::max(std::isfinite(span) ? span : 0.0f, 1e-3f));

    DriverInput in = shown ? touch->touchInput() : DriverInput{};
    in.steer = stronger(stronger(in.steer, keySteer_), input.leftStick().x);
    // Pedal keys go straight to full: the car eases its pedals itself.
    const float keyThrottle = (input.keyHeld(Key::Up) || input.keyHeld(Key::W)) ? 1.0f : 0.0f;
    const float keyBrake = (input.keyHeld(Key::Down) || input.keyHeld(Key::S)) ? 1.0f : 0.0f;
    in.throttle = std::max({in.throttle, keyThrottle, input.rightTrigger()});
    in.brake = std::max({in.brake, keyBrake, input.leftTrigger()});
    const float keyHandbrake = (input.keyHeld(Key::Space) || input.padHeld(PadButton::A)) ? 1.0f : 0.0f;
    in.handbrake = std::max(in.handbrake, keyHandbrake);

    last_ = in.clamped();
    driving_ = true;
    target->setDriverInput(last_);
}

void DriverInputSource::setCar(CarController& target) {
    if (car.get() == &target) return;
    if (driving_) release();
    car = &target;
}

void DriverInputSource::OnDisable() {
    if (driving_) release();
}

void DriverInputSource::release() {
    driving_ = false;
    keySteer_ = 0.0f;
    last_ = DriverInput{};
    if (CarController* target = car.get()) target->setDriverInput(last_);
}

// ---- Building ----

namespace {

/// Driving controls sit over the road: a little see-through, never hiding the car.
constexpr float kControlAlpha = 0.88f;

Button& controlButton(GameObject& parent, const char* name, const UiLayout& layout, ImageShape icon,
                      ButtonStyle style, float iconRotation = 0.0f) {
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

    DragArea& wheel = makeDragArea(canvas, "DrvWheel", UiLayout::at(anchors::bottomLeft, {40, -40}, {440, 440}));
    UiImage& disc = makeImage(wheel.gameObject(), "DrvWheelBack", UiLayout::fill(), ImageShape::Circle,
                              palette::panel.withAlpha(0.45f));
    disc.raycastTarget = false;
    UiImage& wheelImage = makeImage(wheel.gameObject(), "DrvWheelImage", UiLayout::fill(16.0f), ImageShape::SteeringWheel,
                                    palette::white.withAlpha(0.92f));
    wheelImage.raycastTarget = false;

    // Right thumb: the pedals, the throttle tallest and outermost where the thumb rests.
    Button& throttle = controlButton(canvas, "DrvThrottle", UiLayout::at(anchors::bottomRight, {-48, -48}, {210, 330}),
                                     ImageShape::Pedal, ButtonStyle::Go);
    Button& brake = controlButton(canvas, "DrvBrake", UiLayout::at(anchors::bottomRight, {-290, -48}, {210, 270}),
                                  ImageShape::Pedal, ButtonStyle::Fail);

    // Its own object: the parking scene hides it and the rest must not care.
    Button& handbrake = makeButton(canvas, "DrvHandBrake", UiLayout::at(anchors::bottomRight, {-532, -48}, {230, 200}),
                                   "HAND\nBRAKE", ButtonStyle::Primary);
    handbrake.normalColor = handbrake.normalColor.withAlpha(kControlAlpha);
    if (GameObject* label = handbrake.gameObject().findChild("Label"))
        if (Text* text = label->getComponent<Text>()) text->fontSize = metrics::bodyFont;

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
    // Show the right set from the first frame, before any Update.
    const ControlScheme scheme = scene.engine() ? scene.engine()->service<VehicleSettings>().scheme : ControlScheme::Buttons;
    arrows.setActive(scheme == ControlScheme::Buttons);
    wheel.gameObject().setActive(scheme == ControlScheme::Wheel);
    return canvas;
}

}  // namespace blinker
