/*
 * Turns level data into game objects, in most cases keeping what is drawn apart from what is
 * collided with: a scaled mesh for the eye and a plain box for the physics. `build` walks the
 * level's lists in turn, hangs everything under the given root in local coordinates, and returns
 * pointers to what a scene wires up later. Roads, kerbs and barriers are chains of points, with
 * one straight piece made for each neighbouring pair. Yaw is in degrees about the vertical axis,
 * and small fixed height steps keep the flat layers on the ground from flickering through each
 * other.
 */
#include "scenes/LevelBuilder.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "cars/CatalogueCarLook.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/DrawnPart.h"
#include "scenes/Props.h"
#include "scenes/WalkCycle.h"

namespace blinker {

namespace {

constexpr float RoadTop = 0.02f;    // roads sit just above the ground they cross
constexpr float PaintTop = 0.035f;  // paint just above the road

/// A solid box on its own object (no mesh) with a surface the tyres read.
BoxCollider& solid(Scene& scene, GameObject& parent, const char* name, glm::vec3 centre, glm::vec3 size, float yaw,
                   Surface surface, const std::string& tag = {}) {
    GameObject& object = scene.create(name, &parent);
    object.transform().setLocalPosition(centre);
    object.transform().setLocalEulerAngles({0.0f, yaw, 0.0f});
    if (!tag.empty()) object.setTag(tag);
    BoxCollider& box = object.addComponent<BoxCollider>();
    box.setSize(size);
    box.setSurface(surface);
    return box;
}

// The arguments are x before z, so the angle is measured from +Z towards +X: a piece running along
// +Z gets 0 degrees, one along +X gets 90. Height plays no part.
float yawOf(glm::vec3 from, glm::vec3 to) { return glm::degrees(std::atan2(to.x - from.x, to.z - from.z)); }

// Leaves height out, as the pieces are only turned about the vertical axis: a piece between points
// at heights 0 and 2 lies level at height 1.
float flatLength(glm::vec3 from, glm::vec3 to) { return glm::length(glm::vec2(to.x - from.x, to.z - from.z)); }

// Dirt has no texture and gets its look from the brown in `colourFor`; the other surfaces stay
// white there. The return after the switch covers a value outside the enum.
TextureKind textureFor(Surface surface) {
    switch (surface) {
        case Surface::Asphalt:
            return TextureKind::Asphalt;
        case Surface::Concrete:
            return TextureKind::Concrete;
        case Surface::Grass:
            return TextureKind::Grass;
        case Surface::Kerb:
            return TextureKind::Kerb;
        case Surface::Dirt:
            return TextureKind::None;
    }
    return TextureKind::None;
}

glm::vec3 colourFor(Surface surface) {
    return surface == Surface::Dirt ? glm::vec3(0.55f, 0.42f, 0.3f) : glm::vec3(1.0f);
}

/// Texture repeats for a length, rounded so that equal roads share one mesh.
float tiles(float metres, float perTile) { return std::max(1.0f, std::round(metres / perTile)); }

}  // namespace

GameObject& LevelBuilder::person(Scene& scene, GameObject* parent, const std::string& name, glm::vec3 shirt) {
    GameObject& root = scene.create(name, parent);
    // The legs turn at the hip, so their mesh hangs below the pivot.
    GameObject& hip = scene.create("Hip", &root);
    hip.transform().setLocalPosition({0, 0.9f, 0});
    drawnPart(scene, &hip, "Legs", meshes::box(), {0, -0.45f, 0}, {0.32f, 0.9f, 0.22f}, {0.2f, 0.22f, 0.3f});
    MeshRenderer& body = drawnPart(scene, &root, "Body", meshes::box(), {0, 1.2f, 0}, {0.44f, 0.62f, 0.26f}, shirt);
    WalkCycle& stride = root.addComponent<WalkCycle>();
    stride.legs = &hip;
    stride.body = &body.gameObject();
    drawnPart(scene, &root, "Head", meshes::sphere(10), {0, 1.66f, 0}, glm::vec3(0.24f), {0.93f, 0.76f, 0.62f});
    return root;
}

void LevelBuilder::ground(const GroundPiece& piece, GameObject& root) {
    // `piece.at` is a flat position, so its y becomes the world's z, and the height comes from its
    // own field.
    const glm::vec3 centre{piece.at.x, piece.height, piece.at.y};
    // Texture repeats are whole numbers, at least one: a piece of 100 by 7 metres gets 17 by 1
    // repeats of about 6 metres.
    drawnPart(scene_, &root, "Ground", meshes::plane({tiles(piece.size.x, 6), tiles(piece.size.y, 6)}), centre,
              {piece.size.x, 1, piece.size.y}, colourFor(piece.surface), textureFor(piece.surface), {0, piece.yaw, 0})
        .setCastShadows(false);
    // The box is 1 metre thick and sunk by half of that, so its top face is level with the drawn
    // plane: at height 0 it spans -1 to 0.
    solid(scene_, root, "GroundBody", centre - glm::vec3(0, 0.5f, 0), {piece.size.x, 1.0f, piece.size.y}, piece.yaw,
          piece.surface);
}

void LevelBuilder::road(const Road& road, GameObject& root) {
    // Lane lines exist only on asphalt; a road of another surface keeps its plain texture even
    // with `lines` set.
    const TextureKind texture =
        road.lines && road.surface == Surface::Asphalt ? TextureKind::LaneLines : textureFor(road.surface);
    // Written as `i + 1 < size` because the size is unsigned: `size - 1` would wrap round for an
    // empty list. Fewer than two points build nothing.
    for (std::size_t i = 0; i + 1 < road.points.size(); ++i) {
        const glm::vec3 a = road.points[i], b = road.points[i + 1];
        // Half a width past each end, so corners close.
        const float length = flatLength(a, b) + road.width;
        const float yaw = yawOf(a, b);
        const glm::vec3 mid = (a + b) * 0.5f;
        // The texture repeats once across and about once per road width along, so it isn't
        // stretched: 8 metres wide with points 40 apart gives a length of 48 and 6 repeats. Each
        // odd piece is lifted by 1 mm, since neighbouring pieces overlap at the corner and would
        // flicker at equal height.
        drawnPart(scene_, &root, "Road", meshes::plane({1, tiles(length, road.width)}),
                  {mid.x, mid.y + RoadTop + 0.001f * (i % 2), mid.z}, {road.width, 1, length}, colourFor(road.surface),
                  texture, {0, yaw, 0})
            .setCastShadows(false);
        // The 0.2 thick box is centred 0.1 below `RoadTop`, so its top stands 2 cm above the
        // road's points and above ground of the same height; wheels there meet the road's surface,
        // not the ground's. The 1 mm lift of the drawn pieces is left out, which keeps the ride
        // even.
        solid(scene_, root, "RoadBody", {mid.x, mid.y + RoadTop - 0.1f, mid.z}, {road.width, 0.2f, length}, yaw,
              road.surface);
    }
}

void LevelBuilder::kerb(const Kerb& kerb, GameObject& root) {
    for (std::size_t i = 0; i + 1 < kerb.points.size(); ++i) {
        const glm::vec3 a = kerb.points[i], b = kerb.points[i + 1];
        // As with roads, half a width is added at each end so that corners close.
        const float length = flatLength(a, b) + kerb.width;
        // The points give the kerb's foot, so the box is raised by half its height: a kerb 0.2
        // high on points at 0 is centred at 0.1.
        const glm::vec3 mid = (a + b) * 0.5f + glm::vec3(0, kerb.height * 0.5f, 0);
        const float yaw = yawOf(a, b);
        drawnPart(scene_, &root, "Kerb", meshes::box(), mid, {kerb.width, kerb.height, length}, {1, 1, 1},
                  TextureKind::Kerb, {0, yaw, 0});
        solid(scene_, root, "KerbBody", mid, {kerb.width, kerb.height, length}, yaw, Surface::Kerb);
    }
}

void LevelBuilder::barrier(const BarrierLine& barrier, GameObject& root) {
    // These starting values are the rail's, which is why its case changes nothing. Each other kind
    // overrides only what differs; a fence, for one, stays without a texture.
    glm::vec3 colour{0.75f, 0.76f, 0.78f};
    TextureKind texture = TextureKind::None;
    float width = 0.25f;
    switch (barrier.kind) {
        case BarrierKind::Wall:
            colour = {0.8f, 0.78f, 0.74f};
            texture = TextureKind::Concrete;
            width = 0.4f;
            break;
        case BarrierKind::Fence:
            colour = {0.45f, 0.55f, 0.42f};
            width = 0.08f;
            break;
        case BarrierKind::Rail:
            break;
        case BarrierKind::Tape:
            colour = {1, 1, 1};
            texture = TextureKind::Kerb;
            width = 0.06f;
            break;
    }
    for (std::size_t i = 0; i + 1 < barrier.points.size(); ++i) {
        const glm::vec3 a = barrier.points[i], b = barrier.points[i + 1];
        // Unlike roads and kerbs, a barrier ends exactly at its points, so it doesn't reach into a
        // gap left between two lines.
        const float length = flatLength(a, b);
        const glm::vec3 mid = (a + b) * 0.5f + glm::vec3(0, barrier.height * 0.5f, 0);
        const float yaw = yawOf(a, b);
        drawnPart(scene_, &root, "Barrier", meshes::box(), mid, {width, barrier.height, length}, colour, texture,
                  {0, yaw, 0});
        // Thin kinds collide as if 0.2 wide, because a fast body can pass through a very thin box
        // between two physics steps. Tape drawn 0.06 wide is thus solid for 0.07 beyond each face.
        // The tag goes on this body, not on the drawn part.
        solid(scene_, root, "BarrierBody", mid, {std::max(width, 0.2f), barrier.height, length}, yaw, Surface::Concrete,
              barrier.tag);
    }
}

void LevelBuilder::contactShade(GameObject& object, glm::vec2 size) {
    // Drawn only: the shade where a building meets the ground.
    Material shade;
    shade.colour = glm::vec4(0.0f, 0.0f, 0.0f, 0.3f);
    shade.shading = Shading::Unlit;  // dark whatever the light: no light to work out
    // Reaches 1.1 metres past the footprint on each side, so a 12 by 12 building gets a shade of
    // 14.2 by 14.2. At 0.04 it lies just above road paint on the same level.
    addMeshObject(scene_, &object, "ContactShade", meshes::plane(), {0, 0.04f, 0}, glm::vec3(0.0f),
                  {size.x + 2.2f, 1.0f, size.y + 2.2f}, shade)
        .setCastShadows(false);
}

// The prop's object holds position, yaw, tag and the boxes added here, while the drawn parts are
// placed relative to it with the origin at the foot. Size and colour are optional in the level and
// fall back to defaults by kind; lamps, benches, cones and parked cars use neither.
void LevelBuilder::prop(const Prop& prop, GameObject& root, BuiltLevel& built) {
    GameObject& object = scene_.create("Prop", &root);
    object.transform().setLocalPosition(prop.at);
    object.transform().setLocalEulerAngles({0.0f, prop.yaw, 0.0f});
    if (!prop.tag.empty()) object.setTag(prop.tag);
    // Puts the box on the prop's own object, so that the tag set above belongs to the object that
    // is hit. Boxes extend both ways from their centre, hence the half-height centres passed in
    // below.
    auto collider = [&object](glm::vec3 size, glm::vec3 centre, Surface surface = Surface::Concrete) -> BoxCollider& {
        BoxCollider& box = object.addComponent<BoxCollider>();
        box.setSize(size);
        box.setCenter(centre);
        box.setSurface(surface);
        return box;
    };
    switch (prop.kind) {
        case PropKind::Building: {
            object.setName("Building");
            // The height also sets the number of window bands: at the default 10 they are centred
            // at 2, 5.2 and 8.4, and the next, at 11.6, would pass the top. A building of 3 metres
            // or less gets none. Bands are 0.05 wider than the walls, so they stand out instead of
            // flickering.
            const glm::vec3 s = prop.size.value_or(glm::vec3(12, 10, 12));
            const glm::vec3 c = prop.colour.value_or(glm::vec3(0.82f, 0.78f, 0.7f));
            drawnPart(scene_, &object, "Walls", meshes::box(), {0, s.y * 0.5f, 0}, s, c, TextureKind::Concrete);
            // The walls cast the building's shadow; roof and windows add nothing to it.
            drawnPart(scene_, &object, "Roof", meshes::box(), {0, s.y + 0.2f, 0}, {s.x + 0.4f, 0.4f, s.z + 0.4f},
                      c * 0.7f)
                .setCastShadows(false);
            // A band of dark windows on each floor's front and back.
            for (float y = 2.0f; y + 1.0f < s.y; y += 3.2f)
                drawnPart(scene_, &object, "Windows", meshes::box(), {0, y, 0}, {s.x + 0.05f, 1.2f, s.z + 0.05f},
                          {0.28f, 0.34f, 0.42f})
                    .setCastShadows(false);
            collider(s, {0, s.y * 0.5f, 0});
            contactShade(object, {s.x, s.z});
            break;
        }
        case PropKind::Tree: {
            object.setName("Tree");
            // Only the height of a given size is used. A tree of 4 has a trunk from 0 to 2 and a
            // crown from 1.4 to 3.8, overlapping so that no gap shows.
            const float h = prop.size ? prop.size->y : 4.0f;
            drawnPart(scene_, &object, "Trunk", meshes::cylinder(8), {0, h * 0.25f, 0}, {0.3f, h * 0.5f, 0.3f},
                      {0.42f, 0.3f, 0.2f});
            drawnPart(scene_, &object, "Crown", meshes::sphere(10), {0, h * 0.65f, 0}, glm::vec3(h * 0.6f),
                      prop.colour.value_or(glm::vec3(0.22f, 0.5f, 0.24f)));
            // Only the trunk is solid; the crown, 2.4 across at the default height, doesn't block
            // anything that comes under it.
            collider({0.4f, h * 0.5f, 0.4f}, {0, h * 0.25f, 0});
            break;
        }
        case PropKind::Bush: {
            object.setName("Bush");
            const glm::vec3 s = prop.size.value_or(glm::vec3(2.0f, 1.0f, 2.0f));
            // No box is added for a bush, so the leaves are there to be seen and not to stop a
            // car.
            drawnPart(scene_, &object, "Leaves", meshes::sphere(10), {0, s.y * 0.5f, 0}, s,
                      prop.colour.value_or(glm::vec3(0.25f, 0.48f, 0.22f)));
            break;
        }
        case PropKind::Fence: {
            object.setName("Fence");
            const glm::vec3 s = prop.size.value_or(glm::vec3(0.1f, 1.1f, 4.0f));
            drawnPart(scene_, &object, "Boards", meshes::box(), {0, s.y * 0.5f, 0}, s,
                      prop.colour.value_or(glm::vec3(0.62f, 0.5f, 0.36f)));
            // Keeps the box at least 0.2 on every axis, as for thin barriers: the default boards
            // are 0.1 thick but collide at 0.2.
            collider(glm::max(s, glm::vec3(0.2f, 0.2f, 0.2f)), {0, s.y * 0.5f, 0});
            break;
        }
        case PropKind::Lamp: {
            object.setName("Lamp");
            const glm::vec3 grey{0.35f, 0.37f, 0.4f};
            drawnPart(scene_, &object, "Pole", meshes::cylinder(8), {0, 2.5f, 0}, {0.14f, 5.0f, 0.14f}, grey);
            drawnPart(scene_, &object, "Arm", meshes::box(), {0, 4.95f, 0.6f}, {0.1f, 0.1f, 1.3f}, grey);
            drawnPart(scene_, &object, "Light", meshes::box(), {0, 4.85f, 1.15f}, {0.35f, 0.12f, 0.5f},
                      {1, 0.95f, 0.8f}, TextureKind::None, glm::vec3(0.0f), {0.9f, 0.85f, 0.6f});
            // Covers the pole alone. The arm and light reach out along the prop's +Z, so the yaw
            // decides which side they hang over.
            collider({0.3f, 5.0f, 0.3f}, {0, 2.5f, 0});
            break;
        }
        case PropKind::ParkedCar: {
            object.setName("ParkedCar");
            // A parked car counts as a barrier unless the level gave it a tag of its own, which
            // was set above and is kept.
            if (prop.tag.empty()) object.setTag("Barrier");
            // An unknown car name leaves the default definition in place, so the prop still gets a
            // look and a box.
            CarDefinition definition;
            if (const CarDefinition* found = cars_.car(prop.car)) definition = *found;
            buildCarLook(object, definition, prop.car);
            BoxCollider& body = collider({definition.look.width, definition.look.height, definition.look.length},
                                         {0, definition.look.height * 0.5f, 0});
            // The box is complete but switched off, so this car doesn't block until the scene
            // enables it through the stored pointer. The pointer is good only while the prop
            // exists.
            if (prop.reversePark) {
                body.setEnabled(false);
                built.reverseParkColliders.push_back(&body);
            }
            break;
        }
        case PropKind::Cone: {
            object.setName("Cone");
            makeCone(scene_, object);
            break;
        }
        case PropKind::Bump: {
            object.setName("Bump");
            const glm::vec3 s = prop.size.value_or(glm::vec3(8.0f, 0.08f, 1.2f));
            drawnPart(scene_, &object, "Hump", meshes::box(), {0, s.y * 0.5f, 0}, s, {1, 1, 1}, TextureKind::Kerb);
            // The hump is a real box, 8 cm high by default, so wheels are lifted by it. It reads
            // as concrete, the helper's default, although it is drawn with the kerb texture.
            collider(s, {0, s.y * 0.5f, 0});
            break;
        }
        case PropKind::Bench: {
            object.setName("Bench");
            const glm::vec3 wood{0.55f, 0.38f, 0.22f};
            drawnPart(scene_, &object, "Seat", meshes::box(), {0, 0.45f, 0}, {1.8f, 0.08f, 0.5f}, wood);
            drawnPart(scene_, &object, "Back", meshes::box(), {0, 0.75f, -0.22f}, {1.8f, 0.5f, 0.06f}, wood);
            collider({1.8f, 0.9f, 0.5f}, {0, 0.45f, 0});
            break;
        }
        case PropKind::Hill: {
            // A wide low mound at the world's edge: the lower half of a flattened sphere
            // sunk into the ground, solid over its core (where it stands 60 % of its height).
            object.setName("Hill");
            const glm::vec3 s = prop.size.value_or(glm::vec3(60.0f, 8.0f, 40.0f));
            drawnPart(scene_, &object, "Mound", meshes::sphere(24), {0, 0, 0}, {s.x, s.y * 2.0f, s.z},
                      prop.colour.value_or(glm::vec3(0.3f, 0.52f, 0.24f)), TextureKind::Grass)
                .setCastShadows(false);
            // Why the numbers fit, with the default size of 60 by 8 by 40: the box ends 24 from
            // the centre, 0.8 of the mound's radius of 30, where the mound is 8 * sqrt(1 - 0.64) =
            // 4.8 high. That equals the box's height, 8 * 0.6.
            collider({s.x * 0.8f, s.y * 0.6f, s.z * 0.8f}, {0, s.y * 0.3f, 0}, Surface::Grass);
            break;
        }
    }
}

void LevelBuilder::marking(const Marking& m, GameObject& root) {
    GameObject& object = scene_.create("Marking", &root);
    object.transform().setLocalPosition(m.at + glm::vec3(0, PaintTop, 0));
    object.transform().setLocalEulerAngles({0.0f, m.yaw, 0.0f});
    const glm::vec3 white{0.95f, 0.95f, 0.92f};
    // `w` runs across the marking's own x and `l` along its z; `line` is the thickness of a bay's
    // lines.
    const float w = m.size.x, l = m.size.y, line = 0.12f;
    auto paint = [&](glm::vec3 at, glm::vec2 size, TextureKind texture = TextureKind::None, float yaw = 0.0f) {
        drawnPart(scene_, &object, "Paint", meshes::plane(), at, {size.x, 1, size.y}, white, texture, {0, yaw, 0})
            .setCastShadows(false);
    };
    switch (m.kind) {
        case MarkingKind::Bay:
            paint({-w * 0.5f, 0, 0}, {line, l});
            paint({w * 0.5f, 0, 0}, {line, l});
            // Closes the +Z end only, leaving the other open as the way in. The extra `line` fills
            // the corners: a bay 2.5 wide gets an end line of 2.62, flush with the outer edges of
            // the sides.
            paint({0, 0, l * 0.5f}, {w + line, line});
            break;
        case MarkingKind::Zebra:
            // Here `x` is a stripe's left edge, hence the 0.25 to reach its centre. A crossing 4
            // wide gets four stripes, starting at -1.7, -0.7, 0.3 and 1.3, each 0.5 wide with gaps
            // of the same width.
            for (float x = -w * 0.5f + 0.3f; x < w * 0.5f; x += 1.0f) paint({x + 0.25f, 0, 0}, {0.5f, l});
            break;
        case MarkingKind::StopLine:
            paint({0, 0, 0}, {w, std::max(l, 0.3f)});
            break;
        case MarkingKind::Arrow:
            // The shaft runs from -0.5 to 0.2 of the length. The two strokes after it lean inwards
            // by 35 degrees to form the head, so the arrow points along +Z.
            paint({0, 0, -l * 0.15f}, {w * 0.25f, l * 0.7f});
            paint({-w * 0.2f, 0, l * 0.28f}, {w * 0.18f, l * 0.35f}, TextureKind::None, 35.0f);
            paint({w * 0.2f, 0, l * 0.28f}, {w * 0.18f, l * 0.35f}, TextureKind::None, -35.0f);
            break;
    }
}

BuiltLevel LevelBuilder::build(const LevelFile& level, GameObject& root) {
    BuiltLevel built;
    built.root = &root;
    for (const GroundPiece& g : level.ground) ground(g, root);
    for (const Road& r : level.roads) road(r, root);
    for (const Kerb& k : level.kerbs) kerb(k, root);
    for (const BarrierLine& b : level.barriers) barrier(b, root);
    for (const Prop& p : level.props) prop(p, root, built);
    for (const Marking& m : level.markings) marking(m, root);
    for (const Volume& v : level.volumes) {
        GameObject& object = scene_.create(v.tag, &root);
        object.setTag(v.tag);
        object.transform().setLocalPosition(v.at);
        object.transform().setLocalEulerAngles({0.0f, v.yaw, 0.0f});
        BoxCollider& box = object.addComponent<BoxCollider>();
        box.setSize(v.size);
        // `v.at` is the middle of the volume's foot, so the box is raised by half its height: a
        // volume 3 high at height 0 spans 0 to 3. One that isn't solid becomes a trigger, which
        // reports contact without blocking.
        box.setCenter({0, v.size.y * 0.5f, 0});
        box.setIsTrigger(!v.solid);
        built.volumes.push_back(&object);
    }
    for (const Marker& m : level.markers) {
        GameObject& object = scene_.create(m.name, &root);
        object.transform().setLocalPosition(m.at);
        object.transform().setLocalEulerAngles({0.0f, m.yaw, 0.0f});
        built.markers.emplace_back(m.name, &object);
    }
    // The start is optional; without it `built.start` stays null, and callers must check for that.
    if (level.start) {
        GameObject& start = scene_.create("StartMarker", &root);
        // Lifted by 5 cm to clear road and paint, which lie at 0.02 and 0.035.
        start.transform().setLocalPosition(level.start->at + glm::vec3(0, 0.05f, 0));
        start.transform().setLocalEulerAngles({0.0f, level.start->yaw, 0.0f});
        start.transform().setLocalScale(level.start->scale);
        built.start = &start;
    }
    return built;
}

}  // namespace blinker
