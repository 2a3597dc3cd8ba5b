// A component of an object the scene filled in, as a Ref: when the object
// lacks it, using it is a set-up fault logged once under `label`, never a crash.
#pragma once

#include "platform/core/GameObject.h"

namespace blinker {

template <class T>
Ref<T> partOf(GameObject& object, const char* label) {
    Ref<T> found(object.getComponent<T>());
    found.setLabel(label);
    return found;
}

}  // namespace blinker
