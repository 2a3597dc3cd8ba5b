/*
 * Derives one visibility each frame from two objects' own active flags and applies it to the
 * targets.
 */
#include "scenes/ShowWith.h"

namespace blinker {

void ShowWith::LateUpdate() {
    const GameObject* shown = source.get();
    const GameObject* cover = hiddenBy.get();
    // Without a source the targets are hidden.
    const bool active = shown && shown->activeSelf() && !(cover && cover->activeSelf());
    for (const Ref<GameObject>& target : targets.items())
        if (GameObject* object = target.get(); object && object->activeSelf() != active) object->setActive(active);
}

}  // namespace blinker
