// Watches the player while a demo runs: any touch, click, key or pad button
// hands control back to the menu; so does the end of the demo's level, once
// its result has shown for DemoMode::resultSeconds.
#pragma once

#include "platform/core/Component.h"

namespace blinker {

class Input;

class DemoWatch : public Behaviour<DemoWatch> {
public:
    static constexpr const char* typeName = "DemoWatch";

    /// A touch or click began, a key or a pad button went down this frame.
    static bool handsBack(const Input& input);

    void Update() override;

private:
    double endedAt_ = -1.0;  // (s) game time the autopilot was first seen done
};

}  // namespace blinker
