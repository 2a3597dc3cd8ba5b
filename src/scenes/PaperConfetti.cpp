/*
 * Builds the bursts ahead of time as hidden parents with sixteen thin boxes each, so showing one
 * only means making it active. Places, colours and speeds come from the indices by remainders, not
 * from a random source, so each build gives the same bursts.
 */
#include "scenes/PaperConfetti.h"

#include <cmath>
#include <glm/trigonometric.hpp>
#include <string>

#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "scenery/SteadySpin.h"
#include "scenes/DrawnPart.h"

namespace blinker {

void buildPaperConfetti(Scene& scene, RefList<GameObject>& into, glm::vec3 at, const char* name, int bursts) {
    const glm::vec3 colours[4] = {{1.0f, 0.8f, 0.1f}, {0.2f, 0.8f, 1.0f}, {1.0f, 0.3f, 0.5f}, {0.4f, 1.0f, 0.4f}};
    for (int i = 0; i < bursts; ++i) {
        GameObject& burst = scene.create(name + std::to_string(i));
        burst.transform().setPosition(at + glm::vec3(0, 2.5f + 1.0f * i, 0));
        // Small pieces of paper, each tumbling on its own as the burst turns.
        for (int k = 0; k < 16; ++k) {
            // Sixteen steps of 22.5 degrees close the circle; each further burst starts 11 degrees
            // on, so its pieces do not line up with those of the burst below.
            const float a = glm::radians(22.5f * k + 11.0f * i);
            // The remainder runs from 0 to 8, so the radius lies between 1.2 and 4.0; k = 1 with i
            // = 0 gives 7 and so 3.65.
            const float r = 1.2f + 0.35f * ((k * 7 + i * 3) % 9);
            const glm::vec3 colour = colours[(i + k) % 4];
            const glm::vec3 place{std::cos(a) * r, 0.22f * static_cast<float>((k * 5) % 11), std::sin(a) * r};
            MeshRenderer& piece =
                drawnPart(scene, &burst, "Confetti", meshes::box(), place, {0.16f, 0.012f, 0.11f}, colour,
                          TextureKind::None, {37.0f * k, 53.0f * static_cast<float>(k + i), 0}, colour * 0.5f);
            piece.setCastShadows(false);
            SteadySpin& tumble = piece.gameObject().addComponent<SteadySpin>();
            tumble.axis = k % 2 ? SteadySpin::Axis::X : SteadySpin::Axis::Z;
            tumble.speed = 260.0f + 40.0f * ((k * 3 + i) % 7);
        }
        SteadySpin& spin = burst.addComponent<SteadySpin>();
        spin.axis = SteadySpin::Axis::Y;
        spin.speed = 120.0f + 50.0f * i;
        burst.setActive(false);
        into.push_back(&burst);
    }
}

}  // namespace blinker
