// Shows its targets exactly while a source object is active: the HUD's score
// and hint wait for the follow camera, so the opening plays without them.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace blinker {

class ShowWith : public Behaviour<ShowWith> {
public:
    static constexpr const char* typeName = "ShowWith";

    Ref<GameObject> source;
    RefList<GameObject> targets;

    void LateUpdate() override;
};

}  // namespace blinker
