// Keyboard and pad shortcuts for scene 2's on-screen buttons, for desktop
// players: each key clicks the button it names, so it runs exactly the
// handlers the button is bound to, and only while that button is showing.
//   Enter: engine start, then seat belt.   R: reverse, and back to drive.
//   1: left indicator, 2: right indicator (on, then off).   Escape / pad Start: pause, resume.
//   C / pad Y: the camera view.
// While a panel with key focus is up (see UiFocus.h) the keys are its own; pad Start still resumes.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace blinker {

class Button;

class DrivingKeyShortcuts : public Behaviour<DrivingKeyShortcuts> {
public:
    static constexpr const char* typeName = "ParkingKeys";

    Ref<GameObject> engineStart, seatBelt;
    Ref<GameObject> leftOn, leftOff, rightOn, rightOff;
    Ref<GameObject> drive, reverse;
    /// Shows while the car is in reverse (scene 2's R highlight, whichever way the gear was
    /// chosen): R then clicks drive, else reverse. Without it R alternates the two.
    Ref<GameObject> inReverse;
    /// The key caps on `drive` and `reverse`: each shows while R would click its button, so
    /// the cap reads what the key does now.
    Ref<GameObject> driveCap, reverseCap;
    Ref<GameObject> pauseButton, pausePanel, resumeButton;
    Ref<GameObject> cameraView;

    void Update() override;

private:
    bool reversing() const;
    void showGearCaps();
    bool reversing_ = false;
};

}  // namespace blinker
