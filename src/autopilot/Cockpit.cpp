#include "autopilot/Cockpit.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiCallTap.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

Button* Cockpit::showing(std::string_view name, const GameObject* parent) const {
    GameObject* object = parent ? parent->findChild(name) : scene_.find(name);
    if (!object || !object->activeInHierarchy()) return nullptr;
    Button* button = object->getComponent<Button>();
    return button && button->interactable && button->isActiveAndEnabled() ? button : nullptr;
}

bool Cockpit::press(std::string_view name, const GameObject* parent) {
    Button* button = showing(name, parent);
    if (!button) return false;
    if (onPress_) onPress_(std::string(name));
    // A press of the autopilot's is a driver's, as a player's tap is: a recorder sees it.
    DriverActionScope scope(scene_.engineForCode());
    button->onPress.invoke();
    button->onRelease.invoke();
    button->onClick.invoke();
    return true;
}

}  // namespace blinker
