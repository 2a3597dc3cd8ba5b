// Turns its object steadily about one of its own axes (props, the traffic
// car's wheels).
#pragma once

#include "platform/core/GameObject.h"

namespace blinker {

class SteadySpin : public Behaviour<SteadySpin> {
public:
    static constexpr const char* typeName = "Rotationobj";
    enum class Axis : int { X = 0, Y = 1, Z = 2 };

    float speed = 0;      ///< degrees per second; negative turns the other way
    Axis axis = Axis::X;  ///< local axis to turn about

    void Update() override;
    static void reflect(Reflect<SteadySpin, ClassInfo>& r);
};

}  // namespace blinker
