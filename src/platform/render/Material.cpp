/*
 * Turns texture kinds into names and back through one table, and keeps a material's texture
 * offsets and scales in a short list searched by property name.
 */
#include "platform/render/Material.h"

#include <array>

namespace blinker {

namespace {
// Indexed by the value of TextureKind, so the order must match the enum.
constexpr std::array<const char*, kTextureKindCount> kNames{"none",    "asphalt", "laneLines", "zebra",   "kerb",
                                                            "checker", "grass",   "concrete",  "chevron", "hazard"};
}

const char* textureKindName(TextureKind kind) {
    const auto i = static_cast<std::size_t>(kind);
    return i < kNames.size() ? kNames[i] : "none";
}

std::optional<TextureKind> textureKindFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) return static_cast<TextureKind>(i);
    return std::nullopt;
}

// Adds a slot with offset 0 and scale 1 when the property is new. Adding may move the list, so the
// reference holds only until the next call.
Material::Slot& Material::slot(std::string_view property) {
    for (Slot& s : slots_)
        if (s.property == property) return s;
    slots_.push_back({std::string(property)});
    return slots_.back();
}

// Only searches: asking for a property's offset or scale never adds a slot.
const Material::Slot* Material::find(std::string_view property) const {
    for (const Slot& s : slots_)
        if (s.property == property) return &s;
    return nullptr;
}

void Material::setTextureOffset(std::string_view property, glm::vec2 offset) { slot(property).offset = offset; }

glm::vec2 Material::textureOffset(std::string_view property) const {
    const Slot* s = find(property);
    return s ? s->offset : glm::vec2(0.0f);
}

void Material::setTextureScale(std::string_view property, glm::vec2 scale) { slot(property).scale = scale; }

glm::vec2 Material::textureScale(std::string_view property) const {
    const Slot* s = find(property);
    return s ? s->scale : glm::vec2(1.0f);
}

}  // namespace blinker
