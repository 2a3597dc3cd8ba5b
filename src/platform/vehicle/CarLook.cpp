#include "platform/vehicle/CarLook.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/animation/Animator.h"
#include "platform/animation/BlinkingLamp.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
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

float finiteOr(float value, float fallback, float low, float high) {
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

/// The builder's state: where parts go and in what colours.
struct Painter {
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
    MeshRenderer& box(const char* name, glm::vec3 position, glm::vec3 size, glm::vec3 colour) {
        return part(nullptr, name, meshes::box(), position, size, colour);
    }
    /// A wedge whose tall edge faces the car's back (windscreens, a sloping nose) or its front.
    MeshRenderer& slope(const char* name, glm::vec3 position, glm::vec3 size, glm::vec3 colour, bool tallAtBack) {
        return part(nullptr, name, meshes::wedge(), position, size, colour, {0.0f, tallAtBack ? 180.0f : 0.0f, 0.0f});
    }
};

/// Sizes of the silhouette, made safe to build with whatever the file held.
struct Shape {
    float length, width, height, nose, tail, cabinLength, cabinOffset, bed, bottom;
    float front() const { return length / 2; }
    float cabinFront() const { return cabinOffset + cabinLength / 2; }
    float cabinBack() const { return cabinOffset - cabinLength / 2; }
};

Shape shapeOf(const CarLook& look, float wheelRadius) {
    Shape s{};
    s.length = finiteOr(look.length, 4.2f, 2.5f, 8.0f);
    s.width = finiteOr(look.width, 1.8f, 1.2f, 3.0f);
    s.height = finiteOr(look.height, 1.45f, 0.9f, 3.0f);
    s.bottom = std::clamp(wheelRadius * 0.85f, 0.15f, 0.5f);
    s.nose = finiteOr(look.noseHeight, 0.8f, s.bottom + 0.2f, s.height - 0.25f);
    s.tail = finiteOr(look.tailHeight, 0.9f, s.bottom + 0.2f, s.height - 0.25f);
    s.cabinLength = finiteOr(look.cabinLength, 2.2f, 0.8f, s.length * 0.8f);
    s.cabinOffset =
        finiteOr(look.cabinOffset, -0.2f, -s.length / 2 + s.cabinLength / 2, s.length / 2 - s.cabinLength / 2);
    s.bed = finiteOr(look.bedLength, 0.0f, 0.0f, s.length * 0.5f);
    return s;
}

/// The glasshouse: a glass block with sloped screens front and back and a roof in body colour.
void cabin(Painter& p, const Shape& s, float belt, float frontSlope, float backSlope, float narrow = 0.86f) {
    const float w = s.width * narrow;
    const float top = s.height;
    const float glassH = top - 0.06f - belt;
    const float core = std::max(0.3f, s.cabinLength - frontSlope - backSlope);
    const float coreCentre = s.cabinBack() + backSlope + core / 2;
    p.box("Cabin", {0, belt + glassH / 2, coreCentre}, {w, glassH, core}, kGlass);
    if (frontSlope > 0.01f)
        p.slope("Windscreen", {0, belt + glassH / 2, coreCentre + core / 2 + frontSlope / 2}, {w, glassH, frontSlope},
                kGlass, true);
    if (backSlope > 0.01f)
        p.slope("RearScreen", {0, belt + glassH / 2, coreCentre - core / 2 - backSlope / 2}, {w, glassH, backSlope},
                kGlass, false);
    p.box("Roof", {0, top - 0.03f, coreCentre}, {w + 0.02f, 0.06f, core + 0.04f}, p.body);
}

void bodyOf(Painter& p, const std::string& kind, const Shape& s) {
    const float L = s.length, W = s.width;
    const float slabH = s.nose - s.bottom;
    const bool pickup = kind == "pickup";
    const float deck = pickup ? s.nose - 0.35f : s.nose;  // a pickup's bed floor sits below the bonnet
    p.box("Body", {0, s.bottom + (deck - s.bottom) / 2, 0}, {W, deck - s.bottom, L * 0.97f}, p.body);
    // Bumpers in the trim colour, a little wider and longer than the body.
    p.box("FrontBumper", {0, s.bottom + 0.1f, L / 2 - 0.04f}, {W + 0.04f, 0.2f, 0.16f}, p.trim);
    p.box("RearBumper", {0, s.bottom + 0.1f, -L / 2 + 0.04f}, {W + 0.04f, 0.2f, 0.16f}, p.trim);
    p.box("Grille", {0, s.bottom + (slabH)*0.55f, L / 2 - 0.005f}, {W * 0.45f, slabH * 0.35f, 0.04f}, p.trim);

    if (pickup) {
        // Bonnet and cab up to the nose, then an open bed behind: floor, sides and a tailgate.
        const float cabBack = s.cabinBack();
        const float frontLen = L / 2 - cabBack;
        p.box("Bonnet", {0, deck + (s.nose - deck) / 2, cabBack + frontLen / 2 - 0.02f},
              {W, s.nose - deck, frontLen * 0.97f}, p.body);
        cabin(p, s, s.nose, 0.35f, 0.0f, 0.9f);
        const float bedBack = -L / 2 + 0.05f;
        const float bedLen = cabBack - bedBack;
        const float wallH = s.tail + 0.3f - deck;
        for (float side : {-1.0f, 1.0f})
            p.box("BedSide", {side * (W / 2 - 0.05f), deck + wallH / 2, bedBack + bedLen / 2}, {0.1f, wallH, bedLen},
                  p.body);
        p.box("Tailgate", {0, deck + wallH / 2, bedBack + 0.05f}, {W, wallH, 0.1f}, p.body);
        p.box("BedFloor", {0, deck + 0.01f, bedBack + bedLen / 2}, {W - 0.2f, 0.02f, bedLen}, p.trim);
        p.box("RollBar", {0, s.height + 0.02f, cabBack - 0.15f}, {W * 0.86f, 0.06f, 0.06f}, p.trim);
        return;
    }

    // Behind the bonnet the body rises to the boot line; the glasshouse sits on it.
    const float belt = std::max(s.nose, s.tail);
    const float deckFront = s.cabinFront();
    const float deckLen = deckFront + L / 2 - 0.06f;
    if (belt > s.nose + 0.01f)
        p.box("Shoulder", {0, s.nose + (belt - s.nose) / 2, deckFront - deckLen / 2}, {W, belt - s.nose, deckLen},
              p.body);

    if (kind == "hatchback") {
        cabin(p, s, belt, 0.6f, 0.25f);
        p.box("RoofSpoiler", {0, s.height - 0.02f, s.cabinBack() + 0.12f}, {W * 0.8f, 0.05f, 0.25f}, p.body);
    } else if (kind == "saloon") {
        cabin(p, s, belt, 0.65f, 0.5f);
        for (float side : {-1.0f, 1.0f})
            p.box("SideTrim", {side * (W / 2 + 0.005f), s.bottom + slabH * 0.6f, 0}, {0.02f, 0.05f, L * 0.8f}, p.trim);
    } else if (kind == "sports") {
        cabin(p, s, belt, 0.75f, 0.55f, 0.8f);
        // A low nose sloping into the bonnet, a wing on posts and dark side intakes.
        const float noseLen = L / 2 - deckFront - 0.1f;
        p.slope("Nose", {0, s.nose + 0.06f, deckFront + noseLen / 2}, {W * 0.96f, 0.12f, noseLen}, p.body, true);
        for (float side : {-0.6f, 0.6f})
            p.box("WingPost", {side * W / 2 * 0.8f, belt + 0.08f, -L / 2 + 0.3f}, {0.06f, 0.16f, 0.1f}, p.trim);
        p.box("Wing", {0, belt + 0.18f, -L / 2 + 0.28f}, {W * 0.92f, 0.04f, 0.3f}, p.trim);
        for (float side : {-1.0f, 1.0f})
            p.box("Intake", {side * (W / 2 + 0.005f), s.bottom + slabH * 0.5f, -0.45f}, {0.02f, slabH * 0.45f, 0.6f},
                  p.trim);
    } else if (kind == "muscle") {
        cabin(p, s, belt, 0.6f, 0.6f);
        // A bonnet scoop and twin stripes nose to tail.
        p.box("Scoop", {0, s.nose + 0.06f, deckFront + 0.7f}, {0.5f, 0.12f, 0.7f}, p.trim);
        const glm::vec3 stripe{0.95f, 0.95f, 0.92f};
        for (float side : {-0.14f, 0.14f}) {
            const float bonnetLen = L / 2 - deckFront;
            p.box("Stripe", {side, s.nose + 0.005f, deckFront + bonnetLen / 2}, {0.12f, 0.01f, bonnetLen - 0.05f},
                  stripe);
            p.box("Stripe", {side, s.height + 0.005f, s.cabinOffset}, {0.12f, 0.01f, s.cabinLength - 1.2f}, stripe);
        }
        p.box("Ducktail", {0, belt + 0.04f, -L / 2 + 0.12f}, {W * 0.9f, 0.08f, 0.2f}, p.body);
    } else if (kind == "suv") {
        cabin(p, s, belt, 0.35f, 0.12f, 0.9f);
        // Roof rails, dark cladding round the wheel arches, a skid plate and a spare wheel.
        for (float side : {-1.0f, 1.0f}) {
            p.box("RoofRail", {side * W * 0.4f, s.height + 0.04f, s.cabinOffset}, {0.05f, 0.05f, s.cabinLength * 0.8f},
                  p.trim);
            p.box("Cladding", {side * (W / 2 + 0.01f), s.bottom + 0.08f, 0}, {0.03f, 0.16f, L * 0.9f}, p.trim);
        }
        p.box("SkidPlate", {0, s.bottom - 0.02f, L / 2 - 0.25f}, {W * 0.6f, 0.05f, 0.4f}, kHub);
        p.part(nullptr, "SpareWheel", meshes::cylinder(16), {0, s.tail - 0.1f, -L / 2 - 0.1f}, {0.62f, 0.18f, 0.62f},
               {0.1f, 0.1f, 0.1f}, {90.0f, 0.0f, 0.0f});
    } else {
        cabin(p, s, belt, 0.55f, 0.45f);
    }
}

/// One wheel: a pivot that steers, a hub that spins, a tyre and a rim.
GameObject& wheel(Painter& p, const WheelSettings& w, float out, const glm::vec3& colour, int index,
                  GameObject*& spinOut) {
    static const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    const char* name = index >= 0 && index < 4 ? names[index] : "Wheel";
    const float r = finiteOr(w.radius, 0.32f, 0.1f, 1.0f);
    GameObject& pivot = p.scene->create(name, p.root);
    pivot.transform().setLocalPosition({w.position.x + out, w.position.y - w.suspensionRestLength, w.position.z});
    GameObject& spin = p.scene->create("Spin", &pivot);
    p.part(&spin, "Tyre", meshes::cylinder(18), {0, 0, 0}, {2 * r, 0.24f, 2 * r}, colour, {0, 0, 90});
    const float rimOut = w.position.x < 0 ? -0.005f : 0.005f;
    p.part(&spin, "Rim", meshes::cylinder(12), {rimOut, 0, 0}, {1.2f * r, 0.25f, 1.2f * r}, kHub, {0, 0, 90});
    // A dark spoke across the rim, so a rolling wheel is seen to turn.
    p.part(&spin, "Spoke", meshes::box(), {rimOut * 2, 0, 0}, {0.255f, 1.15f * r, 0.1f}, colour);
    spinOut = &spin;
    return pivot;
}

GameObject& lamp(Painter& p, const char* name, glm::vec3 position, glm::vec3 size, glm::vec3 colour,
                 glm::vec3 emission) {
    return p.part(nullptr, name, meshes::box(), position, size, colour, glm::vec3(0.0f), emission).gameObject();
}

/// An indicator: amber lenses front and rear on one side, and a glowing copy shown while lit.
GameObject& indicator(Painter& p, const char* name, float side, const Shape& s, const char* parameter) {
    GameObject& object = p.scene->create(name, p.root);
    object.transform().setLocalPosition({side * (s.width / 2 - 0.12f), 0, 0});
    const float y = std::max(s.bottom + 0.15f, s.nose - 0.16f);
    const float yRear = std::max(s.bottom + 0.15f, (s.tail) - 0.16f - (s.bed > 0 ? 0.05f : 0.0f));
    const glm::vec3 size{0.18f, 0.08f, 0.04f};
    p.part(&object, "Lens", meshes::box(), {0, y, s.length / 2 + 0.005f}, size, kAmberDark);
    p.part(&object, "Lens", meshes::box(), {0, yRear, -s.length / 2 - 0.005f}, size, kAmberDark);
    GameObject& glow = p.scene->create("Glow", &object);
    p.part(&glow, "LensLit", meshes::box(), {0, y, s.length / 2 + 0.012f}, size * 1.05f, kAmberGlow, {}, kAmberGlow);
    p.part(&glow, "LensLit", meshes::box(), {0, yRear, -s.length / 2 - 0.012f}, size * 1.05f, kAmberGlow, {},
           kAmberGlow);
    glow.setActive(false);
    object.addComponent<Animator>();
    auto& blink = object.addComponent<BlinkingLamp>();
    blink.parameter = parameter;
    blink.glow = &glow;
    return object;
}

}  // namespace

