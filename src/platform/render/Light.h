// The sun: a directional light shining along its object's +Z. The scene's
// first active, enabled light (in creation order) lights it and casts the
// shadows; ambient light is the scene's RenderSettings.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace blinker {

class Light : public Behaviour<Light> {
public:
    static constexpr const char* typeName = "Light";
    static void reflect(Reflect<Light, ClassInfo>& r);

    Light();

    glm::vec3 colour{1.0f, 0.96f, 0.88f};
    float intensity = 1.0f;
    bool shadows = true;

    /// The way the light travels, in world space (unit length; straight down
    /// when the transform holds no usable direction).
    glm::vec3 direction() const;
    std::uint64_t serial() const { return serial_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    std::uint64_t serial_;
};

}  // namespace blinker
