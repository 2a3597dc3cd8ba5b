/*
 * Builds level props as small trees of objects: a root takes its place from the level data, and
 * coloured boxes, planes and wedges hang under it in the root's own space. Colliders are added by
 * hand where a prop must be solid or sense a touch, often simpler in shape than what is drawn. The
 * guide arrow starts inactive and the plane's mover disabled, so other code has to switch them on.
 * The boost pad and the finish marks work on objects that already exist, so those must be created
 * first.
 */
#include "scenes/DriftStuntContent.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <string>

#include "platform/core/Scene.h"
#include "platform/path/PathMover.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "scenery/TextureScroll.h"
#include "scenes/DrawnPart.h"

namespace blinker {

GameObject& drawnBox(Scene& scene, GameObject& parent, std::string_view name, glm::vec3 at, glm::vec3 size,
                     glm::vec3 colour, glm::vec3 glow, glm::vec3 euler) {
    // A string_view need not end in a null character, so the name is copied before c_str() hands
    // it on.
    const std::string label(name);
    return drawnPart(scene, &parent, label.c_str(), meshes::box(), at, size, colour, TextureKind::None, euler, glow)
        .gameObject();
}

GameObject& buildGuideArrow(Scene& scene, GameObject& parent, const Marker& place) {
    GameObject& arrow = scene.create("GuideArrow", &parent);
    // Painted on the ground where the driver looks, never in the way of the view.
    arrow.transform().setLocalPosition(place.at + glm::vec3(0, 0.045f, 0));
    arrow.transform().setLocalEulerAngles({0, place.yaw, 0});
    const glm::vec3 yellow{1.0f, 0.78f, 0.1f};
    // Two chevrons, the second 3.2 behind the first. Each bar is 3.4 long and turned 40 degrees,
    // which carries its front end about 1.09 sideways from x 1.1, so the two tips meet near the
    // middle line and the arrow points along +z.
    for (const float back : {0.0f, -3.2f}) {
        GameObject& left = drawnBox(scene, arrow, "ChevronLeft", {-1.1f, 0, back - 0.9f}, {0.8f, 0.03f, 3.4f}, yellow,
                                    yellow * 0.9f, {0, 40, 0});
        GameObject& right = drawnBox(scene, arrow, "ChevronRight", {1.1f, 0, back - 0.9f}, {0.8f, 0.03f, 3.4f}, yellow,
                                     yellow * 0.9f, {0, -40, 0});
        for (GameObject* o : {&left, &right}) o->getComponent<MeshRenderer>()->setCastShadows(false);
    }
    arrow.setActive(false);
    return arrow;
}

GameObject& buildStreetLight(Scene& scene, GameObject& parent, const Marker& place) {
    GameObject& light = scene.create("StreetLight", &parent);
    light.setTag("Lights");
    light.transform().setLocalPosition(place.at);
    light.transform().setLocalEulerAngles({0, place.yaw, 0});
    const glm::vec3 steel{0.55f, 0.57f, 0.6f};
    drawnBox(scene, light, "Pole", {0, 3.0f, 0}, {0.18f, 6.0f, 0.18f}, steel);
    drawnBox(scene, light, "Arm", {0, 5.9f, 0.7f}, {0.12f, 0.12f, 1.5f}, steel);
    drawnBox(scene, light, "Lamp", {0, 5.75f, 1.35f}, {0.4f, 0.15f, 0.5f}, {1.0f, 0.95f, 0.75f}, {1.2f, 1.1f, 0.8f});
    // One box round the pole stands for the whole light; the arm and lamp reach out of it. As a
    // trigger it reports a touch without stopping what runs into it.
    BoxCollider& box = light.addComponent<BoxCollider>();
    box.setSize({0.6f, 6.0f, 0.6f});
    box.setCenter({0, 3.0f, 0});
    box.setIsTrigger(true);
    Rigidbody& body = light.addComponent<Rigidbody>();
    body.setMass(80.0f);
    // A trigger does not rest on the ground, so with gravity on this non-kinematic body would sink
    // through it.
    body.setUseGravity(false);
    body.setIsKinematic(false);
    return light;
}

GameObject& buildPlane(Scene& scene, GameObject& parent, const Path& path) {
    GameObject& plane = scene.create("AirportPlane", &parent);
    const glm::vec3 white{0.92f, 0.93f, 0.95f}, blue{0.15f, 0.3f, 0.7f};
    drawnBox(scene, plane, "Fuselage", {0, 2.2f, 0}, {3.2f, 3.2f, 28.0f}, white);
    drawnBox(scene, plane, "Nose", {0, 2.0f, 14.8f}, {2.4f, 2.4f, 2.0f}, white);
    drawnBox(scene, plane, "Wings", {0, 1.8f, 1.0f}, {30.0f, 0.4f, 5.0f}, white);
    drawnBox(scene, plane, "Tail", {0, 5.5f, -12.5f}, {0.4f, 5.0f, 3.5f}, blue);
    drawnBox(scene, plane, "Stabiliser", {0, 3.6f, -12.8f}, {10.0f, 0.3f, 2.5f}, white);
    drawnBox(scene, plane, "Stripe", {0, 2.6f, 0}, {3.3f, 0.5f, 26.0f}, blue);
    PathMover& mover = plane.addComponent<PathMover>();
    mover.points = path.points;
    mover.speed = path.speed;
    mover.loop = path.loop;
    // The path is copied in before this call, so the mover has points to be placed by. Disabled
    // next, it leaves the plane waiting there.
    mover.placeAtStart();
    mover.setEnabled(false);
    return plane;
}

void buildRamp(Scene& scene, GameObject& parent, const Ramp& ramp) {
    GameObject& root = scene.create("Ramp", &parent);
    root.transform().setLocalPosition(ramp.at);
    root.transform().setLocalEulerAngles({0, ramp.yaw, ramp.roll});
    // The root lies at the middle of the wedge's low edge: the face climbs along +z from height 0
    // at z 0 to h at z l, and the parts below are placed by that.
    const float w = ramp.size.x, h = ramp.size.y, l = ramp.size.z;
    const glm::vec3 concrete{0.88f, 0.86f, 0.8f};
    drawnPart(scene, &root, "RampBody", meshes::wedge(), {0, h / 2, l / 2}, {w, h, l}, concrete, TextureKind::Concrete);
    if (ramp.roll != 0.0f) {
        // Turned about its length, the raised side lifts off the ground: a solid skirt
        // under the wedge reaches down below the ground there, so nothing shows beneath.
        const float roll = glm::radians(std::fabs(ramp.roll));
        // The raised edge's height is divided by the cosine because the skirt hangs along the
        // tilted side, not straight down. With w 8, a roll of 10 degrees and at.y 0, the edge
        // rises 0.69, so the depth is about 0.71 + 0.2 = 0.91. The max keeps a ramp sunk below
        // ground from getting a negative depth.
        const float depth = std::max(0.0f, ramp.at.y + w / 2 * std::sin(roll)) / std::cos(roll) + 0.2f;
        GameObject& skirt = drawnPart(scene, &root, "RampSkirt", meshes::box(), {0, -depth / 2, l / 2}, {w, depth, l},
                                      concrete, TextureKind::Concrete)
                                .gameObject();
        BoxCollider& solid = skirt.addComponent<BoxCollider>();
        solid.setSurface(Surface::Concrete);
    }
    // The slope is a thin box lying along the wedge's face, its top on the face.
    const float angle = std::atan2(h, l);
    const float thick = 0.4f;
    // For h 3 and l 4 the face is 5 long at 36.9 degrees and the normal is (0, 0.8, -0.6). Half
    // the thickness back along it puts the box's centre at (0, 1.34, 2.12), which brings its top
    // onto the face.
    const glm::vec3 normal{0.0f, std::cos(angle), -std::sin(angle)};
    GameObject& slope = scene.create("RampSlope", &root);
    slope.transform().setLocalPosition(glm::vec3(0, h / 2, l / 2) - normal * (thick / 2));
    slope.transform().setLocalEulerAngles({-glm::degrees(angle), 0, 0});
    BoxCollider& face = slope.addComponent<BoxCollider>();
    face.setSize({w, thick, std::sqrt(h * h + l * l)});
    face.setSurface(Surface::Concrete);
    GameObject& back = scene.create("RampBack", &root);
    // The back closes the wedge up to the slope's height at its front, so it stands
    // no higher than the face the car drives on.
    const float backTop = std::max(h * (1.0f - 0.4f / l), h * 0.05f);
    // The box is 0.4 deep and ends at z l, so its front is at l - 0.4, where the slope of a ramp
    // with h 3 and l 4 is 2.7 high. A very short ramp would give zero or less there, hence the
    // floor of a twentieth of h.
    back.transform().setLocalPosition({0, backTop / 2, l - 0.2f});
    back.addComponent<BoxCollider>().setSize({w, backTop, 0.4f});
    // Drawn only, over the body: chevrons up the face, warning stripes down the sides.
    const float faceLength = std::sqrt(h * h + l * l);
    if (h > 0.05f) {
        // One chevron for about every 3 of width, and as many rows as keep each tile nearly
        // square: a face 6 wide and 5 long gets 2 across and 2 along. The plane floats 0.012 above
        // the body so that the two surfaces don't flicker through each other.
        const float across = std::max(1.0f, std::round(w / 3.0f));
        MeshRenderer& face = drawnPart(scene, &root, "RampFace",
                                       meshes::plane({across, std::max(1.0f, std::round(faceLength / (w / across)))}),
                                       glm::vec3(0, h / 2, l / 2) + normal * 0.012f, {w * 0.92f, 1.0f, faceLength},
                                       {1.0f, 0.6f, 0.2f}, TextureKind::Chevron, {-glm::degrees(angle), 0, 0});
        face.setCastShadows(false);
        for (float side : {-1.0f, 1.0f})
            drawnPart(scene, &root, "RampSide", meshes::wedge(), {side * (w / 2 + 0.02f), h / 2, l / 2}, {0.04f, h, l},
                      {1, 1, 1}, TextureKind::Hazard)
                .setCastShadows(false);
    }
    // A striped lip marks a jump's top edge; a banked piece is road, and carries none.
    if (ramp.roll != 0.0f) return;
    // The extra 0.08 of width brings the lip's ends flush with the outer faces of the side
    // stripes, which stand 0.04 out on either side.
    drawnPart(scene, &root, "RampLip", meshes::box(), {0, h, l - 0.14f}, {w + 0.08f, 0.08f, 0.3f}, {1, 1, 1},
              TextureKind::Hazard, glm::vec3(0.0f), {0.35f, 0.25f, 0.02f});
}

void buildBoostPad(Scene& scene, GameObject& volume) {
    const BoxCollider* box = volume.getComponent<BoxCollider>();
    if (!box) return;
    const glm::vec3 size = box->size();
    const glm::vec3 cyan{0.25f, 0.9f, 1.0f};
    // The pad covers the trigger box's width and length, with one chevron for about every 4 of
    // width and at least one: a box 10 wide gets 3.
    MeshRenderer& pad =
        drawnPart(scene, &volume, "BoostPad", meshes::plane({std::max(1.0f, std::round(size.x / 4.0f)), 1.0f}),
                  {0, 0.045f, 0}, {size.x, 1.0f, size.z}, cyan, TextureKind::Chevron, glm::vec3(0.0f), cyan * 0.45f);
    pad.setCastShadows(false);
    TextureScroll& scroll = pad.gameObject().addComponent<TextureScroll>();
    scroll.scrollSpeed = {0.0f, -1.5f};  // toward the jump
}

void tagFinishMarks(Scene& scene, GameObject& root, const std::vector<std::pair<std::string, GameObject*>>& markers) {
    bool bayDrawn = false;
    for (const auto& [name, object] : markers) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test: "TargetCar2" passes, "OldTargetCar" does not. Each match is tagged with its full
        // name, but only the first gets a bay.
        if (name.rfind("TargetCar", 0) != 0) continue;
        object->setTag(name);
        if (bayDrawn) continue;
        // The bay the car glides into, lit in the finish colour.
        const glm::vec3 gold{1.0f, 0.82f, 0.2f};
        GameObject& bay = scene.create("FinishBay", &root);
        // Set in world space, as the marker and the bay may hang under different parents.
        bay.transform().setPositionAndRotation(object->transform().position() + glm::vec3(0, 0.04f, 0),
                                               object->transform().rotation());
        for (float x : {-1.4f, 1.4f})
            drawnBox(scene, bay, "BayLine", {x, 0, 0}, {0.18f, 0.03f, 5.4f}, gold, gold * 0.7f);
        // The side lines run from z -2.7 to 2.7 and this one closes the front, leaving the bay
        // open at the back.
        drawnBox(scene, bay, "BayLine", {0, 0, 2.7f}, {2.96f, 0.03f, 0.18f}, gold, gold * 0.7f);
        drawnBox(scene, bay, "FinishSign", {0, 3.0f, 3.4f}, {3.0f, 1.0f, 0.2f}, {0.1f, 0.6f, 0.3f},
                 {0.1f, 0.5f, 0.25f});
        drawnBox(scene, bay, "SignPost", {0, 1.25f, 3.4f}, {0.15f, 2.5f, 0.15f}, {0.3f, 0.3f, 0.3f});
        bayDrawn = true;
    }
}

}  // namespace blinker
