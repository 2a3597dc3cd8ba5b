#include "platform/vehicle/CarLook.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/quaternion.hpp>

#include "platform/animation/Animator.h"
#include "platform/animation/BlinkingLamp.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/BodyMesh.h"
#include "platform/vehicle/CarController.h"

namespace blinker {

namespace {

const glm::vec3 kGlass{0.14f, 0.18f, 0.24f};  // dark blue-grey, reads as tinted glass in any light
const glm::vec3 kHeadlight{1.0f, 0.98f, 0.92f};
const glm::vec3 kBrakeDark{0.45f, 0.04f, 0.04f};
const glm::vec3 kBrakeGlow{1.0f, 0.08f, 0.05f};
const glm::vec3 kAmberDark{0.55f, 0.3f, 0.05f};
const glm::vec3 kAmberGlow{1.0f, 0.55f, 0.05f};
const glm::vec3 kHub{0.72f, 0.74f, 0.78f};
const glm::vec3 kTyre{0.09f, 0.09f, 0.095f};
constexpr float kShadeAlpha = 0.45f;  // of the shade under a car standing on all four wheels
constexpr float kShadeLift = 0.03f;   // above the ground its wheels stand on (m)

// The finite test comes first because clamping alone would let NaN through. An infinite value also
// takes the fallback, not the nearer limit.
float finiteOr(float value, float fallback, float low, float high) {
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

/// The builder's state: where parts go and in what colours.
struct Painter {
    // Parts given no parent hang under root, so their positions are in the look's own frame: x to
    // the right, y up, z forward.
    Scene* scene;
    GameObject* root;
    glm::vec3 body, trim;

    MeshRenderer& part(GameObject* parent, const char* name, MeshPtr mesh, glm::vec3 position, glm::vec3 size,
                       glm::vec3 colour, glm::vec3 rotation = glm::vec3(0.0f), glm::vec3 emission = glm::vec3(0.0f)) {
        Material material;
        material.colour = glm::vec4(colour, 1.0f);
        material.emission = emission;
        return addMeshObject(*scene, parent ? parent : root, name, std::move(mesh), position, rotation, size, material);
    }
};

/// What tells one kind of body from another, beyond its sizes: how far the
/// screens lean (their run along the car, m), how much the glasshouse narrows
/// to the roof, how round the shoulders are, and whether the glass runs to the tail.
struct BodyStyle {
    float rakeFront = 0.8f, rakeBack = 0.6f;
    float tumblehome = 0.8f;   ///< roof width over the glass's base width
    float shoulder = 0.1f;     ///< bevel of the body's top edges (m)
    float noseDrop = 0.1f;     ///< how far the nose falls below the bonnet at the front (m)
    bool glassToTail = false;  ///< hatches and estates: the rear screen stands at the back
    bool waist = false;        ///< pulled in at the doors between fuller wheel arches
};

BodyStyle styleOf(const std::string& kind) {
    BodyStyle s;
    if (kind == "hatchback") {
        s.rakeFront = 0.8f, s.rakeBack = 0.28f, s.glassToTail = true;
    } else if (kind == "sports") {
        s.rakeFront = 1.05f, s.rakeBack = 1.0f, s.tumblehome = 0.72f, s.shoulder = 0.13f, s.noseDrop = 0.16f;
        s.waist = true;
    } else if (kind == "muscle") {
        s.rakeFront = 0.7f, s.rakeBack = 0.75f, s.shoulder = 0.07f, s.noseDrop = 0.08f, s.waist = true;
    } else if (kind == "suv") {
        s.rakeFront = 0.5f, s.rakeBack = 0.16f, s.tumblehome = 0.9f, s.shoulder = 0.08f, s.glassToTail = true;
    } else if (kind == "pickup") {
        s.rakeFront = 0.5f, s.rakeBack = 0.08f, s.tumblehome = 0.9f, s.shoulder = 0.07f, s.noseDrop = 0.06f;
    }
    return s;
}

/// One axle as drawn: where its wheels turn and how large they are.
struct AxleLook {
    float z = 0.0f;
    float centre = 0.3f;  ///< height of the wheel centres at rest (m)
    float radius = 0.3f;
    float halfTrack = 0.75f;
};

/// Sizes of the body, made safe to build with whatever the file held.
struct Shape {
    float length, width, height, nose, tail, cabinLength, cabinOffset, bed, bottom;
    float bodyHalf;  ///< half the drawn body's width: the tyres stand just proud of it
    float tyreWidth;
    AxleLook frontAxle, rearAxle;
    float archRadius;  ///< of the wheel openings
    float archTop;     ///< where the openings end and the upper body begins
    float front() const { return length / 2; }
    float cabinFront() const { return cabinOffset + cabinLength / 2; }
    float cabinBack() const { return cabinOffset - cabinLength / 2; }
};

Shape shapeOf(const CarLook& look, const std::vector<WheelSettings>& wheels, float mass) {
    Shape s{};
    float radius = 0.32f;
    for (const WheelSettings& w : wheels) radius = std::isfinite(w.radius) ? std::max(0.1f, w.radius) : radius;
    radius = std::min(radius, 1.0f);
    s.length = finiteOr(look.length, 4.2f, 2.5f, 8.0f);
    s.width = finiteOr(look.width, 1.8f, 1.2f, 3.0f);
    s.height = finiteOr(look.height, 1.45f, 0.9f, 3.0f);
    s.bottom = std::clamp(radius * 0.85f, 0.15f, 0.5f);
    s.nose = finiteOr(look.noseHeight, 0.8f, s.bottom + 0.2f, s.height - 0.25f);
    s.tail = finiteOr(look.tailHeight, 0.9f, s.bottom + 0.2f, s.height - 0.25f);
    s.cabinLength = finiteOr(look.cabinLength, 2.2f, 0.8f, s.length * 0.8f);
    s.cabinOffset =
        finiteOr(look.cabinOffset, -0.2f, -s.length / 2 + s.cabinLength / 2, s.length / 2 - s.cabinLength / 2);
    s.bed = finiteOr(look.bedLength, 0.0f, 0.0f, s.length * 0.5f);
    s.tyreWidth = std::clamp(radius * 0.85f, 0.18f, 0.36f);

    // The axles from the wheels (front ones ahead), else at the corners.
    const float perWheel = (std::isfinite(mass) ? std::clamp(mass, 100.0f, 20000.0f) : 1200.0f) * 9.81f /
                           static_cast<float>(std::max<std::size_t>(wheels.size(), 4));
    auto axleOf = [&](bool front) {
        AxleLook a;
        a.radius = radius;
        a.z = (front ? 1.0f : -1.0f) * (s.length / 2 - 0.8f);
        a.halfTrack = s.width / 2 - 0.15f;
        a.centre = radius;
        bool found = false;
        for (const WheelSettings& w : wheels) {
            if (!std::isfinite(w.position.z) || (w.position.z >= 0.0f) != front) continue;
            const float rest = finiteOr(w.suspensionRestLength, 0.25f, 0.0f, 1.5f);
            const float stiff = finiteOr(w.stiffness, 30000.0f, 1000.0f, 1e6f);
            a.z = std::clamp(w.position.z, -s.length / 2 + 0.3f, s.length / 2 - 0.3f);
            a.radius = finiteOr(w.radius, radius, 0.1f, 1.0f);
            a.halfTrack = std::clamp(std::fabs(finiteOr(w.position.x, a.halfTrack, -3.0f, 3.0f)), 0.3f, 1.5f);
            // Where the wheel hangs with the car's weight on it.
            a.centre = finiteOr(w.position.y, 0.5f, -1.0f, 3.0f) - rest + std::min(perWheel / stiff, rest);
            found = true;
        }
        if (!found) a.centre = radius;
        return a;
    };
    s.frontAxle = axleOf(true);
    s.rearAxle = axleOf(false);
    const float track = std::max(s.frontAxle.halfTrack, s.rearAxle.halfTrack);
    s.bodyHalf = std::clamp(track + s.tyreWidth / 2 - 0.03f, s.width / 2 - 0.25f, s.width / 2);
    s.archRadius = radius + 0.07f;
    const float centre = std::max(s.frontAxle.centre, s.rearAxle.centre);
    // Low cars carry their arches up into the body: the tyre tops hide under the wings.
    s.archTop = std::clamp(centre + s.archRadius, s.bottom + 0.15f, std::min(s.nose, s.tail) - 0.1f);
    return s;
}

/// Linear through (z, value) points listed from front to back.
float along(const std::vector<glm::vec2>& points, float z) {
    if (z >= points.front().x) return points.front().y;
    for (std::size_t i = 1; i < points.size(); ++i)
        if (z >= points[i].x) {
            const glm::vec2 a = points[i - 1], b = points[i];
            const float t = a.x - b.x > 1e-5f ? (z - b.x) / (a.x - b.x) : 0.0f;
            return b.y + (a.y - b.y) * t;
        }
    return points.back().y;
}

/// Stations along the car, front to back, none closer than 4 cm.
std::vector<float> stations(std::vector<float> z, float front, float back) {
    for (float& v : z) v = std::clamp(v, back, front);
    std::sort(z.begin(), z.end(), std::greater<float>());
    std::vector<float> out;
    for (float v : z)
        if (out.empty() || out.back() - v > 0.04f) out.push_back(v);
    if (out.back() > back) out.back() = back;
    return out;
}

/// The body's parts in their colours, each merged into one mesh.
struct BodyMeshes {
    BodyMeshBuilder paint, trim, glass, chrome, extra;
    const char* extraName = nullptr;  ///< a kind's own piece, drawn in `extraColour`
    glm::vec3 extraColour{1.0f};
    glm::vec3 headlightAt{0.0f}, tailLampAt{0.0f};  ///< the right-hand lamps' centres
};

/// The whole body of a car of `kind`: paint, trim, glass and the kind's own pieces.
BodyMeshes bodyMeshes(const std::string& kind, const Shape& s, const glm::vec3& body, const glm::vec3& trim) {
    BodyMeshes m;
    const BodyStyle style = styleOf(kind);
    const bool pickup = kind == "pickup";
    const float L = s.length, front = L / 2, back = -L / 2, half = s.bodyHalf;
    const AxleLook& fa = s.frontAxle;
    const AxleLook& ra = s.rearAxle;
    const float R = s.archRadius;

    // The glasshouse: its base on the belt from the windscreen's foot to the rear screen's.
    float screenFoot = std::min(s.cabinFront(), front - 0.45f);
    float rearFoot = style.glassToTail ? back + 0.14f : std::max(s.cabinBack(), back + 0.3f);
    if (pickup) rearFoot = std::max(s.cabinBack(), back + s.bed);
    float rakeF = style.rakeFront, rakeB = style.rakeBack;
    const float span = screenFoot - rearFoot;
    if (span - rakeF - rakeB < 0.35f) {
        const float k = std::max(span - 0.35f, 0.1f) / std::max(rakeF + rakeB, 0.01f);
        rakeF *= k, rakeB *= k;
    }
    const float roofFront = screenFoot - rakeF, roofBack = rearFoot + rakeB;
    const float beltF = s.nose + 0.02f, beltR = std::max(s.tail, beltF);
    const float roofT = 0.05f, roofY = s.height - roofT;

    // The top line of the body from nose to tail: bonnet, belt under the glass, boot.
    std::vector<glm::vec2> top = {{front, s.nose - style.noseDrop}, {front - 0.2f, s.nose}, {screenFoot, beltF}};
    if (pickup) {
        top.push_back({rearFoot, beltR});
    } else {
        top.push_back({rearFoot, beltR});
        top.push_back({back + 0.15f, s.tail});
        top.push_back({back, s.tail - 0.08f});
    }
    auto topAt = [&](float z) {
        float y = along(top, z);
        // Wings swell over wheels whose arches reach the belt.
        for (const AxleLook& a : {fa, ra}) {
            const float d = std::fabs(z - a.z);
            const float swell = s.archTop + 0.08f;
            if (d < R + 0.15f) y = std::max(y, d < R ? swell : swell - (d - R) / 0.15f * 0.08f);
        }
        return std::max(y, s.archTop + 0.06f);
    };
    // The ends taper behind the rear wheels and ahead of the front ones, so the
    // tyres' shoulders show beside the tail from the chase camera.
    auto halfAt = [&](float z) {
        const float toEnd = std::min(front - z, z - back);
        float h = toEnd < 0.2f ? half - 0.1f + 0.45f * toEnd : half;
        if (z < ra.z - R) h -= 0.14f * std::min(1.0f, (ra.z - R - z) / std::max(ra.z - R - back, 0.05f));
        if (z > fa.z + R) h -= 0.05f * std::min(1.0f, (z - fa.z - R) / std::max(front - fa.z - R, 0.05f));
        if (style.waist && z < fa.z - R && z > ra.z + R) h -= 0.03f;
        return std::min(h, half);
    };
    const float bodyBack = pickup ? rearFoot : back;

    // Upper body: from the tops of the wheel openings to the top line.
    std::vector<LoftRing> upper;
    for (float z :
         stations({front, front - 0.2f, fa.z + R + 0.15f, fa.z + R, fa.z, fa.z - R, fa.z - R - 0.15f, screenFoot,
                   rearFoot, ra.z + R + 0.15f, ra.z + R, ra.z, ra.z - R, ra.z - R - 0.15f, back + 0.15f, back},
                  front, bodyBack)) {
        const float h = halfAt(z);
        upper.push_back({z, s.archTop, topAt(z), h, h - 0.02f, 0.0f, style.shoulder});
    }
    m.paint.loft(upper);

    // Lower body round the wheel openings: the nose, the doors' sills and the tail.
    auto lower = [&](float from, float to, bool rounded) {
        if (from - to < 0.05f) return;
        std::vector<LoftRing> rings;
        for (float z : {from, to}) {
            const bool end = z >= front - 0.01f || z <= back + 0.01f;
            const float h = rounded ? halfAt(z) : half;
            rings.push_back({z, end ? s.bottom + 0.1f : s.bottom, s.archTop + 0.01f, h - 0.05f, h, 0.05f, 0.0f});
        }
        m.paint.loft(rings);
    };
    lower(front, fa.z + R, true);
    lower(fa.z - R, ra.z + R, false);
    lower(ra.z - R, back, true);
    for (const AxleLook& a : {fa, ra})
        for (float side : {-1.0f, 1.0f}) {
            m.paint.archPanel(side * half, 0.05f, a.centre, a.z, R, s.archTop + 0.01f, 8, false);
            m.trim.archPanel(side * half, 0.05f, a.centre, a.z, R, s.archTop + 0.01f, 8, true);
        }
    // The dark floor pan and wheel wells behind the openings.
    const float inner = std::min(fa.halfTrack, ra.halfTrack) - s.tyreWidth / 2 - 0.03f;
    m.trim.box({0, (s.bottom - 0.02f + s.archTop) / 2, (fa.z + R + ra.z - R) / 2},
               {2 * std::max(inner, 0.2f), s.archTop - s.bottom + 0.02f, fa.z - ra.z + 2 * R});

    // Glass, roof and pillars.
    const float glassHalf = halfAt((screenFoot + rearFoot) / 2) - style.shoulder * 0.6f - 0.02f;
    const float roofHalf = glassHalf * style.tumblehome;
    auto glassRing = [&](float z, bool foot) {
        const float base = topAt(z) - 0.01f;
        return LoftRing{z, base, foot ? base + 0.01f : roofY, glassHalf, foot ? glassHalf : roofHalf, 0.0f, 0.0f};
    };
    m.glass.loft({glassRing(screenFoot, true), glassRing(roofFront, false), glassRing(roofBack, false),
                  glassRing(rearFoot, true)});
    m.paint.loft({{roofFront + 0.04f, roofY, s.height, roofHalf + 0.02f, roofHalf + 0.02f, 0.0f, 0.03f},
                  {roofBack - 0.03f, roofY, s.height, roofHalf + 0.02f, roofHalf + 0.02f, 0.0f, 0.03f}});
    const float pillarZ = pickup ? roofBack + 0.05f : (roofFront + roofBack) / 2 - 0.1f;
    for (float z : {pillarZ}) {
        LoftRing a = glassRing(z + 0.07f, false), b = glassRing(z - 0.07f, false);
        for (LoftRing* r : {&a, &b}) r->halfBottom += 0.012f, r->halfTop += 0.012f, r->top += 0.005f;
        m.paint.loft({a, b});
    }
    // Door mirrors at the windscreen's foot.
    for (float side : {-1.0f, 1.0f})
        m.paint.box({side * (glassHalf + 0.1f), topAt(screenFoot) + 0.12f, screenFoot - 0.12f}, {0.14f, 0.09f, 0.12f},
                    {0.0f, side * 12.0f, 0.0f});

    // Bumpers wrap the ends below the lamps; a grille sits between the headlights.
    const float bumperTop = std::min(s.archTop, s.bottom + 0.3f);
    const float noseHalf = halfAt(front - 0.14f), tailHalf = halfAt(back + 0.14f);
    m.trim.loft({{front + 0.02f, s.bottom + 0.06f, bumperTop, noseHalf - 0.12f, noseHalf - 0.12f, 0.04f, 0.04f},
                 {front - 0.14f, s.bottom + 0.02f, bumperTop, noseHalf + 0.01f, noseHalf + 0.01f, 0.04f, 0.04f}});
    m.trim.loft({{back + 0.14f, s.bottom + 0.04f, bumperTop, tailHalf + 0.01f, tailHalf + 0.01f, 0.04f, 0.04f},
                 {back - 0.02f, s.bottom + 0.08f, bumperTop, tailHalf - 0.12f, tailHalf - 0.12f, 0.04f, 0.04f}});
    const float faceTop = topAt(front), faceLow = s.archTop - 0.02f;
    const float lampY = std::max(faceLow + 0.08f, (faceLow + faceTop) / 2 + 0.02f);
    m.headlightAt = {noseHalf - 0.3f, lampY, front + 0.005f};
    const float rearTop = pickup ? s.tail : topAt(back);
    m.tailLampAt = {tailHalf - 0.4f, std::max(s.archTop + 0.06f, rearTop - 0.13f), back - 0.005f};
    m.trim.box({0, (bumperTop + lampY) / 2, front},
               {2 * (noseHalf - 0.52f), std::max(lampY - bumperTop, 0.06f), 0.03f});
    // Side skirts between the wheels.
    for (float side : {-1.0f, 1.0f})
        m.trim.box({side * (half + 0.005f), s.bottom + 0.05f, (fa.z + ra.z) / 2}, {0.02f, 0.08f, fa.z - ra.z - 2 * R});

    // What makes each kind itself.
    if (kind == "hatchback") {
        m.extraName = "RoofSpoiler";
        m.extraColour = body;
        m.extra.box({0, s.height - 0.02f, roofBack + 0.06f}, {2 * roofHalf, 0.05f, 0.22f}, {-8.0f, 0.0f, 0.0f});
    } else if (kind == "saloon") {
        m.extraName = "ChromeTrim";
        m.extraColour = kHub;
        for (float side : {-1.0f, 1.0f})
            m.extra.box(
                {side * (glassHalf + 0.02f), topAt((roofFront + roofBack) / 2) + 0.012f, (screenFoot + rearFoot) / 2},
                {0.02f, 0.025f, screenFoot - rearFoot - 0.2f});
        m.extra.box({0, (bumperTop + lampY) / 2, front + 0.02f}, {2 * (half - 0.5f), 0.03f, 0.02f});
    } else if (kind == "sports") {
        m.extraName = "Wing";
        m.extraColour = trim;
        const float wingY = beltR + 0.22f;
        for (float side : {-1.0f, 1.0f}) {
            m.extra.box({side * (half - 0.3f), beltR + 0.1f, back + 0.28f}, {0.05f, 0.22f, 0.12f});
            m.trim.box({side * (half + 0.004f), (s.archTop + s.nose) / 2 - 0.02f, ra.z + R + 0.35f},
                       {0.02f, 0.14f, 0.5f});
        }
        m.extra.box({0, wingY, back + 0.26f}, {2 * half - 0.1f, 0.04f, 0.3f}, {6.0f, 0.0f, 0.0f});
        for (float side : {-1.0f, 1.0f})
            m.extra.box({side * (half - 0.05f), wingY + 0.04f, back + 0.26f}, {0.03f, 0.14f, 0.34f});
        m.trim.box({0, s.bottom + 0.04f, front - 0.05f}, {2 * half - 0.1f, 0.03f, 0.2f});
    } else if (kind == "muscle") {
        m.extraName = "Stripes";
        m.extraColour = {0.95f, 0.95f, 0.92f};
        const float bonnetFront = front - 0.2f;
        const float rise = beltF - s.nose, run = bonnetFront - screenFoot;
        const float tilt = -glm::degrees(std::atan2(rise, run));
        for (float x : {-0.15f, 0.15f}) {
            m.extra.box({x, (s.nose + beltF) / 2 + 0.006f, (bonnetFront + screenFoot) / 2}, {0.14f, 0.01f, run},
                        {tilt, 0.0f, 0.0f});
            m.extra.box({x, s.height + 0.004f, (roofFront + roofBack) / 2},
                        {0.14f, 0.01f, roofFront - roofBack - 0.08f});
            m.extra.box({x, s.tail + 0.006f, (rearFoot + back + 0.15f) / 2}, {0.14f, 0.01f, rearFoot - back - 0.2f});
        }
        m.trim.box({0, (s.nose + beltF) / 2 + 0.06f, screenFoot + run * 0.45f}, {0.5f, 0.12f, 0.7f},
                   {tilt, 0.0f, 0.0f});
        m.paint.box({0, s.tail + 0.03f, back + 0.12f}, {2 * half - 0.2f, 0.06f, 0.2f});
    } else if (kind == "suv") {
        m.extraName = "RoofRails";
        m.extraColour = trim;
        for (float side : {-1.0f, 1.0f}) {
            m.extra.box({side * (roofHalf - 0.06f), s.height + 0.05f, (roofFront + roofBack) / 2},
                        {0.05f, 0.05f, roofFront - roofBack - 0.1f});
            for (float z : {roofFront - 0.1f, roofBack + 0.1f})
                m.extra.box({side * (roofHalf - 0.06f), s.height + 0.02f, z}, {0.06f, 0.05f, 0.08f});
            // Dark cladding round the lower body.
            m.trim.box({side * (half + 0.006f), s.bottom + 0.1f, (fa.z + ra.z) / 2},
                       {0.02f, 0.18f, fa.z - ra.z - 2 * R});
        }
        m.chrome.box({0, s.bottom - 0.02f, front - 0.2f}, {2 * half * 0.6f, 0.05f, 0.35f});
    } else if (kind == "pickup") {
        m.extraName = "LoadBed";
        m.extraColour = trim;
        // An open bed behind the cab: floor, sides and a tailgate.
        const float bedLen = rearFoot - back;
        const float floorY = s.archTop + 0.03f;
        m.extra.box({0, floorY, (rearFoot + back) / 2}, {2 * half - 0.16f, 0.04f, bedLen});
        for (float side : {-1.0f, 1.0f}) {
            m.paint.box({side * (half - 0.04f), (s.archTop + s.tail) / 2, (rearFoot + back) / 2},
                        {0.08f, s.tail - s.archTop, bedLen});
        }
        m.paint.box({0, (s.archTop + s.tail) / 2, back + 0.04f}, {2 * half, s.tail - s.archTop, 0.08f});
        m.trim.box({0, s.height + 0.04f, rearFoot + 0.12f}, {2 * roofHalf, 0.06f, 0.06f});
        for (float side : {-1.0f, 1.0f})
            m.trim.box({side * (roofHalf - 0.02f), (s.tail + s.height) / 2 + 0.02f, rearFoot + 0.12f},
                       {0.06f, s.height - s.tail + 0.04f, 0.06f});
    }
    return m;
}

/// One wheel: a pivot that steers, a hub that spins, a tyre and a rim.
GameObject& wheel(Painter& p, const WheelSettings& w, float out, const glm::vec3& colour, int index,
                  GameObject*& spinOut, float tyreWidth) {
    static const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    const char* name = index >= 0 && index < 4 ? names[index] : "Wheel";
    const float r = finiteOr(w.radius, 0.32f, 0.1f, 1.0f);
    GameObject& pivot = p.scene->create(name, p.root);
    pivot.transform().setLocalPosition({w.position.x + out, w.position.y - w.suspensionRestLength, w.position.z});
    GameObject& spin = p.scene->create("Spin", &pivot);
    p.part(&spin, "Tyre", meshes::cylinder(24), {0, 0, 0}, {2 * r, tyreWidth, 2 * r}, kTyre, {0, 0, 90});
    // The rim on both faces: a bright lip, five spokes and a hub over the dark tyre,
    // so a rolling wheel is seen to turn. Each is flat on the face, so no thin
    // side stands edge-on to the camera: such slivers cost a software GL a block
    // of pixels each for next to nothing shown.
    char key[96];
    std::snprintf(key, sizeof key, "rim:%.3f:%.3f", r, tyreWidth);
    BodyMeshBuilder rim;
    const float face = tyreWidth + 0.012f;
    for (float side : {-1.0f, 1.0f}) {
        const glm::vec3 out{side, 0.0f, 0.0f};
        rim.annulus(side * face / 2, r * 0.58f, r * 0.7f, 16);
        for (int i = 0; i < 5; ++i) {
            const float a = glm::radians(72.0f * static_cast<float>(i));
            const glm::vec3 ray{0.0f, std::sin(a), std::cos(a)}, across{0.0f, std::cos(a), -std::sin(a)};
            rim.panel(out * (face / 2) + ray * (r * 0.33f), ray * (r * 0.3f), across * (r * 0.09f), out);
        }
        rim.flatDisc(out * (face / 2 + 0.005f), out, r * 0.2f, 10);
    }
    // Small on screen the lip, spokes and hub are one bright blur over the tyre:
    // a plain disc of about their area stands in for them.
    BodyMeshBuilder blur;
    for (float side : {-1.0f, 1.0f}) blur.flatDisc({side * face / 2, 0.0f, 0.0f}, {side, 0.0f, 0.0f}, r * 0.6f, 8);
    const BodyPart hub = finishBodyPart(key, rim, blur, 0.12f);
    p.part(&spin, "Rim", hub.mesh, hub.centre, hub.size, colour).setCastShadows(false);
    spinOut = &spin;
    return pivot;
}

GameObject& lamp(Painter& p, const char* name, glm::vec3 position, glm::vec3 size, glm::vec3 colour,
                 glm::vec3 emission) {
    MeshRenderer& drawn = p.part(nullptr, name, meshes::box(), position, size, colour, glm::vec3(0.0f), emission);
    drawn.setCastShadows(false);  // inside the body's own shadow
    return drawn.gameObject();
}

/// An indicator: amber lenses front and rear on one side, and a glowing copy shown while lit.
GameObject& indicator(Painter& p, const char* name, float side, const Shape& s, const BodyMeshes& body,
                      const char* parameter) {
    GameObject& object = p.scene->create(name, p.root);
    // Beside the headlight in front and outboard of the tail lamps behind.
    const float xRear = body.tailLampAt.x + 0.28f, xFront = body.headlightAt.x + 0.22f;
    object.transform().setLocalPosition({side * xRear, 0, 0});
    const float dx = side * (xFront - xRear);
    const float y = body.headlightAt.y, yRear = body.tailLampAt.y;
    const float zFront = body.headlightAt.z + 0.004f, zRear = body.tailLampAt.z - 0.004f;
    const glm::vec3 size{0.1f, 0.09f, 0.04f};
    p.part(&object, "Lens", meshes::box(), {dx, y, zFront}, size, kAmberDark).setCastShadows(false);
    p.part(&object, "Lens", meshes::box(), {0, yRear, zRear}, size, kAmberDark).setCastShadows(false);
    GameObject& glow = p.scene->create("Glow", &object);
    p.part(&glow, "LensLit", meshes::box(), {dx, y, zFront + 0.007f}, size * 1.05f, kAmberGlow, {}, kAmberGlow)
        .setCastShadows(false);
    p.part(&glow, "LensLit", meshes::box(), {0, yRear, zRear - 0.007f}, size * 1.05f, kAmberGlow, {}, kAmberGlow)
        .setCastShadows(false);
    glow.setActive(false);
    object.addComponent<Animator>();
    auto& blink = object.addComponent<BlinkingLamp>();
    blink.parameter = parameter;
    blink.glow = &glow;
    return object;
}

/// A key naming everything a body mesh is made from, so equal cars share their meshes.
std::string bodyKey(const std::string& kind, const Shape& s, const char* part) {
    char key[256];
    std::snprintf(key, sizeof key, "%s:%s:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f",
                  part, kind.c_str(), s.length, s.bodyHalf, s.height, s.nose, s.tail, s.cabinLength, s.cabinOffset,
                  s.bed, s.bottom, s.frontAxle.z, s.frontAxle.centre, s.rearAxle.z, s.rearAxle.centre, s.archRadius,
                  s.archTop);
    return std::string(key) + ":" + std::to_string(s.frontAxle.halfTrack) + ":" + std::to_string(s.rearAxle.halfTrack);
}

}  // namespace

CarLookParts buildCarLook(GameObject& car, const CarModel& model, IndicatorParameters indicators) {
    CarLookParts parts;
    Scene* scene = car.scene();
    if (!scene) return parts;  // a detached object has nowhere to put children
    CarController* controller = car.getComponent<CarController>();
    std::vector<WheelSettings> wheelSettings = controller ? controller->settings().wheels : model.settings.wheels;
    const CarLook& look = model.look;
    const float mass = controller ? controller->settings().mass : model.settings.mass;

    GameObject& root = scene->create("Look", &car);
    parts.root = &root;
    Painter p{scene, &root, look.bodyColour, look.trimColour};
    const Shape s = shapeOf(look, wheelSettings, mass);
    const BodyMeshes body = bodyMeshes(model.kind, s, look.bodyColour, look.trimColour);
    // Tinted glass: the file's glass colour, darkened to read as glass in any light.
    const glm::vec3 glass = glm::mix(kGlass * 0.6f, look.glassColour, 0.12f);
    const struct {
        const char* name;
        const BodyMeshBuilder& mesh;
        glm::vec3 colour;
    } pieces[] = {
        {"Body", body.paint, look.bodyColour},
        {"Glasshouse", body.glass, glass},
        {"Trim", body.trim, look.trimColour},
        {"Chrome", body.chrome, kHub},
        {body.extraName ? body.extraName : "Extra", body.extra, body.extraColour},
    };
    for (const auto& piece : pieces) {
        const BodyPart part = finishBodyPart(bodyKey(model.kind, s, piece.name), piece.mesh);
        if (part.mesh)
            p.part(nullptr, piece.name, part.mesh, part.centre, part.size, piece.colour)
                .setCastShadows(&piece.mesh == &body.paint || &piece.mesh == &body.glass);
    }
    if (model.kind == "suv")
        p.part(nullptr, "SpareWheel", meshes::cylinder(16), {0, (s.archTop + s.tail) / 2, -s.length / 2 - 0.1f},
               {0.62f, 0.18f, 0.62f}, kTyre, {90.0f, 0.0f, 0.0f});

    // A shade on the ground under the car, so it never seems to float: a thin disc
    // a little larger than the car's footprint across, seen round its edges.
    GameObject& shadeRoot = scene->create("ShadowBlob", &root);
    shadeRoot.transform().setLocalPosition({0, kShadeLift, 0});
    Material shade;
    shade.colour = glm::vec4(0.0f, 0.0f, 0.0f, kShadeAlpha);
    shade.shading = Shading::Unlit;  // dark whatever the light: no light to work out
    // Flat: a disc's rim edge-on would cost a software GL a block of pixels per sliver.
    static const BodyPart shadeDisc = [] {
        BodyMeshBuilder disc;
        disc.flatDisc(glm::vec3(0.0f), {0, 1, 0}, 0.5f, 16);
        return finishBodyPart("shade-disc", disc);
    }();
    addMeshObject(*scene, &shadeRoot, "Shade", shadeDisc.mesh, {0, 0.001f, 0}, glm::vec3(0.0f),
                  {2.0f * s.bodyHalf * 1.2f, 1.0f, s.length * 0.9f}, shade)
        .setCastShadows(false);

    // Lamps: headlights, tail lamps and brake lamps in pairs, the indicators on their own objects.
    const glm::vec3 headlight = glm::mix(kHeadlight, look.lampColour, 0.15f);
    for (float side : {-1.0f, 1.0f}) {
        const glm::vec3 h = body.headlightAt, t = body.tailLampAt;
        parts.headlights.push_back(&lamp(p, side < 0 ? "HeadlightLeft" : "HeadlightRight", {side * h.x, h.y, h.z},
                                         {0.3f, 0.11f, 0.04f}, headlight, headlight * 0.9f));
        lamp(p, side < 0 ? "TailLampLeft" : "TailLampRight", {side * (t.x + 0.14f), t.y, t.z}, {0.14f, 0.11f, 0.04f},
             kBrakeDark, kBrakeDark * 0.6f);
        parts.brakeLamps.push_back(&lamp(p, side < 0 ? "BrakeLampLeft" : "BrakeLampRight",
                                         {side * (t.x - 0.06f), t.y, t.z}, {0.26f, 0.11f, 0.04f}, kBrakeDark,
                                         glm::vec3(0.0f)));
    }
    parts.leftIndicator = &indicator(p, "IndicatorLeftLamp", -1.0f, s, body, indicators.left);
    parts.rightIndicator = &indicator(p, "IndicatorRightLamp", 1.0f, s, body, indicators.right);

    // Without a controller the wheels go to the look's corners.
    if (wheelSettings.empty()) {
        for (float z : {1.0f, -1.0f})
            for (float x : {-1.0f, 1.0f}) {
                WheelSettings w;
                w.position = {x * (s.width / 2 - 0.15f), 0.45f, z * (s.length / 2 - 0.8f)};
                wheelSettings.push_back(w);
            }
    }
    auto& updater =
        car.getComponent<CarLookUpdater>() ? *car.getComponent<CarLookUpdater>() : car.addComponent<CarLookUpdater>();
    const glm::vec3 rim = glm::mix(kHub, look.wheelColour, 0.35f);
    for (std::size_t i = 0; i < wheelSettings.size(); ++i) {
        GameObject* spin = nullptr;
        // Each drawn wheel turns where its physics wheel does; the body is cut round it.
        const WheelSettings& ws = wheelSettings[i];
        const float out = 0.0f;
        GameObject& pivot = wheel(p, ws, out, rim, static_cast<int>(i), spin, s.tyreWidth);
        updater.wheelOut.push_back(out);
        parts.wheels.push_back(&pivot);
        updater.wheels.push_back(&pivot);
        updater.tyres.push_back(spin);
    }
    for (GameObject* b : parts.brakeLamps) updater.brakeLamps.push_back(b->getComponent<MeshRenderer>());
    updater.shadowBlob = &shadeRoot;
    updater.brakeGlow = kBrakeGlow;

    GameObject& engine = scene->create("EngineSound", &car);
    auto& source = engine.addComponent<AudioSource>("engine");
    source.setLoop(true);
    source.setVolume(0.6f);
    engine.addComponent<EngineSound>();
    return parts;
}

// ---- CarLookUpdater -----------------------------------------------------

void CarLookUpdater::reflect(Reflect<CarLookUpdater, ClassInfo>& r) {
    // wheelOut and brakeGlow are not registered here; LateUpdate() takes a missing wheelOut entry
    // as no shift.
    r.field("wheels", &CarLookUpdater::wheels).field("tyres", &CarLookUpdater::tyres);
    r.field("brakeLamps", &CarLookUpdater::brakeLamps);
}

void CarLookUpdater::LateUpdate() {
    const CarController* car = getComponent<CarController>();
    if (!car) return;
    const std::vector<Wheel>& physical = car->wheels();
    const std::size_t n = std::min({physical.size(), wheels.size(), tyres.size()});
    for (std::size_t i = 0; i < n; ++i) {
        const Wheel& w = physical[i];
        GameObject* pivot = wheels[static_cast<std::int64_t>(i)].get();
        GameObject* spin = tyres[static_cast<std::int64_t>(i)].get();
        if (!pivot || !spin) continue;
        const WheelSettings& ws = w.settings();
        float length = w.suspensionLength();
        if (!std::isfinite(length)) length = ws.suspensionRestLength;
        const float out = i < wheelOut.size() ? wheelOut[i] : 0.0f;
        pivot->transform().setLocalPosition({ws.position.x + out, ws.position.y - length, ws.position.z});
        const float steer = std::isfinite(w.steer()) ? w.steer() : 0.0f;
        pivot->transform().setLocalRotation(glm::angleAxis(glm::radians(steer), glm::vec3(0, 1, 0)));
        // Rolling forward turns the top of the wheel toward +Z: a positive turn about +X.
        const float angle = std::isfinite(w.spinAngle()) ? w.spinAngle() : 0.0f;
        spin->transform().setLocalRotation(glm::angleAxis(angle, glm::vec3(1, 0, 0)));
    }
    // The shade lies on the ground the wheels touch, as dark as how many do: none in the air.
    if (GameObject* shade = shadowBlob.get()) {
        const glm::mat4 toCar = glm::inverse(transform().worldMatrix());
        float ground = 0.0f;
        int touching = 0;
        for (const Wheel& w : physical)
            if (w.grounded()) {
                const glm::vec3 p = glm::vec3(toCar * glm::vec4(w.contactPoint(), 1.0f));
                if (std::isfinite(p.y)) ground += p.y, ++touching;
            }
        if (touching > 0) {
            shade->transform().setLocalPosition({0.0f, ground / static_cast<float>(touching) + kShadeLift, 0.0f});
            const float alpha = kShadeAlpha * static_cast<float>(touching) / static_cast<float>(physical.size());
            for (GameObject* disc : shade->children())
                if (MeshRenderer* drawn = disc->getComponent<MeshRenderer>()) drawn->material().colour.w = alpha;
        }
        if (shade->activeSelf() != (touching > 0)) shade->setActive(touching > 0);
    }
    const bool lit = car->brakeLampsOn();
    for (std::size_t i = 0; i < brakeLamps.size(); ++i)
        if (MeshRenderer* lamp = brakeLamps[static_cast<std::int64_t>(i)].get()) {
            lamp->material().emission = lit ? brakeGlow : glm::vec3(0.0f);
            lamp->material().colour = lit ? glm::vec4(brakeGlow, 1.0f) : glm::vec4(kBrakeDark, 1.0f);
        }
}

// ---- EngineSound --------------------------------------------------------

float EngineSound::pitchFor(float rpm, float idleRpm, float maxRpm, float idlePitch, float topPitch) {
    const float span = maxRpm - idleRpm;
    float t = 0.0f;
    // A span of 1 rpm or less, or a non-finite value, leaves t at 0 and so the idle pitch; this
    // also keeps the division away from zero.
    if (std::isfinite(rpm) && std::isfinite(span) && span > 1.0f) t = std::clamp((rpm - idleRpm) / span, 0.0f, 1.0f);
    const float pitch = idlePitch + (topPitch - idlePitch) * t;
    // The limits hold whatever pitches were set, and a non-finite result falls back to normal
    // pitch.
    return std::isfinite(pitch) ? std::clamp(pitch, 0.5f, 3.0f) : 1.0f;
}

void EngineSound::Awake() {
    AudioSource* source = getComponent<AudioSource>();
    source_ = source;
}

void EngineSound::LateUpdate() {
    AudioSource* source = source_.get();
    if (!source) return;
    const CarController* car = nullptr;
    // Starts at its own object and climbs to the nearest controller. Searching on each update
    // means the sound still finds its car after being moved to another parent.
    for (GameObject* o = &gameObject(); o && !car; o = o->parent()) car = o->getComponent<CarController>();
    // Without a controller the sound stops just as it does for a stopped engine, so a loop can't
    // go on after its car is gone.
    if (!car || !car->engineRunning()) {
        if (source->isPlaying()) source->stop();
        return;
    }
    const EngineSettings& e = car->settings().engine;
    // Set before play(), so a starting engine is heard at the right pitch from the first moment.
    source->setPitch(pitchFor(car->engineRpm(), e.minRpm, e.maxRpm, idlePitch, topPitch));
    if (!source->isPlaying()) source->play();
}

}  // namespace blinker
