// Fills the loading bar on its own object once, at `speed` slider units a second.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class SliderRunTo1 : public Behaviour<SliderRunTo1> {
public:
    static constexpr const char* typeName = "SliderRunTo1";

    bool b = true;       ///< the fill is running
    Ref<Slider> slider;  ///< the slider on this object, found at start
    float speed = 0.5f;  ///< slider units per second
    float time = 0.0f;   ///< current fill value

    void Start() override;
    void Update() override;

    static void reflect(Reflect<SliderRunTo1, ClassInfo>& r) {
        r.field("b", &SliderRunTo1::b).field("slider", &SliderRunTo1::slider);
        r.field("speed", &SliderRunTo1::speed).field("time", &SliderRunTo1::time);
    }
};

}  // namespace blinker
