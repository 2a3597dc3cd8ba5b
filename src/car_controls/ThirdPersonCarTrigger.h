// The receiver of a car-door button and its trigger: kept so the scene has
// something to bind to; it changes nothing.
#pragma once

#include "platform/core/GameObject.h"

namespace blinker {

class ThirdPersonCarTrigger : public Behaviour<ThirdPersonCarTrigger> {
public:
    static constexpr const char* typeName = "ThirdPersonCarTrigger";

    void OnTriggerStay(GameObject&) override {}
    void OnTriggerExit(GameObject&) override {}
    void OnDestroy() override {}
    void carDoorPressed() {}

    static void reflect(Reflect<ThirdPersonCarTrigger, ClassInfo>& r) {
        r.method("CarDoorBtn", &ThirdPersonCarTrigger::carDoorPressed);
    }
};

}  // namespace blinker
