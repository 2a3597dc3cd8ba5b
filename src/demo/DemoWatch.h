// Watches the player while a demo runs: any touch, click, key or pad button
// hands control back to the menu; so does the end of the demo's level, once
// its result has shown for DemoMode::resultSeconds. It lives on the demo's own
// canvas, over everything: a "DEMO" tag, and a clear sheet that takes the
// touch that ends the demo (and a focus scope that takes the keys), so that
// touch or key presses nothing under it.
#pragma once

#include "platform/core/Component.h"

namespace blinker {

class Input;
class Scene;

class DemoWatch : public Behaviour<DemoWatch> {
public:
    static constexpr const char* typeName = "DemoWatch";

    /// Builds the demo's canvas in `scene`, with the watch on it.
    static DemoWatch& build(Scene& scene);
    /// A touch or click began, a key or a pad button went down this frame.
    static bool handsBack(const Input& input);

    void Update() override;

private:
    double endedAt_ = -1.0;  // (s) game time the autopilot was first seen done
};

}  // namespace blinker
