/*
 * Picks one glow per update from PlayerHit's isSliderOn, idle if there is no judge, and writes it
 * to the paint renderers still alive.
 */
#include "scenes/ParkingMark.h"

#include "parking/PlayerHit.h"

namespace blinker {

void ParkingMark::Update() {
    const PlayerHit* judge = PlayerHit::instance.get();
    const glm::vec3 glow = judge && judge->isSliderOn ? lit : idle;
    for (const Ref<MeshRenderer>& r : paint.items())
        if (MeshRenderer* renderer = r.get()) renderer->material().emission = glow;
}

}  // namespace blinker
