#include "scenery/SteadySpin.h"

#include "platform/core/Time.h"

namespace blinker {

void SteadySpin::Update() {
    const float a = time().deltaTime() * speed;
    glm::vec3 turn(0.0f);
    switch (axis) {
        case Axis::X:
            turn = {a, 0, 0};
            break;
        case Axis::Y:
            turn = {0, a, 0};
            break;
        case Axis::Z:
            turn = {0, 0, a};
            break;
        default:
            return;  // a value outside the enumeration turns nothing
    }
    // In its own space: the turn applies after the current local rotation.
    transform().setLocalRotation(transform().localRotation() * eulerToQuat(turn));
}

void SteadySpin::reflect(Reflect<SteadySpin, ClassInfo>& r) {
    r.field("speed", &SteadySpin::speed).field("axis", &SteadySpin::axis);
}

}  // namespace blinker
