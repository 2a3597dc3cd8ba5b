// Spins its target about the vertical axis by the horizontal pointer movement
// while the user drags on the garage's drag area, pausing the garage camera's
// orbit; after release the spin fades out.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace blinker {

class GarageSpinDrag : public Behaviour<GarageSpinDrag> {
public:
    static constexpr const char* typeName = "My_Cam_Hori_Movement";
    /// Frames a press is held before it counts as a drag.
    static constexpr float HoldFrames = 3.0f;

    Ref<GameObject> target;      ///< the object turned by drags
    float rotationSpeed = 0.0f;  ///< degrees per unit of speed, each frame
    float lerpSpeed = 0.0f;      ///< 1/s: how fast the spin fades after release
    float speed = 0.0f;          ///< the current spin ("Mouse X" while dragging)
    float holdTimer = 0.0f;      ///< frames the primary pointer has been held
    int lastTouch = 0;           ///< touch count after a multi-touch, until the fingers lift

    void Update() override;

    static void reflect(Reflect<GarageSpinDrag, ClassInfo>& r) {
        r.field("target", &GarageSpinDrag::target).field("rotationSpeed", &GarageSpinDrag::rotationSpeed);
        r.field("lerpSpeed", &GarageSpinDrag::lerpSpeed).field("speed", &GarageSpinDrag::speed);
        r.field("holdTimer", &GarageSpinDrag::holdTimer).field("lastTouch", &GarageSpinDrag::lastTouch);
    }
};

}  // namespace blinker
