/*
 * Each late update compares both faces with the button's state, switching only what differs.
 */
#include "scenes/LevelButtonLook.h"

namespace blinker {

void LevelButtonLook::LateUpdate() {
    const bool open = button->interactable;
    if (number->activeSelf() != open) number->setActive(open);
    if (lock->activeSelf() == open) lock->setActive(!open);
}

}  // namespace blinker
