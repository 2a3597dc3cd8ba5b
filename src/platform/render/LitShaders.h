// The lit shader of the scene's surfaces (albedo texture times colour, ambient
// plus the sun with its shadows, a small highlight, emission, fog), built as
// one program per variant: no shadows, firm or soft ones, times the fog mode,
// with or without an albedo texture; and an unlit one per fog mode and texture,
// the colour and emission fogged and nothing else. A frame
// pays only for what it draws with; a software GL runs every branch of a
// shader, taken or not, so a switch in the shader would cost them all.
// Variants are linked on first use. Needs a current GL context throughout.
#pragma once

#include <array>
#include <string>

namespace blinker {

struct LitVariant {
    int shadowTaps = 0;    ///< 0 no shadows; 1 one filtered lookup; 4 four, for soft edges
    int fogMode = 0;       ///< 0 none, 1 linear, 2 exponential, 3 exponential squared
    bool textured = true;  ///< false: the albedo is the colour alone (no texture lookup)
    bool unlit = false;    ///< the albedo plus emission, fogged: no sun, shadows or highlight (taps unused)
};

/// Uniform locations of one linked variant (-1 where the variant has none).
struct LitProgram {
    unsigned program = 0;
    int viewProjection = -1, shadowMatrix = -1, shadowNormalOffset = -1, shadowTexel = -1, sunDirection = -1,
        sunColour = -1, ambient = -1, eye = -1, fogColour = -1, fogParams = -1;
};

class LitShaders {
public:
    LitShaders() = default;
    ~LitShaders();
    LitShaders(const LitShaders&) = delete;
    LitShaders& operator=(const LitShaders&) = delete;

    /// Links the fullest variant (soft shadows and fog), which proves the shaders
    /// build on this GL. False with the driver's reason otherwise.
    bool init(std::string& error);
    /// The variant's program, linked now if it was not yet; null (logged once)
    /// if this one variant will not link. Samples its albedo from texture unit
    /// 0 and its shadow map from unit 1.
    const LitProgram* get(const LitVariant& variant);

private:
    static constexpr int kFogModes = 4;
    static constexpr int kLightKinds = 4;  // no shadows, one tap, four taps, unlit
    static std::size_t slotOf(const LitVariant& variant);
    struct Slot {
        LitProgram program;
        bool tried = false;
    };
    bool link(Slot& slot, const LitVariant& variant, std::string& error);
    std::array<Slot, 2 * kLightKinds * kFogModes> slots_{};
};

}  // namespace blinker
