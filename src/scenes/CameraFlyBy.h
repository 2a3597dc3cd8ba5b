// An opening-sequence camera: while shown, it flies along its points at a
// steady pace over `seconds`, always looking at its target (the player's car).
#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace blinker {

class CameraFlyBy : public Behaviour<CameraFlyBy> {
public:
    static constexpr const char* typeName = "CameraFlyBy";
    static void reflect(Reflect<CameraFlyBy, ClassInfo>& r) {
        r.field("seconds", &CameraFlyBy::seconds)
            .field("target", &CameraFlyBy::target)
            .field("lookHeight", &CameraFlyBy::lookHeight);
    }

    std::vector<glm::vec3> points;  ///< world positions, at least one
    float seconds = 3.0f;           ///< time from the first point to the last (s)
    Ref<GameObject> target;
    float lookHeight = 0.8f;  ///< the point looked at, above the target's origin (m)

    void OnEnable() override;
    void LateUpdate() override;

private:
    void place();
    float elapsed_ = 0.0f;
};

}  // namespace blinker
