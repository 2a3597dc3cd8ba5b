// A puff of tyre smoke in the garage: shown at each browse step, it swells,
// rises and fades, then hides itself until the next.
#pragma once

#include "platform/core/Component.h"

namespace blinker {

class SmokePuff : public Behaviour<SmokePuff> {
public:
    static constexpr const char* typeName = "SmokePuff";

    float lifetime = 0.8f;  ///< s from showing to hiding
    float growth = 2.2f;    ///< times its starting size at the end
    float rise = 0.6f;      ///< m it climbs over its life

    void OnEnable() override;
    void Update() override;

private:
    float age_ = 0.0f;
    glm::vec3 start_{0.0f};
    glm::vec3 size_{0.0f};
    bool measured_ = false;
};

}  // namespace blinker
