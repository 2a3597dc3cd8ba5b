// Pins the application's frame rate at 60 and shows the measured rate.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class FPSCounter : public Behaviour<FPSCounter> {
public:
    static constexpr const char* typeName = "FPSCounter";

    Ref<Text> fpsText;

    void Start() override;
    void Update() override;
    static void reflect(Reflect<FPSCounter, ClassInfo>& r);
};

}  // namespace blinker
