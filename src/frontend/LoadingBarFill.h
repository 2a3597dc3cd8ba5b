// Fills the loading bar on its own object once, at `speed` slider units a second.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class LoadingBarFill : public Behaviour<LoadingBarFill> {
public:
    static constexpr const char* typeName = "SliderRunTo1";

    bool b = true;       ///< the fill is running
    Ref<Slider> slider;  ///< the slider on this object, found at start
    float speed = 0.5f;  ///< slider units per second
    float time = 0.0f;   ///< current fill value

    void Start() override;
    void Update() override;

    static void reflect(Reflect<LoadingBarFill, ClassInfo>& r) {
        r.field("b", &LoadingBarFill::b).field("slider", &LoadingBarFill::slider);
        r.field("speed", &LoadingBarFill::speed).field("time", &LoadingBarFill::time);
    }
};

}  // namespace blinker
