// The garage camera: orbits its target slowly while nobody drags, and each
// frame places itself behind the target at the distance slider's value,
// easing its heading and height, looking at the target.
#pragma once

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class GarageOrbitCamera : public Behaviour<GarageOrbitCamera> {
public:
    static constexpr const char* typeName = "MyCamera";
    static constexpr float OrbitDegreesPerSecond = 20.0f;  ///< at speed 1
    static constexpr float StartDistance = 4.48f;          ///< m, the slider's value at scene load

    float speed = 1.0f;     ///< orbit speed multiplier
    glm::vec3 point{0.0f};  ///< orbit centre: the target's position when enabled
    /// True while the user drags on the garage (written by GarageSpinDrag); pauses the orbit.
    static inline bool isDrag = false;
    Ref<GameObject> target;        ///< what the camera follows and looks at
    float height = 5.0f;           ///< m above the target
    float rotationDamping = 0.0f;  ///< 1/s: how fast the heading follows the target's
    float heightDamping = 0.0f;    ///< 1/s: how fast the height follows the wanted height
    Ref<Slider> distanceSlider;    ///< its value is the distance to the target (m)

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

    static void reflect(Reflect<GarageOrbitCamera, ClassInfo>& r);

private:
    void lookAt(const glm::vec3& at);
};

}  // namespace blinker
