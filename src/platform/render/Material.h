// What a renderer's surface looks like: a colour, one procedural texture,
// an emission (lamps glow whatever the light) and texture offsets and scales
// by property name, the way game code scrolls a texture ("_MainTex").
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace blinker {

/// Textures made in code at start-up; `None` is plain white.
/// `Chevron`: arrows pointing along v (boost pads); `Hazard`: diagonal warning
/// stripes (a ramp's lip and sides).
enum class TextureKind : std::uint8_t {
    None,
    Asphalt,
    LaneLines,
    Zebra,
    Kerb,
    Checker,
    Grass,
    Concrete,
    Chevron,
    Hazard
};
inline constexpr int kTextureKindCount = 10;

const char* textureKindName(TextureKind kind);
std::optional<TextureKind> textureKindFromName(std::string_view name);

/// How a surface takes the light. `Lit`: ambient, the sun with its shadows and
/// a small highlight. `Unshadowed`: the same without the shadow map, for what
/// stays beyond any shadow's reach (the skyline far round a level) and so pays
/// no shadow look-ups. `Unlit`: its colour and emission as they are, only fogged
/// (a sky that glows its own colour, a dark shade laid on the ground).
enum class Shading : std::uint8_t { Lit, Unshadowed, Unlit };
inline constexpr int kShadingCount = 3;

/// The property the renderer samples its texture through.
inline constexpr std::string_view kMainTexture = "_MainTex";

class Material {
public:
    glm::vec4 colour{1.0f};  ///< RGBA, multiplies the texture; alpha below 1 blends
    TextureKind texture = TextureKind::None;
    glm::vec3 emission{0.0f};  ///< light of its own, added after lighting
    Shading shading = Shading::Lit;

    void setTextureOffset(std::string_view property, glm::vec2 offset);
    /// (0, 0) for a property never set.
    glm::vec2 textureOffset(std::string_view property) const;
    void setTextureScale(std::string_view property, glm::vec2 scale);
    /// (1, 1) for a property never set.
    glm::vec2 textureScale(std::string_view property) const;

    bool transparent() const { return colour.w < 0.999f; }

private:
    struct Slot {
        std::string property;
        glm::vec2 offset{0.0f};
        glm::vec2 scale{1.0f};
    };
    Slot& slot(std::string_view property);
    const Slot* find(std::string_view property) const;

    std::vector<Slot> slots_;  // a handful at most: a list beats a map
};

}  // namespace blinker
