// The on-screen driving controls and the one place that turns the player's
// fingers, keys and gamepad into the car's DriverInput.
//
// buildDriverControls(scene, car) makes the canvas "DrvCanvas" (the level
// shows it while the player drives) and a root object "DrvInput" holding the
// DriverInputSource, which stays awake when the canvas is hidden so keys can
// keep driving if a scene asks for it.
#pragma once

#include <array>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiWidgets.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/DriverInput.h"
#include "platform/vehicle/VehicleSettings.h"

namespace blinker {

class DriverInputSource;

/// The touch controls: arrows or a steering wheel (by VehicleSettings::scheme,
/// read every frame), two pedals and a handbrake button. Lives on DrvCanvas.
/// They show what the car is asked from every source: the drawn wheel turns
/// with the car's steering, and a control a key or the pad works looks pressed.
/// A player who drives by keys or pad for a few seconds has the wheel and the
/// pedals fade out of the way; the first touch or click brings them back at once.
class DriverControls : public Behaviour<DriverControls> {
public:
    static constexpr const char* typeName = "DriverControls";

    /// Degrees of wheel for full lock either way.
    float wheelFullLock = 450.0f;
    /// Degrees the wheel turns per reference pixel of horizontal drag.
    float wheelDegreesPerPixel = 1.5f;
    /// How fast the drawn wheel catches up with the finger (1/s).
    float wheelFollowRate = 30.0f;
    /// How fast a released wheel springs back (1/s), and its slowest return (deg/s).
    float wheelReturnRate = 8.0f;
    float wheelMinReturnSpeed = 240.0f;
    /// s of key or pad driving before the steering and the pedals fade out.
    float fadeAfter = 3.0f;
    /// s the fade out takes (they come back at once).
    float fadeTime = 0.6f;

    Ref<Button> left;
    Ref<Button> right;
    Ref<Button> throttle;
    Ref<Button> brake;
    Ref<Button> handbrake;
    Ref<DragArea> wheel;
    Ref<UiImage> wheelImage;
    Ref<GameObject> arrowsGroup;
    Ref<DriverInputSource> source;
    /// What fades out: the arrows, the wheel, the two pedals and the handbrake.
    std::array<Ref<UiGroupFade>, 5> fades;

    Button& leftButton() const { return *left; }
    Button& rightButton() const { return *right; }
    Button& throttlePedal() const { return *throttle; }
    Button& brakePedal() const { return *brake; }
    Button& handbrakeButton() const { return *handbrake; }
    DragArea& wheelArea() const { return *wheel; }
    DriverInputSource& inputSource() const { return *source; }

    /// The scheme the controls show now (they follow the settings each frame).
    ControlScheme shownScheme() const { return shown_; }
    /// The wheel's angle under the finger in degrees, clockwise; 0 at rest.
    float wheelRotation() const { return rotation_; }
    /// The angle the wheel is drawn at: the finger's while it drags, else the
    /// car's own steering when keys, the pad or a slide turn it further.
    float shownWheelRotation() const { return shownRotation_; }
    /// True while the control looks pressed, by a finger or by a key or the pad.
    bool looksPressed(const Ref<Button>& control) const;
    /// What the fingers ask for now; all zero while the canvas is hidden.
    DriverInput touchInput() const;
    /// How much the steering and the pedals show [0, 1]: 0 once faded out for key driving.
    float shownAlpha() const { return alpha_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void reflect(Reflect<DriverControls, ClassInfo>& r) {
        r.field("wheelFullLock", &DriverControls::wheelFullLock)
            .field("wheelDegreesPerPixel", &DriverControls::wheelDegreesPerPixel);
        r.field("left", &DriverControls::left).field("right", &DriverControls::right);
        r.field("throttle", &DriverControls::throttle).field("brake", &DriverControls::brake);
        r.field("handbrake", &DriverControls::handbrake).field("wheel", &DriverControls::wheel);
    }

private:
    void showScheme(ControlScheme scheme);
    void turnWheel(float dt);
    void lightControls();
    void fadeForKeys(float dt);

    ControlScheme shown_ = ControlScheme::Buttons;
    float shownRotation_ = 0.0f;
    // The buttons' own resting colours, kept while a key shows them pressed.
    struct Lit {
        Ref<Button> button;
        UiColor rest;
        bool on = false;
    };
    std::array<Lit, 5> lit_{};
    bool schemeApplied_ = false;
    float rotation_ = 0.0f;
    float grabRotation_ = 0.0f;
    bool wasDragging_ = false;
    float keysFor_ = 0.0f;  // s the keys or the pad have driven since the last touch
    float alpha_ = 1.0f;
};

/// Fills one DriverInput per physics step from the touch controls, the keyboard
/// and the gamepad, and hands it to the car. Per axis the strongest source wins.
/// The car asks for it at the start of its own step (CarController::setInputFeed),
/// so a key pressed before a step moves the car in that step. A steering key or
/// the d-pad is on or off, so its steering is ramped here: out to full lock over
/// most of a second (a little longer at speed), back to the centre much quicker,
/// the way a driver turns a wheel. Touch arrows, the drawn wheel and the stick
/// steer as they are; the car's preset eases every source once more on top.
/// A key or pad driver also gets the feel of a car off the pedals: with neither
/// pressed, a light brake (under the lamps' threshold) stands for rolling drag
/// and engine braking, so letting go of the throttle slows the car (backing up
/// on the brake pedal, where the brake drives, it gets none). It is part
/// of the input sent, so a recording holds it; fingers on the controls get none.
class DriverInputSource : public Behaviour<DriverInputSource> {
public:
    static constexpr const char* typeName = "DriverInputSource";

