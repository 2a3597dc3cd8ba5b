// Shows its targets exactly while a source object is active and a cover object
// is not: the driving HUD waits for the follow camera and for the opening's
// wide-screen bars to be gone, so the opening plays without it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace blinker {

class ShowWith : public Behaviour<ShowWith> {
public:
    static constexpr const char* typeName = "ShowWith";

    Ref<GameObject> source;
    Ref<GameObject> hiddenBy;  ///< while this is active the targets stay hidden (none: no cover)
    RefList<GameObject> targets;

    void LateUpdate() override;
};

}  // namespace blinker
