// A level button's face follows whether it can be pressed: its number when
// it is open, a padlock when it is locked.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class LevelButtonLook : public Behaviour<LevelButtonLook> {
public:
    static constexpr const char* typeName = "LevelButtonLook";

    Ref<Button> button;
    Ref<GameObject> number;  ///< shown while the level is open
    Ref<GameObject> lock;    ///< shown while it is locked

    void LateUpdate() override;

    static void reflect(Reflect<LevelButtonLook, ClassInfo>& r) {
        r.field("button", &LevelButtonLook::button)
            .field("number", &LevelButtonLook::number)
            .field("lock", &LevelButtonLook::lock);
    }
};

}  // namespace blinker
