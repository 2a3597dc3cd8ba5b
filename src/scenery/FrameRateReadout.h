// The frame-rate readout's switch, in every scene: F3, or the settings'
// switch ("ToggleFrameRate"), turns the stored "ShowFps" over, and the readout
// (an FPSCounter) shows exactly while it is 1. Off by default: the counter
// never starts, and so never sets the frame rate, until a player asks for it.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class FrameRateReadout : public Behaviour<FrameRateReadout> {
public:
    static constexpr const char* typeName = "FrameRateReadout";

    Ref<GameObject> readout;  ///< the FPSCounter's text object
    Ref<Text> switchText;     ///< the settings' switch says "ON" or "OFF"; empty where a scene has none

    void Start() override;
    void Update() override;
    /// Turns the stored choice over and shows or hides the readout by it.
    void toggle();
    static void reflect(Reflect<FrameRateReadout, ClassInfo>& r);

private:
    void follow();
};

/// The readout in the top-left corner of `scene`, over everything and hidden, with its switch.
FrameRateReadout& buildFrameRateReadout(Scene& scene);

}  // namespace blinker