    Ref<CarController> car;
    Ref<DriverControls> controls;
    /// Keys and pad drive even while the touch controls are hidden.
    bool keyboardWhileHidden = false;
    /// s: a held steering key or d-pad from the centre to full lock, up to keySteerSlowSpeed.
    float keySteerTime = 0.85f;
    /// s: the same at keySteerFastSpeed and above, so a tap at speed is a small correction.
    float keySteerTimeAtSpeed = 0.95f;
    /// km/h: up to here keySteerTime holds, the pace of parking and tight turns.
    float keySteerSlowSpeed = 20.0f;
    /// km/h: from here on keySteerTimeAtSpeed holds (linear from keySteerSlowSpeed).
    float keySteerFastSpeed = 90.0f;
    /// s: from full lock back to the centre, let go or on the way to the other side.
    float keyReturnTime = 0.2f;
    /// [0, 0.1): the brake a key or pad driver gets with neither pedal pressed (rolling drag).
    float keyCoastBrake = 0.09f;
    /// km/h: below this the coasting car is left alone (a standing car needs no drag).
    float keyCoastFrom = 0.5f;

    /// Drives another car from the next step; the old one is let go first.
    void setCar(CarController& target);
    /// What the last physics step sent to the car.
    const DriverInput& lastInput() const { return last_; }
    /// What the keys and the pad ask for right now, the touch controls left out;
    /// steering keys as pressed, before their ramp.
    DriverInput keysAndPad() const;
    /// The ramped steering of the keys and d-pad, as last sent [-1, 1].
    float keySteering() const { return keySteer_; }
    /// True while this source is the one driving the car.
    bool driving() const { return driving_; }
    /// True from the keys' or pad's first drive until a finger touches the
    /// controls or the screen: the player drives by keys, and gets their feel.
    bool keysDriving() const { return keysDriving_; }

    /// Fills the car's input for this step; the car calls it through its feed.
    void feed();

    void OnEnable() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;

    static void reflect(Reflect<DriverInputSource, ClassInfo>& r) {
        r.field("keyboardWhileHidden", &DriverInputSource::keyboardWhileHidden)
            .field("keySteerTime", &DriverInputSource::keySteerTime)
            .field("keyCoastBrake", &DriverInputSource::keyCoastBrake)
            .field("keySteerTimeAtSpeed", &DriverInputSource::keySteerTimeAtSpeed)
            .field("keyReturnTime", &DriverInputSource::keyReturnTime);
        r.field("car", &DriverInputSource::car).field("controls", &DriverInputSource::controls);
    }

private:
    void release();
    void plugIn();
    /// -1, 0 or 1: the steering keys and d-pad held now (both sides cancel out).
    float digitalSteerHeld() const;
    /// Moves keySteer_ one step of `dt` towards `held`.
    void rampKeySteer(float held, float kmh, float dt);

    Ref<CarController> fed_;  // the car whose feed is this source
    float keySteer_ = 0.0f;
    DriverInput last_;
    bool driving_ = false;
    bool keysDriving_ = false;
};

/// Makes DrvCanvas with the controls for `car`, and the DrvInput object that
/// drives it; returns the canvas.
GameObject& buildDriverControls(Scene& scene, CarController& car);

}  // namespace blinker