CarLookParts buildCarLook(GameObject& car, const CarModel& model, IndicatorParameters indicators) {
    CarLookParts parts;
    Scene* scene = car.scene();
    if (!scene) return parts;  // a detached object has nowhere to put children
    CarController* controller = car.getComponent<CarController>();
    std::vector<WheelSettings> wheelSettings = controller ? controller->settings().wheels : model.settings.wheels;
    const CarLook& look = model.look;
    float radius = 0.32f;
    for (const WheelSettings& w : wheelSettings) radius = std::isfinite(w.radius) ? std::max(0.1f, w.radius) : radius;

    GameObject& root = scene->create("Look", &car);
    parts.root = &root;
    Painter p{scene, &root, look.bodyColour, look.trimColour};
    const Shape s = shapeOf(look, radius);
    bodyOf(p, model.kind, s);

    // Lamps: headlights and brake lamps in pairs, the indicators on their own objects.
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (s.width / 2 - 0.3f);
        parts.headlights.push_back(&lamp(p, side < 0 ? "HeadlightLeft" : "HeadlightRight",
                                         {x, std::max(s.bottom + 0.15f, s.nose - 0.14f), s.length / 2 + 0.01f},
                                         {0.34f, 0.12f, 0.04f}, kHeadlight, kHeadlight * 0.9f));
        const float rearY = std::max(s.bottom + 0.15f, s.tail - 0.16f - (s.bed > 0 ? 0.05f : 0.0f));
        parts.brakeLamps.push_back(&lamp(p, side < 0 ? "BrakeLampLeft" : "BrakeLampRight",
                                         {side * (s.width / 2 - 0.3f), rearY, -s.length / 2 - 0.01f},
                                         {0.3f, 0.12f, 0.04f}, kBrakeDark, glm::vec3(0.0f)));
    }
    parts.leftIndicator = &indicator(p, "IndicatorLeftLamp", -1.0f, s, indicators.left);
    parts.rightIndicator = &indicator(p, "IndicatorRightLamp", 1.0f, s, indicators.right);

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
    for (std::size_t i = 0; i < wheelSettings.size(); ++i) {
        GameObject* spin = nullptr;
        // The tyre's outer face stands just proud of the body, so the wheels read from behind.
        const WheelSettings& ws = wheelSettings[i];
        const float side = ws.position.x < 0.0f ? -1.0f : 1.0f;
        const float x = std::isfinite(ws.position.x) ? std::fabs(ws.position.x) : 0.0f;
        const float out = side * std::clamp(s.width / 2 + 0.05f - 0.12f - x, 0.0f, 0.3f);
        GameObject& pivot = wheel(p, ws, out, look.wheelColour, static_cast<int>(i), spin);
        updater.wheelOut.push_back(out);
        parts.wheels.push_back(&pivot);
        updater.wheels.push_back(&pivot);
        updater.tyres.push_back(spin);
    }
    for (GameObject* b : parts.brakeLamps) updater.brakeLamps.push_back(b->getComponent<MeshRenderer>());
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
    if (std::isfinite(rpm) && std::isfinite(span) && span > 1.0f) t = std::clamp((rpm - idleRpm) / span, 0.0f, 1.0f);
    const float pitch = idlePitch + (topPitch - idlePitch) * t;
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
    for (GameObject* o = &gameObject(); o && !car; o = o->parent()) car = o->getComponent<CarController>();
    if (!car || !car->engineRunning()) {
        if (source->isPlaying()) source->stop();
        return;
    }
    const EngineSettings& e = car->settings().engine;
    source->setPitch(pitchFor(car->engineRpm(), e.minRpm, e.maxRpm, idlePitch, topPitch));
    if (!source->isPlaying()) source->play();
}

}  // namespace blinker
