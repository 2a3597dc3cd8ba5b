// The boom barrier's arm: it lifts while the barrier's Animator is enabled
// (the car entered "BarrierReturnPos") and stays down otherwise.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace blinker {

class BoomLift : public Behaviour<BoomLift> {
public:
    static constexpr const char* typeName = "BoomLift";
    static void reflect(Reflect<BoomLift, ClassInfo>& r);

    Ref<GameObject> arm;      ///< turns about its local Z at the pivot
    float openAngle = 80.0f;  ///< (deg) up when open
    float degreesPerSecond = 60.0f;

    float angle() const { return angle_; }
    void Update() override;

private:
    float angle_ = 0.0f;
};

}  // namespace blinker
