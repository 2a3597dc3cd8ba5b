// The painted parking spot at a "FinalPoint": it glows while the car stands in
// it, so the driver sees the spot has them.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/MeshRenderer.h"

namespace blinker {

class ParkingMark : public Behaviour<ParkingMark> {
public:
    static constexpr const char* typeName = "ParkingMark";

    RefList<MeshRenderer> paint;
    glm::vec3 idle{0.35f, 0.3f, 0.05f};  ///< emission while waiting
    glm::vec3 lit{0.1f, 0.9f, 0.3f};     ///< emission while the car is in the spot

    void Update() override;
};

}  // namespace blinker
