// A person's stride: while it walks (its path mover enabled and on its way, and
// its Animator, when it has one, enabled) the body bobs and the legs swing.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace blinker {

class WalkCycle : public Behaviour<WalkCycle> {
public:
    static constexpr const char* typeName = "WalkCycle";

    Ref<GameObject> legs;
    Ref<GameObject> body;
    float stridesPerSecond = 1.8f;

    void Update() override;

private:
    float phase_ = 0.0f;
};

}  // namespace blinker
