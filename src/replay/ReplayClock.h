// A replay's hands in a scene: an object the replay adds to every scene it
// plays, whose FixedUpdate and Update make the recorded calls of that step or
// frame (the calls the recording caught in a driver's FixedUpdate or Update).
#pragma once

#include <functional>

#include "platform/core/Component.h"

namespace blinker {

class ReplayClock : public Behaviour<ReplayClock> {
public:
    static constexpr const char* typeName = "ReplayClock";

    std::function<void()> onStep;
    std::function<void()> onUpdate;

    void FixedUpdate() override {
        if (onStep) onStep();
    }
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

}  // namespace blinker
