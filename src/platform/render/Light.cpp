/*
 * Gives each light a process-wide serial number when it is built and enters it in its scene's
 * RenderWorld while it is enabled.
 */
#include "platform/render/Light.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderWorld.h"

namespace blinker {

namespace {
std::uint64_t nextSerial = 1;
}

Light::Light() : serial_(nextSerial++) {}

void Light::reflect(Reflect<Light, ClassInfo>& r) {
    r.field("intensity", &Light::intensity).field("shadows", &Light::shadows).field("colour", &Light::colour);
}

glm::vec3 Light::direction() const {
    const glm::vec3 d = transform().forward();
    const float length = glm::length(d);
    // Dividing by a zero or non-finite length would spread NaN into the lighting.
    if (!std::isfinite(length) || length < 1e-6f) return {0.0f, -1.0f, 0.0f};
    return d / length;
}

void Light::OnEnable() {
    if (Scene* s = scene()) RenderWorld::of(*s).add(*this);
}

void Light::OnDisable() {
    // The world is only looked up here: with none found there is nothing to leave.
    if (Scene* s = scene())
        if (RenderWorld* world = s->findSystem<RenderWorld>()) world->remove(*this);
}

}  // namespace blinker
