#include "car_controls/DrivingKeyShortcuts.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/UiCallTap.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

namespace {

/// Clicks the button on `object` when it shows; false when it does not.
bool click(const Ref<GameObject>& object) {
    GameObject* o = object.get();
    if (!o || !o->activeInHierarchy()) return false;
    Button* button = o->getComponent<Button>();
    if (!button || !button->interactable) return false;
    DriverActionScope player(Engine::get());  // a key press is the player's, so a recording keeps it
    button->onClick.invoke();
    return true;
}

}  // namespace

void DrivingKeyShortcuts::Update() {
    const Input* input = engine().findService<Input>();
    showGearCaps();
    if (!input) return;
    // A panel that takes keys (pause, win, fail, an advert) has them: Enter presses
    // its focused button and Escape goes back, not through to the buttons under it.
    const bool panelUp = UiSystem::keysTaken(scene());
    const GameObject* panel = pausePanel.get();
    const bool paused = panel && panel->activeInHierarchy();
    if (input->padPressed(PadButton::Start) || (!panelUp && input->keyPressed(Key::Escape))) {
        if (paused)
            click(resumeButton);
        else if (!panelUp)
            click(pauseButton);
    }
    if (panelUp) return;
    if (input->keyPressed(Key::Enter)) {
        if (!click(engineStart)) click(seatBelt);
    }
    if (input->keyPressed(Key::Digit1)) {
        if (!click(leftOn)) click(leftOff);
    }
    if (input->keyPressed(Key::Digit2)) {
        if (!click(rightOn)) click(rightOff);
    }
    if (input->keyPressed(Key::R) && click(reversing() ? drive : reverse)) {
        reversing_ = !reversing_;
        showGearCaps();
    }
    if (input->keyPressed(Key::C) || input->padPressed(PadButton::Y)) click(cameraView);
}

bool DrivingKeyShortcuts::reversing() const {
    const GameObject* shown = inReverse.get();
    return shown ? shown->activeSelf() : reversing_;
}

void DrivingKeyShortcuts::showGearCaps() {
    if (drive.get() == reverse.get()) return;  // one button: its cap always stands
    const bool back = reversing();
    if (GameObject* cap = driveCap.get(); cap && cap->activeSelf() != back) cap->setActive(back);
    if (GameObject* cap = reverseCap.get(); cap && cap->activeSelf() == back) cap->setActive(!back);
}

}  // namespace blinker
