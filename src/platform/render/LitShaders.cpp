/*
 * Builds the surface shader from one vertex and one fragment source, whose #if blocks are chosen
 * by a string of defines made for the variant asked for. A variant maps to one of 32 slots in a
 * fixed array; the first request for a slot links it and notes the attempt, and later requests
 * read the stored result. Mapping a variant to a slot and writing its defines must round the
 * settings alike, or one slot would stand for two different programs.
 */
#include "platform/render/LitShaders.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/GlApi.h"
#include "platform/render/GlProgram.h"

namespace blinker {

namespace {

// Vertex inputs: 0-2 per vertex, 3-9 per instance (see Instance). Fewer
// inputs and outputs a vertex are less work on a software GL's main thread.
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColour;
layout(location = 8) in vec4 iUv;
layout(location = 9) in vec4 iEmission;

uniform mat4 uViewProjection;

out vec4 vWorld;   // xyz the position, w the texture's u
out vec4 vNormal;  // xyz the normal, w the texture's v
flat out vec4 vColour;  // one per instance: nothing to interpolate
flat out vec3 vEmission;
#if SHADOWS
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec4 vShadow;
#endif

void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec2 uv = aUv * iUv.zw + iUv.xy;
#if UNLIT
    vec3 n = vec3(0.0, 1.0, 0.0);  // no light reads it
#else
    // The cofactor matrix turns normals as the inverse transpose does, up to
    // its length, and stays defined for a zero scale; a mirror flips its sign.
    vec3 a = iModel0.xyz, b = iModel1.xyz, c = iModel2.xyz;
    mat3 cofactor = mat3(cross(b, c), cross(c, a), cross(a, b));
    vec3 n = cofactor * aNormal;
    if (dot(a, cofactor[0]) < 0.0) n = -n;
    float len = length(n);
    n = len > 1e-12 ? n / len : vec3(0.0, 1.0, 0.0);
#endif
    vWorld = vec4(world.xyz, uv.x);
    vNormal = vec4(n, uv.y);
    vColour = iColour;
    vEmission = iEmission.rgb;
#if SHADOWS
    // Looking the shadow up a little off the surface keeps it from shadowing itself.
    vShadow = uShadowMatrix * vec4(world.xyz + n * uShadowNormalOffset, 1.0);
#endif
    gl_Position = uViewProjection * world;
}
)";

// A point outside the shadow map, or beyond its far end, counts as lit, so the world past the
// map's reach is not dark. The small cut from the depth compared keeps rounding from shadowing a
// surface by itself. Surfaces turned away from the sun skip the look-up, as their diffuse share is
// 0 anyway. Fog reads start and end from uFogParams.x and y and density from z: with start 50 and
// end 150, a point 75 away is 0.25 fogged. Back faces flip their normal, so both sides of a thin
// sheet take light.
constexpr const char* kFragment = R"(
in vec4 vWorld;
in vec4 vNormal;
flat in vec4 vColour;
flat in vec3 vEmission;

uniform sampler2D uAlbedo;
uniform vec3 uSunDirection;
uniform vec3 uSunColour;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColour;
uniform vec3 uFogParams;

layout(location = 0) out vec4 oColour;

#if SHADOWS
in vec4 vShadow;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;

float sunVisibility() {
    vec3 p = vShadow.xyz / vShadow.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float z = p.z - 0.0002;
#if SHADOW_TAPS == 1
    // One filtered tap, itself a 2x2 comparison.
    return texture(uShadowMap, vec3(p.xy, z));
#else
    // Four filtered taps: each is itself a 2x2 comparison, so edges come out soft.
    float s = texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, z));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, z));
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, z));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, z));
    return s * 0.25;
#endif
}
#endif

float fogAmount(float d) {
#if FOG_MODE == 1
    return clamp((d - uFogParams.x) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
#elif FOG_MODE == 2
    return 1.0 - exp(-uFogParams.z * d);
#elif FOG_MODE == 3
    float k = uFogParams.z * d;
    return 1.0 - exp(-k * k);
#else
    return 0.0;
#endif
}

// x^48 by squaring: pow() is an exp and a log per pixel.
float power48(float x) {
    float x2 = x * x;
    float x4 = x2 * x2;
    float x8 = x4 * x4;
    float x16 = x8 * x8;
    return x16 * x16 * x16;
}

void main() {
#if TEXTURED
    vec4 albedo = texture(uAlbedo, vec2(vWorld.w, vNormal.w)) * vColour;
#else
    vec4 albedo = vColour;
#endif
#if UNLIT
    // Its own colour and glow as they are: no sun, no shadow, no highlight.
    vec3 colour = albedo.rgb + vEmission;
#if FOG_MODE != 0
    colour = mix(colour, uFogColour, fogAmount(length(uEye - vWorld.xyz)));
#endif
#else
    vec3 n = normalize(vNormal.xyz);
    if (!gl_FrontFacing) n = -n;
    vec3 l = -uSunDirection;
    float diffuse = max(dot(n, l), 0.0);
#if SHADOWS
    float visible = diffuse > 0.0 ? sunVisibility() : 1.0;
#else
    float visible = 1.0;
#endif
    vec3 toEye = uEye - vWorld.xyz;
    float distance = length(toEye);
    vec3 v = distance > 1e-6 ? toEye / distance : n;
    vec3 h = normalize(l + v + vec3(0.0, 1e-6, 0.0));
    // A small, tight highlight of the sun: enough to read shapes, not shiny.
    float shine = diffuse > 0.0 ? 0.18 * power48(max(dot(n, h), 0.0)) : 0.0;
    vec3 colour = albedo.rgb * (uAmbient + uSunColour * diffuse * visible) + uSunColour * shine * visible + vEmission;
#if FOG_MODE != 0
    colour = mix(colour, uFogColour, fogAmount(distance));
#endif
#endif
    oColour = vec4(colour, albedo.a);
}
)";

}  // namespace

