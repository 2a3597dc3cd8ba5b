#include "scenes/LevelLook.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <map>
#include <numbers>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/vehicle/BodyMesh.h"
#include "scenery/FollowViewer.h"
#include "scenes/DrawnPart.h"

namespace blinker {

namespace {

/// A small steady random sequence, so each level is dressed the same every time.
class Dice {
public:
    explicit Dice(const std::string& seed) {
        for (char c : seed) state_ = (state_ ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    float next() {  // [0, 1)
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>((state_ >> 40) & 0xFFFFFF) / 16777216.0f;
    }
    float between(float low, float high) { return low + (high - low) * next(); }

private:
    std::uint64_t state_ = 1469598103934665603ull;
};

/// The sky inside out: the upper part of a dome seen from within, from
/// `fromLatitude` (deg, on the unit sphere) to the top, lit by nothing but its
/// own glow, every normal turned down so the sun leaves it alone. The fog fades
/// it into the haze toward the horizon, where it is far; overhead it is near
/// and clear. Below `fromLatitude` it would be all haze, which the clear colour
/// already is: left out, it costs nothing to draw there.
MeshPtr skyDomeMesh(int fromLatitude) {
    static std::map<int, MeshPtr> made;
    MeshPtr& mesh = made[fromLatitude];
    if (mesh) return mesh;
    constexpr int rings = 6, around = 24;
    auto at = [&](int ring, int step) {
        const float lat = glm::radians(static_cast<float>(fromLatitude) +
                                       (90.0f - static_cast<float>(fromLatitude)) * static_cast<float>(ring) / rings);
        const float lon = 2.0f * std::numbers::pi_v<float> * static_cast<float>(step) / around;
        return 0.5f * glm::vec3(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
    };
    MeshData data;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < around; ++s) {
            const glm::vec3 a = at(r, s), c = at(r + 1, s + 1), d = at(r + 1, s), e = at(r, s + 1);
            // Wound to face the middle, where the viewer is.
            const auto first = static_cast<std::uint32_t>(data.vertices.size());
            for (const glm::vec3& p : {a, e, c, d}) data.vertices.push_back({p, glm::vec3(0, -1, 0), glm::vec2(0)});
            const bool faceIn = glm::dot(glm::cross(e - a, c - a), a + c) < 0.0f;
            if (faceIn)
                data.indices.insert(data.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
            else
                data.indices.insert(data.indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
        }
    mesh = Mesh::custom(std::move(data));
    return mesh;
}

/// The latitude (deg) of a dome `radius` wide and `rise` of that high below
/// which it lies past `fogEnd`: all but haze there.
int hazeLatitude(float radius, float rise, float fogEnd) {
    const float a = radius, b = radius * rise;
    if (!(fogEnd < a) || a <= b) return 0;
    // (a cos t)^2 + (b sin t)^2 = fogEnd^2
    const float c2 = std::clamp((fogEnd * fogEnd - b * b) / (a * a - b * b), 0.0f, 1.0f);
    return std::clamp(static_cast<int>(glm::degrees(std::acos(std::sqrt(c2)))) - 2, 0, 80);
}

/// A cone of `sides` (a pine's crown, a mountain): a loft standing up from its foot.
MeshPtr peakMesh() {
    static const MeshPtr mesh = [] {
        BodyMeshBuilder b;
        b.loft({{-0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0.2f, 0.2f}, {0.5f, -0.02f, 0.02f, 0.02f, 0.02f, 0.0f, 0.0f}});
        return finishBodyPart("peak", b).mesh;
    }();
    return mesh;
}

glm::vec3 mixed(glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * t; }

/// The land, props and skyline a setting brings when the look does not name its own.
void settingDefaults(LookSetting setting, ResolvedLook& r) {
    switch (setting) {
        case LookSetting::Fields:
            r.skyline = SkylineKind::Hills, r.skylineColour = {0.34f, 0.5f, 0.36f};
            r.props = {DressingKind::HayBale, DressingKind::Pine};
            break;
        case LookSetting::Town:
            r.skyline = SkylineKind::City, r.skylineColour = {0.55f, 0.58f, 0.64f}, r.skylineHeight = 38.0f;
            r.props = {DressingKind::Billboard, DressingKind::Pine};
            r.outerColour = {0.62f, 0.62f, 0.64f}, r.outerTexture = TextureKind::Concrete;
            break;
        case LookSetting::Harbour:
            r.skyline = SkylineKind::Cranes, r.skylineColour = {0.45f, 0.5f, 0.58f}, r.skylineHeight = 40.0f;
            r.props = {DressingKind::Container, DressingKind::Crane};
            r.outerColour = {0.12f, 0.3f, 0.44f}, r.outerTexture = TextureKind::None;  // the sea
            break;
        case LookSetting::Forest:
            r.skyline = SkylineKind::Forest, r.skylineColour = {0.13f, 0.3f, 0.17f}, r.skylineHeight = 20.0f;
            r.props = {DressingKind::Pine, DressingKind::Rock};
            r.outerColour = {0.2f, 0.4f, 0.2f};
            break;
        case LookSetting::Desert:
            r.skyline = SkylineKind::Dunes, r.skylineColour = {0.86f, 0.68f, 0.45f}, r.skylineHeight = 16.0f;
            r.props = {DressingKind::Cactus, DressingKind::Rock};
            r.outerColour = {0.9f, 0.74f, 0.5f}, r.outerTexture = TextureKind::Concrete;
            r.groundTint = glm::vec3(0.92f, 0.76f, 0.52f);
            break;
        case LookSetting::Industrial:
            r.skyline = SkylineKind::Cranes, r.skylineColour = {0.42f, 0.42f, 0.44f}, r.skylineHeight = 40.0f;
            r.props = {DressingKind::Container, DressingKind::Tank};
            r.outerColour = {0.45f, 0.45f, 0.45f}, r.outerTexture = TextureKind::Concrete;
            r.groundTint = glm::vec3(0.55f, 0.56f, 0.42f);
            break;
        case LookSetting::Mountain:
            r.skyline = SkylineKind::Mountains, r.skylineColour = {0.42f, 0.48f, 0.58f}, r.skylineHeight = 60.0f;
            r.props = {DressingKind::Pine, DressingKind::Rock};
            r.outerColour = {0.28f, 0.44f, 0.26f};
            break;
        case LookSetting::NightCity:
            r.skyline = SkylineKind::City, r.skylineColour = {0.12f, 0.13f, 0.18f}, r.skylineHeight = 48.0f;
            r.props = {DressingKind::Billboard, DressingKind::Tower};
            r.outerColour = {0.22f, 0.22f, 0.25f}, r.outerTexture = TextureKind::Asphalt;
            r.windows = true;
            break;
        case LookSetting::Airport:
            r.skyline = SkylineKind::Hills, r.skylineColour = {0.38f, 0.48f, 0.4f}, r.skylineHeight = 14.0f;
            r.props = {DressingKind::Tower, DressingKind::Billboard};
            r.outerColour = {0.36f, 0.52f, 0.3f};
            break;
    }
}

LevelLighting lightingAt(TimeOfDay time) {
    LevelLighting l;
    switch (time) {
        case TimeOfDay::Day:
            break;
        case TimeOfDay::Morning:
            l.sunEuler = {18.0f, 60.0f, 0.0f};
            l.sunColour = {1.0f, 0.86f, 0.7f};
            l.sunIntensity = 0.9f;
            l.fog = {0.86f, 0.82f, 0.78f};
            l.ambient = {0.34f, 0.36f, 0.42f};
            break;
        case TimeOfDay::Dusk:
            // The file light's dusk, its low orange sun a little higher and stronger and
            // the glowing sky's warm light on the ground, so the road and its paint read.
            l = LevelLighting::of(LevelLight::Dusk);
            l.sunEuler.x = 13.0f;
            l.sunIntensity = 1.1f;
            l.ambient = {0.58f, 0.49f, 0.54f};
            break;
        case TimeOfDay::Night:
            l.sunEuler = {35.0f, 150.0f, 0.0f};  // the moon
            l.sunColour = {0.55f, 0.62f, 0.85f};
            l.sunIntensity = 0.5f;
            l.fog = {0.08f, 0.09f, 0.16f};
            l.ambient = {0.26f, 0.27f, 0.38f};
            l.glow = 2.6f;
            break;
    }
    l.sky = l.fog;
    return l;
}

glm::vec3 zenithAt(TimeOfDay time) {
    switch (time) {
        case TimeOfDay::Morning:
            return {0.42f, 0.6f, 0.86f};
        case TimeOfDay::Dusk:
            return {0.2f, 0.2f, 0.42f};
        case TimeOfDay::Night:
            return {0.02f, 0.03f, 0.08f};
        case TimeOfDay::Day:
            break;
    }
    return {0.28f, 0.5f, 0.86f};
}

/// The ground the level's files lay, as a rectangle (x0, z0, x1, z1).
glm::vec4 groundBounds(const std::vector<const LevelFile*>& files) {
    glm::vec4 b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const LevelFile* f : files)
        for (const GroundPiece& g : f->ground) {
            const float reach = 0.5f * glm::length(g.size);  // any yaw stays within it
            const bool square = std::fmod(std::fabs(g.yaw), 90.0f) < 0.01f;
            const glm::vec2 half = square ? g.size * 0.5f : glm::vec2(reach);
            b = {std::min(b.x, g.at.x - half.x), std::min(b.y, g.at.y - half.y), std::max(b.z, g.at.x + half.x),
                 std::max(b.w, g.at.y + half.y)};
        }
    if (b.x > b.z) b = {-100, -100, 100, 100};
    return b;
}

void tintGround(GameObject& object, const glm::vec3& tint) {
    if (object.name() == "Ground")
        if (MeshRenderer* r = object.getComponent<MeshRenderer>()) {
            Material& m = r->material();
            const bool green = tint.y >= tint.x && tint.y >= tint.z;
            if (m.texture == TextureKind::Grass || m.texture == TextureKind::None) {
                // Green stays grass of that shade; any other colour is bare earth or sand.
                if (!green) m.texture = TextureKind::Concrete;
                m.colour = glm::vec4(green ? tint * 1.6f : tint, 1.0f);
            }
        }
    for (GameObject* child : object.children()) tintGround(*child, tint);
}

void lightWindows(GameObject& object) {
    if (object.name() == "Windows")
        if (MeshRenderer* r = object.getComponent<MeshRenderer>()) {
            r->material().colour = glm::vec4(0.9f, 0.78f, 0.5f, 1.0f);
            r->material().emission = glm::vec3(0.75f, 0.6f, 0.32f);
        }
    for (GameObject* child : object.children()) lightWindows(*child);
}

void shadeAll(GameObject& object, Shading shading) {
    if (MeshRenderer* r = object.getComponent<MeshRenderer>()) r->material().shading = shading;
    for (GameObject* child : object.children()) shadeAll(*child, shading);
}

MeshRenderer& part(Scene& scene, GameObject& parent, const char* name, MeshPtr mesh, glm::vec3 at, glm::vec3 size,
                   glm::vec3 colour, glm::vec3 euler = glm::vec3(0.0f), glm::vec3 glow = glm::vec3(0.0f)) {
    MeshRenderer& r =
        drawnPart(scene, &parent, name, std::move(mesh), at, size, colour, TextureKind::None, euler, glow);
    r.setCastShadows(false);
    return r;
}

/// One prop of the land beyond the edge, standing at `at` (its foot).
void dressingProp(Scene& scene, GameObject& parent, DressingKind kind, glm::vec3 at, float yaw, Dice& dice,
                  bool night) {
    GameObject& o = scene.create("Dressing", &parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalEulerAngles({0, yaw, 0});
    const float s = dice.between(0.8f, 1.3f);
    const glm::vec3 lampGlow = night ? glm::vec3(0.9f, 0.8f, 0.5f) : glm::vec3(0.0f);
    switch (kind) {
        case DressingKind::Pine:
            part(scene, o, "Trunk", meshes::cylinder(6), {0, 1.0f * s, 0}, {0.4f * s, 2.0f * s, 0.4f * s},
                 {0.36f, 0.25f, 0.16f});
            part(scene, o, "Needles", peakMesh(), {0, 4.5f * s, 0}, {3.6f * s, 3.6f * s, 7.0f * s},
                 {0.12f, 0.32f, 0.16f}, {-90, 0, 0});
            break;
        case DressingKind::Palm:
            part(scene, o, "Trunk", meshes::cylinder(6), {0, 3.5f * s, 0}, {0.35f, 7.0f * s, 0.35f},
                 {0.55f, 0.42f, 0.28f}, {0, 0, 4});
            part(scene, o, "Fronds", meshes::sphere(8), {0.25f, 7.0f * s, 0}, {4.5f * s, 1.0f * s, 4.5f * s},
                 {0.2f, 0.5f, 0.2f});
            break;
        case DressingKind::Cactus:
            part(scene, o, "Stem", meshes::cylinder(8), {0, 1.8f * s, 0}, {0.6f, 3.6f * s, 0.6f}, {0.3f, 0.5f, 0.28f});
            part(scene, o, "Arm", meshes::cylinder(8), {0.6f, 2.2f * s, 0}, {0.4f, 1.4f * s, 0.4f}, {0.3f, 0.5f, 0.28f},
                 {0, 0, -20});
            break;
        case DressingKind::Rock:
            part(scene, o, "Rock", meshes::sphere(6), {0, 0.5f * s, 0}, {3.0f * s, 1.8f * s, 2.4f * s},
                 {0.5f, 0.48f, 0.45f}, {dice.between(-10, 10), dice.between(0, 90), 0});
            break;
        case DressingKind::Container: {
            const glm::vec3 colours[] = {
                {0.75f, 0.2f, 0.15f}, {0.15f, 0.35f, 0.65f}, {0.2f, 0.55f, 0.3f}, {0.85f, 0.6f, 0.15f}};
            const int n = 1 + static_cast<int>(dice.next() * 3.0f);
            for (int i = 0; i < n; ++i)
                part(scene, o, "Container", meshes::box(), {0, 1.3f + 2.6f * static_cast<float>(i), 0},
                     {2.5f, 2.6f, 12.0f}, colours[static_cast<int>(dice.next() * 4.0f) % 4]);
            break;
        }
        case DressingKind::Crane:
            part(scene, o, "Tower", meshes::box(), {0, 14.0f * s, 0}, {1.2f, 28.0f * s, 1.2f}, {0.9f, 0.62f, 0.1f});
            part(scene, o, "Jib", meshes::box(), {0, 28.0f * s, 7.0f}, {1.0f, 1.0f, 22.0f}, {0.9f, 0.62f, 0.1f});
            part(scene, o, "Cab", meshes::box(), {0, 26.5f * s, 0.8f}, {2.0f, 2.0f, 2.0f}, {0.85f, 0.85f, 0.8f}, {},
                 lampGlow);
            break;
        case DressingKind::Tank:
            part(scene, o, "Tank", meshes::cylinder(12), {0, 5.0f * s, 0}, {10.0f * s, 10.0f * s, 10.0f * s},
                 {0.78f, 0.78f, 0.74f});
            part(scene, o, "Band", meshes::cylinder(12), {0, 8.0f * s, 0}, {10.1f * s, 0.6f, 10.1f * s},
                 {0.7f, 0.2f, 0.15f});
            break;
        case DressingKind::Tower:
            part(scene, o, "Shaft", meshes::box(), {0, 9.0f * s, 0}, {3.0f, 18.0f * s, 3.0f}, {0.75f, 0.76f, 0.78f});
            part(scene, o, "Cab", meshes::box(), {0, 19.0f * s, 0}, {5.0f, 2.4f, 5.0f}, {0.2f, 0.3f, 0.38f}, {},
                 night ? glm::vec3(0.4f, 0.6f, 0.7f) : glm::vec3(0.05f, 0.08f, 0.1f));
            break;
        case DressingKind::HayBale:
            part(scene, o, "Bale", meshes::cylinder(10), {0, 0.75f, 0}, {1.5f, 1.4f, 1.5f}, {0.85f, 0.72f, 0.38f},
                 {0, 0, 90});
            break;
        case DressingKind::Billboard: {
            const glm::vec3 boards[] = {{0.95f, 0.35f, 0.2f}, {0.2f, 0.6f, 0.9f}, {0.95f, 0.8f, 0.2f}};
            const glm::vec3 board = boards[static_cast<int>(dice.next() * 3.0f) % 3];
            for (float x : {-2.5f, 2.5f})
                part(scene, o, "Post", meshes::box(), {x, 2.5f, 0}, {0.3f, 5.0f, 0.3f}, {0.3f, 0.3f, 0.32f});
            part(scene, o, "Board", meshes::box(), {0, 5.5f, 0}, {8.0f, 3.2f, 0.3f}, board, {},
                 night ? board * 0.8f : glm::vec3(0.0f));
            break;
        }
    }
}

/// One shape of the skyline at `at` on the ring, `h` tall and `k` times as wide
/// as it would be 200 m away.
void skylineShape(Scene& scene, GameObject& parent, SkylineKind kind, glm::vec3 at, float h, float k, glm::vec3 colour,
                  Dice& dice, bool lit) {
    switch (kind) {
        case SkylineKind::None:
            return;
        case SkylineKind::City: {
            // At night the towers' windows glow: a faint warm light of their own.
            const float w = k * dice.between(12.0f, 24.0f), d = k * dice.between(12.0f, 24.0f);
            part(scene, parent, "SkylineTower", meshes::box(), at + glm::vec3(0, h / 2, 0), {w, h, d},
                 colour * dice.between(0.85f, 1.15f), {},
                 lit ? glm::vec3(0.3f, 0.24f, 0.14f) * dice.between(0.6f, 1.2f) : glm::vec3(0.0f));
            break;
        }
        case SkylineKind::Hills:
        case SkylineKind::Dunes:
            part(scene, parent, kind == SkylineKind::Hills ? "SkylineHill" : "SkylineDune", meshes::sphere(12), at,
                 {k * dice.between(70.0f, 140.0f), 2.0f * h, k * dice.between(50.0f, 90.0f)},
                 colour * dice.between(0.9f, 1.1f), {0, dice.between(0, 180), 0});
            break;
        case SkylineKind::Mountains: {
            const float w = h * dice.between(1.4f, 2.2f);
            part(scene, parent, "SkylinePeak", peakMesh(), at + glm::vec3(0, h / 2, 0), {w, w * 0.8f, h},
                 colour * dice.between(0.9f, 1.1f), {-90, dice.between(0, 90), 0});
            if (h > 35.0f)
                part(scene, parent, "SkylineSnow", peakMesh(), at + glm::vec3(0, h * 0.86f, 0),
                     {w * 0.29f, w * 0.23f, h * 0.29f}, {0.95f, 0.96f, 1.0f}, {-90, 0, 0});
            break;
        }
        case SkylineKind::Forest:
            part(scene, parent, "SkylineTrees", peakMesh(), at + glm::vec3(0, h / 2, 0), {h * 0.7f, h * 0.7f, h},
                 colour * dice.between(0.8f, 1.2f), {-90, 0, 0});
            break;
        case SkylineKind::Cranes:
            if (dice.next() < 0.5f) {
                part(scene, parent, "SkylineCrane", meshes::box(), at + glm::vec3(0, h / 2, 0), {2.0f * k, h, 2.0f * k},
                     {0.85f, 0.58f, 0.12f});
                part(scene, parent, "SkylineJib", meshes::box(), at + glm::vec3(0, h, 8.0f * k),
                     {1.5f * k, 1.5f * k, 30.0f * k}, {0.85f, 0.58f, 0.12f}, {0, dice.between(0, 180), 0});
            } else {
                part(scene, parent, "SkylineChimney", meshes::cylinder(8), at + glm::vec3(0, h * 0.45f, 0),
                     {5.0f * k, h * 0.9f, 5.0f * k}, colour);
                part(scene, parent, "SkylineShed", meshes::box(), at + glm::vec3(10.0f * k, h * 0.15f, 0),
                     {30.0f * k, h * 0.3f, 22.0f * k}, colour * 0.9f);
            }
            break;
    }
}

}  // namespace

ResolvedLook ResolvedLook::of(const LevelFile& level) {
    ResolvedLook r;
    if (!level.look) {
        r.light = LevelLighting::of(level.light);
        r.zenith = level.light == LevelLight::Dusk ? zenithAt(TimeOfDay::Dusk) : zenithAt(TimeOfDay::Day);
        r.light.sky = r.light.fog;
        settingDefaults(LookSetting::Fields, r);
        return r;
    }
    const LevelLook& look = *level.look;
    r.light = lightingAt(look.time);
    r.zenith = zenithAt(look.time);
    settingDefaults(look.setting, r);
    if (look.haze) r.light.fog = *look.haze;
    r.light.sky = r.light.fog;
    if (look.sky) r.zenith = *look.sky;
    if (look.fog) r.fog = *look.fog, r.fogGiven = true;
    if (look.sunHeight) r.light.sunEuler.x = *look.sunHeight;
    if (look.sunHeading) r.light.sunEuler.y = *look.sunHeading;
    if (look.sunColour) r.light.sunColour = *look.sunColour;
    if (look.sunStrength) r.light.sunIntensity = *look.sunStrength;
    if (look.ground) r.groundTint = *look.ground;
    if (look.skyline) r.skyline = *look.skyline;
    if (look.skylineColour) r.skylineColour = *look.skylineColour;
    if (look.skylineHeight) r.skylineHeight = *look.skylineHeight;
    if (look.props) r.props = *look.props;
    r.windows = r.windows || look.windows;
    if (look.time == TimeOfDay::Night) r.skylineColour = mixed(r.skylineColour, r.light.fog, 0.4f) * 0.6f;
    return r;
}

void applyLevelLook(Scene& scene, const LevelFile& level, Light& sun, GameObject& root,
                    const std::vector<const LevelFile*>& groundFiles, const std::vector<GameObject*>& extraGround,
                    float farClip) {
    const ResolvedLook look = ResolvedLook::of(level);
    sun.transform().setEulerAngles(look.light.sunEuler);
    sun.colour = look.light.sunColour;
    sun.intensity = look.light.sunIntensity;
    RenderSettings& settings = RenderSettings::of(scene);
    // The clear colour and the fog are the haze: the sky dome carries the colour overhead.
    settings.skyColour = look.light.fog;
    settings.fogColour = look.light.fog;
    settings.ambientColour = look.light.ambient;
    if (look.fogGiven) {
        settings.fogStart = look.fog.x;
        settings.fogEnd = look.fog.y;
    }
    const float fogEnd = settings.fogEnd;
    // Lamps and lit windows glow the stronger the darker it is.
    if (look.windows) {
        lightWindows(root);
        for (GameObject* g : extraGround) lightWindows(*g);
    }
    if (look.light.glow != 1.0f) {
        auto scale = [f = look.light.glow](auto& self, GameObject& o) -> void {
            if (MeshRenderer* drawn = o.getComponent<MeshRenderer>()) drawn->material().emission *= f;
            for (GameObject* child : o.children()) self(self, *child);
        };
        scale(scale, root);
    }
    if (look.groundTint) {
        tintGround(root, *look.groundTint);
        for (GameObject* g : extraGround) tintGround(*g, *look.groundTint);
    }

    // The dressing stands at the scene's top, shown from the start: it joins the
    // drawing before the level's own ground, so the ground and sky behind the
    // level are drawn after it and the depth test spares what the level covers.
    GameObject& dressing = scene.create("LevelLook");
    const bool night = level.look && level.look->time == TimeOfDay::Night;
    Dice dice(level.name + level.file);

    // The sky: glowing its colour overhead, fading to the haze toward the horizon.
    // As wide as the camera reaches: past the fog's end it is all haze, cut away or
    // beyond the far plane, so only the sky high enough to show its colour is drawn.
    // Unlit: its glow fogged is all it shows, and it covers much of the screen.
    constexpr float Rise = 0.22f;  // flat, so the colour overhead shows low enough for a chase camera
    MeshRenderer& dome =
        part(scene, dressing, "SkyDome",
             skyDomeMesh(hazeLatitude(0.95f * farClip, Rise, settings.fogStart + 0.9f * (fogEnd - settings.fogStart))),
             {0, 0, 0}, glm::vec3(1.0f), {0, 0, 0}, {}, look.zenith);
    dome.material().shading = Shading::Unlit;
    FollowViewer& follow = dome.gameObject().addComponent<FollowViewer>();
    follow.fitToFarClip = true;
    follow.rise = Rise;
    follow.height = -2.0f;
    follow.followHeight = true;
    follow.onlyInFog = true;

    // The land beyond the level's edge, a little below its ground: a frame of four
    // pieces round it, so none lies under the level's own ground.
    const glm::vec4 b = groundBounds(groundFiles);
    const float margin = 2.0f * farClip;
    const glm::vec4 outer{b.x - margin, b.y - margin, b.z + margin, b.w + margin};
    const glm::vec4 pieces[] = {{outer.x, outer.y, outer.z, b.y},
                                {outer.x, b.w, outer.z, outer.w},
                                {outer.x, b.y, b.x, b.w},
                                {b.z, b.y, outer.z, b.w}};
    for (const glm::vec4& q : pieces) {
        const glm::vec2 size{q.z - q.x, q.w - q.y};
        if (size.x < 1.0f || size.y < 1.0f) continue;
        const glm::vec2 tiles{std::max(1.0f, std::round(size.x / 12.0f)), std::max(1.0f, std::round(size.y / 12.0f))};
        drawnPart(scene, &dressing, "OuterGround", meshes::plane(tiles), {(q.x + q.z) / 2, -0.06f, (q.y + q.w) / 2},
                  {size.x, 1.0f, size.y}, look.outerColour, look.outerTexture)
            .setCastShadows(false);
    }
    if (level.look && level.look->waterAt) {
        const glm::vec3 at = *level.look->waterAt;
        const glm::vec3 colour = level.look->waterColour.value_or(glm::vec3(0.12f, 0.32f, 0.46f));
        drawnPart(scene, &dressing, "Water", meshes::plane(), {at.x, -0.03f, at.z},
                  {level.look->waterSize.x, 1.0f, level.look->waterSize.y}, colour, TextureKind::None, {},
                  colour * 0.15f)
            .setCastShadows(false);
    }

    // Props in a band round the ground's edge: past it, where no car goes.
    if (!look.props.empty()) {
        const float w = b.z - b.x, d = b.w - b.y;
        const int count = std::clamp(static_cast<int>((w + d) / 40.0f), 8, 24);
        for (int i = 0; i < count; ++i) {
            const float along = dice.next() * 2.0f * (w + d);
            const float out = dice.between(10.0f, 60.0f);
            glm::vec3 at;
            if (along < w)
                at = {b.x + along, 0, b.y - out};
            else if (along < 2 * w)
                at = {b.x + along - w, 0, b.w + out};
            else if (along < 2 * w + d)
                at = {b.x - out, 0, b.y + along - 2 * w};
            else
                at = {b.z + out, 0, b.y + along - 2 * w - d};
            const DressingKind kind =
                look.props[static_cast<std::size_t>(dice.next() * look.props.size()) % look.props.size()];
            dressingProp(scene, dressing, kind, at, dice.between(0, 360), dice, night);
        }
    }

    // The skyline on a ring round the viewer, inside the haze's reach.
    if (look.skyline != SkylineKind::None) {
        GameObject& ring = scene.create("Skyline", &dressing);
        ring.addComponent<FollowViewer>();
        const float radius = 0.8f * std::min(farClip, fogEnd);
        const int count = look.skyline == SkylineKind::Hills || look.skyline == SkylineKind::Dunes ? 8 : 11;
        for (int i = 0; i < count; ++i) {
            const float a = 2.0f * std::numbers::pi_v<float> * (static_cast<float>(i) + dice.between(-0.3f, 0.3f)) /
                            static_cast<float>(count);
            const float r = radius * dice.between(0.92f, 1.05f);
            // Its height as seen 200 m away, kept at that angle however near the ring is.
            const float h = look.skylineHeight * (radius / 200.0f) * dice.between(0.45f, 1.0f);
            skylineShape(scene, ring, look.skyline, {r * std::sin(a), 0, r * std::cos(a)}, h, radius / 200.0f,
                         look.skylineColour, dice, look.windows || night);
        }
        // Far past where any shadow falls: lit by the sun, with no shadow look-ups.
        shadeAll(ring, Shading::Unshadowed);
    }
}

}  // namespace blinker
