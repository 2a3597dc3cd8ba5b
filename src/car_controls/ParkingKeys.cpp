#include "car_controls/ParkingKeys.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/UiCallTap.h"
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

void ParkingKeys::Update() {
    const Input* input = engine().findService<Input>();
    if (!input) return;
    if (input->keyPressed(Key::Enter)) {
        if (!click(engineStart)) click(seatBelt);
    }
    if (input->keyPressed(Key::Digit1)) {
        if (!click(leftOn)) click(leftOff);
    }
    if (input->keyPressed(Key::Digit2)) {
        if (!click(rightOn)) click(rightOff);
    }
    if (input->keyPressed(Key::R) && click(reversing_ ? drive : reverse)) reversing_ = !reversing_;
    if (input->keyPressed(Key::Escape) || input->padPressed(PadButton::Start)) {
        const GameObject* panel = pausePanel.get();
        click(panel && panel->activeInHierarchy() ? resumeButton : pauseButton);
    }
}

}  // namespace blinker