// Slots never linked, or whose link failed, hold program 0, which glDeleteProgram ignores.
LitShaders::~LitShaders() {
    for (const Slot& s : slots_) glDeleteProgram(s.program.program);
}

// Packs fog mode, light kind and texture into one index: linear fog (1), four taps (2) and a
// texture give (1 * 4 + 2) * 2 + 1 = 13. Tap counts of 2 or more share the soft-shadow slot, fog
// modes outside 0 to 3 go to the nearest, and an unlit variant ignores its taps.
std::size_t LitShaders::slotOf(const LitVariant& variant) {
    const int light = variant.unlit ? 3 : variant.shadowTaps <= 0 ? 0 : variant.shadowTaps == 1 ? 1 : 2;
    return static_cast<std::size_t>((std::clamp(variant.fogMode, 0, kFogModes - 1) * kLightKinds + light) * 2 +
                                    (variant.textured ? 1 : 0));
}

// Marks the slot as tried before linking, so a variant that fails is not compiled again on each
// later request. On failure the slot's program stays 0, which is how the callers tell.
bool LitShaders::link(Slot& slot, const LitVariant& variant, std::string& error) {
    slot.tried = true;
    // Rounds the taps just as slotOf() groups them: 2, 3 or more become 4, so whichever variant
    // reaches a slot first builds the program that suits the others sharing it.
    const int taps = variant.unlit || variant.shadowTaps <= 0 ? 0 : variant.shadowTaps == 1 ? 1 : 4;
    const std::string defines = "#define UNLIT " + std::to_string(variant.unlit ? 1 : 0) + "\n#define SHADOWS " +
                                std::to_string(taps > 0 ? 1 : 0) + "\n#define SHADOW_TAPS " + std::to_string(taps) +
                                "\n#define FOG_MODE " + std::to_string(std::clamp(variant.fogMode, 0, kFogModes - 1)) +
                                "\n#define TEXTURED " + std::to_string(variant.textured ? 1 : 0) + "\n";
    const GLuint program = linkGlProgram(kVertex, kFragment, "lit", error, defines);
    if (!program) return false;
    LitProgram& p = slot.program;
    p.program = program;
    // A uniform the variant's defines compiled out has location -1, and GL ignores a glUniform
    // call on -1. The sampler set-up below therefore needs no test for texture or shadows.
    auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
    p.viewProjection = at("uViewProjection");
    p.shadowMatrix = at("uShadowMatrix");
    p.shadowNormalOffset = at("uShadowNormalOffset");
    p.shadowTexel = at("uShadowTexel");
    p.sunDirection = at("uSunDirection");
    p.sunColour = at("uSunColour");
    p.ambient = at("uAmbient");
    p.eye = at("uEye");
    p.fogColour = at("uFogColour");
    p.fogParams = at("uFogParams");
    // glUniform1i writes to the program in use, so the new one is bound for the two sampler units
    // and the caller's program is then put back. A link in the middle of drawing thus leaves the
    // GL state as it was.
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(program);
    glUniform1i(at("uAlbedo"), 0);
    glUniform1i(at("uShadowMap"), 1);
    glUseProgram(static_cast<GLuint>(previous));
    return true;
}

// Four taps, linear fog and a texture compile the longest paths of both sources. The program stays
// in its slot for get() to use, and a second call answers from the slot without linking again.
bool LitShaders::init(std::string& error) {
    const LitVariant fullest{.shadowTaps = 4, .fogMode = 1, .textured = true};
    Slot& slot = slots_[slotOf(fullest)];
    return slot.tried ? slot.program.program != 0 : link(slot, fullest, error);
}

// The pointer leads into the slot array, which never moves or grows, so it holds for as long as
// this object lives. After a failed link the slot is tried but its program is 0: later calls
// return null straight away and log nothing more.
const LitProgram* LitShaders::get(const LitVariant& variant) {
    Slot& slot = slots_[slotOf(variant)];
    if (!slot.tried) {
        std::string error;
        if (!link(slot, variant, error)) Log::get().error(error + "; what it draws is left out");
    }
    return slot.program.program ? &slot.program : nullptr;
}

}  // namespace blinker
