/*
 * Each frame gives the paint its lit or idle emission, by whether the judge's finish bar is
 * filling; idle without a judge.
 */
#include "scenes/ParkingMark.h"

#include "parking/ParkingJudge.h"

namespace blinker {

void ParkingMark::Update() {
    const ParkingJudge* judge = ParkingJudge::instance.get();
    const glm::vec3 glow = judge && judge->finishBarFilling ? lit : idle;
    for (const Ref<MeshRenderer>& r : paint.items())
        if (MeshRenderer* renderer = r.get()) renderer->material().emission = glow;
}

}  // namespace blinker
