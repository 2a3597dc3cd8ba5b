// The car's speed on the driving screen, in km/h, whole numbers, in every mode.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class CarController;

class Speedometer : public Behaviour<Speedometer> {
public:
    static constexpr const char* typeName = "Speedometer";
    static void reflect(Reflect<Speedometer, ClassInfo>& r);

    Ref<CarController> car;
    Ref<Text> readout;
    std::int64_t kmh = 0;  ///< the number shown

    void Start() override { Update(); }
    void Update() override;
};

/// The speedometer's dial under `canvas` (the driving controls), bottom middle, reading `car`.
Speedometer& buildSpeedometer(GameObject& canvas, CarController& car);

}  // namespace blinker
