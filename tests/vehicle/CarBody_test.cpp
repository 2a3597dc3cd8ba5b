// The cars' bodies as the look builder makes them from a few numbers: the
// parts each kind has, the wheels on the physics wheels, the triangle budget
// near and far, shared meshes and closed outward-facing lofts. That the wheels
// are seen to turn is a picture test (render/RenderGl_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <set>
#include <string>
#include <vector>

#include "CarLookSupport.h"
#include "VehicleTestSupport.h"
#include "cars/CatalogueCarLook.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderList.h"
#include "platform/vehicle/BodyMesh.h"

using namespace blinker;
using namespace blinker::vehicletest;

namespace {

void renderersUnder(const GameObject& o, std::vector<const MeshRenderer*>& out) {
    if (!o.activeInHierarchy()) return;
    if (const MeshRenderer* r = o.getComponent<MeshRenderer>()) out.push_back(r);
    for (const GameObject* c : o.children()) renderersUnder(*c, out);
}

/// Triangles drawn of `renderers` seen from `eye` (looking at the origin) on a 720-pixel-high screen.
std::size_t trianglesSeen(const std::vector<const MeshRenderer*>& renderers, glm::vec3 eye) {
    const glm::mat4 view = glm::lookAt(eye, glm::vec3(0, 0.6f, 0), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 2000.0f);
    RenderList list;
    list.build(renderers, Frustum::fromMatrix(projection * view), eye, RenderPass::View,
               DetailLevels::forView(60, 720));
    std::size_t n = 0;
    for (const Batch& b : list.batches()) n += b.mesh->triangleCount() * b.count;
    return n;
}

std::set<std::string> namesUnder(const GameObject& o) {
    std::set<std::string> names{o.name()};
    for (const GameObject* c : o.children()) names.merge(namesUnder(*c));
    return names;
}

}  // namespace

TEST(CarBody, EachCarHasItsPartsItsWheelsOnThePhysicsWheelsAndKeepsToItsTriangleBudget) {
    struct Row {
        int car;
        const char* kind;
        const char* ownPart;  ///< what only this kind of car carries
    };
    const Row rows[] = {{0, "hatchback", "RoofSpoiler"}, {1, "saloon", "ChromeTrim"}, {2, "sports", "Wing"},
                        {3, "muscle", "Stripes"},        {4, "suv", "RoofRails"},     {5, "pickup", "LoadBed"}};
    const std::vector<std::string> common = {
        "Body",         "Glasshouse",    "Trim",          "HeadlightLeft",  "HeadlightRight",
        "TailLampLeft", "TailLampRight", "BrakeLampLeft", "BrakeLampRight", "WheelFL",
        "WheelFR",      "WheelRL",       "WheelRR",       "Tyre",           "Rim"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        CarWithLook t(row.car);
        EXPECT_EQ(catalogue().car(row.car)->kind, row.kind);
        const std::set<std::string> names = namesUnder(*t.parts.root);
        for (const std::string& part : common) EXPECT_TRUE(names.count(part)) << part;
        EXPECT_TRUE(names.count(row.ownPart)) << row.ownPart;
        for (const Row& other : rows)
            if (other.car != row.car) {
                EXPECT_FALSE(names.count(other.ownPart)) << other.ownPart;
            }

        // Head and tail lamps glow of their own; the brake lamps only while braking.
        for (const char* lit : {"HeadlightLeft", "HeadlightRight", "TailLampLeft", "TailLampRight"})
            EXPECT_GT(glm::length(t.parts.root->findChild(lit)->getComponent<MeshRenderer>()->material().emission),
                      0.2f)
                << lit;

        // Every drawn wheel turns about its physics wheel's centre, in the physics wheel's order.
        const std::vector<Wheel>& wheels = t.controller->wheels();
        ASSERT_EQ(t.parts.wheels.size(), wheels.size());
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            const WheelSettings& ws = wheels[i].settings();
            const glm::vec3 centre = ws.position - glm::vec3(0, wheels[i].suspensionLength(), 0);
            const glm::vec3 drawn = t.parts.wheels[i]->transform().localPosition();
            EXPECT_NEAR(glm::length(drawn - centre), 0.0f, 1e-4f) << "wheel " << i;
            // The tyre is as large as the physics wheel.
            const GameObject* tyre = t.parts.wheels[i]->children().front()->findChild("Tyre");
            ASSERT_NE(tyre, nullptr);
            EXPECT_NEAR(tyre->transform().localScale().x, 2.0f * ws.radius, 1e-4f);
        }

        // Near: the whole car within 3,000 triangles; far away fewer are drawn.
        std::vector<const MeshRenderer*> drawn;
        renderersUnder(*t.car, drawn);
        std::size_t all = 0;
        for (const MeshRenderer* r : drawn) all += r->mesh()->triangleCount();
        EXPECT_LE(all, 3000u);
        EXPECT_GT(all, 600u) << "a shaped body, not a pair of boxes";
        const std::size_t near = trianglesSeen(drawn, {4, 2, 5});
        const std::size_t far = trianglesSeen(drawn, {60, 10, 80});
        EXPECT_EQ(near, all) << "close up every part is drawn at full detail";
        EXPECT_LT(far, near * 9 / 10) << "far away the round parts coarsen and the small ones drop out";
        EXPECT_TRUE(t.engine.scenes().current()->buildErrors().empty());
    }
}

TEST(CarBody, CarsOfOneModelShareTheirBodyMeshesAndOtherModelsDoNot) {
    CarWithLook t(3, [](Scene& s, GameObject&) {
        GameObject& twin = s.create("Twin");
        twin.transform().setPosition({6, 0, 0});
        buildCarLook(twin, *catalogue().car(3), 3);
        GameObject& other = s.create("Other");
        other.transform().setPosition({-6, 0, 0});
        buildCarLook(other, *catalogue().car(1), 1);
    });
    Scene& s = *t.engine.scenes().current();
    auto bodyOf = [&](const char* name) {
        return s.find(name)->findChild("Look")->findChild("Body")->getComponent<MeshRenderer>()->mesh();
    };
    EXPECT_EQ(bodyOf("Car"), bodyOf("Twin"));
    EXPECT_NE(bodyOf("Car"), bodyOf("Other"));
    // A part's mesh is in the unit box, so its object's scale is its size, as with every primitive.
    const MeshPtr& body = bodyOf("Car");
    for (const Vertex& v : body->vertices())
        for (int a = 0; a < 3; ++a) EXPECT_LE(std::fabs(v.position[a]), 0.5f + 1e-5f);
}

TEST(CarBody, LoftsAreClosedFacingOutwardAndEncloseTheirBevelledSection) {
    // A bevelled bar 2 m long: its volume, by the divergence theorem over its faces,
    // is positive only when every face points out, and equals section times length.
    struct Row {
        LoftRing ring;
        float area;  ///< of the section
    };
    const Row rows[] = {
        {{0, 0, 1, 0.5f, 0.5f, 0, 0}, 1.0f},                                        // a plain box
        {{0, 0, 1, 0.5f, 0.5f, 0.1f, 0.2f}, 1.0f - 2 * 0.01f / 2 - 2 * 0.04f / 2},  // corners cut
        {{0, 0, 1, 0.5f, 0.3f, 0, 0}, 0.8f},                                        // narrower at the top
    };
    for (const Row& row : rows) {
        BodyMeshBuilder b;
        LoftRing front = row.ring, back = row.ring;
        front.z = 1, back.z = -1;
        b.loft({back, front});  // any order along the car
        double volume = 0;
        const MeshData& d = b.data();
        for (std::size_t t = 0; t < d.indices.size(); t += 3) {
            const glm::dvec3 p0 = d.vertices[d.indices[t]].position, p1 = d.vertices[d.indices[t + 1]].position,
                             p2 = d.vertices[d.indices[t + 2]].position;
            volume += glm::dot(p0, glm::cross(p1, p2)) / 6.0;
            // Each face's stored normal agrees with its winding.
            const glm::dvec3 n = glm::cross(p1 - p0, p2 - p0);
            EXPECT_GT(glm::dot(n, glm::dvec3(d.vertices[d.indices[t]].normal)), 0.0);
        }
        EXPECT_NEAR(volume, 2.0 * row.area, 1e-4) << row.area;
    }
    // Corners that meet make no faces of zero area: a square bar has its four sides and a fan of four at each end.
    BodyMeshBuilder flat;
    flat.loft({{1, 0, 1, 0.5f, 0.5f, 0, 0}, {-1, 0, 1, 0.5f, 0.5f, 0, 0}});
    EXPECT_EQ(flat.triangleCount(), 16u);
}

TEST(CarBody, FlatPiecesFaceTheirSideAndCoverTheirArea) {
    // Wound to be seen from `facing`, their stored normals agreeing, and no more and no less than their shape.
    struct Row {
        const char* name;
        std::function<void(BodyMeshBuilder&)> make;
        glm::vec3 facing;
        double area;
        std::size_t triangles;
    };
    const double hexagon = 3.0 * std::sqrt(3.0) / 2.0 * 0.25;  // six sides, 0.5 from the middle to a corner
    const Row rows[] = {
        {"panel facing +x",
         [](BodyMeshBuilder& b) {
             b.panel({0.1f, 0, 0}, {0, 0.3f, 0}, {0, 0, 0.1f}, {1, 0, 0});
         },
         {1, 0, 0},
         0.12,
         2},
        {"panel facing -x, turned",
         [](BodyMeshBuilder& b) {
             b.panel({-0.1f, 0, 0}, {0, 0.6f, 0.8f}, {0, -0.08f, 0.06f}, {-1, 0, 0});
         },
         {-1, 0, 0},
         0.4,
         2},
        {"disc facing up",
         [](BodyMeshBuilder& b) {
             b.flatDisc({0, 0.2f, 0}, {0, 1, 0}, 0.5f, 6);
         },
         {0, 1, 0},
         hexagon,
         6},
        {"disc facing -x",
         [](BodyMeshBuilder& b) {
             b.flatDisc({-0.3f, 0, 0}, {-1, 0, 0}, 0.5f, 6);
         },
         {-1, 0, 0},
         hexagon,
         6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BodyMeshBuilder b;
        row.make(b);
        EXPECT_EQ(b.triangleCount(), row.triangles);
        const MeshData& d = b.data();
        double area = 0;
        for (std::size_t t = 0; t < d.indices.size(); t += 3) {
            const glm::dvec3 p0 = d.vertices[d.indices[t]].position, p1 = d.vertices[d.indices[t + 1]].position,
                             p2 = d.vertices[d.indices[t + 2]].position;
            const glm::dvec3 n = glm::cross(p1 - p0, p2 - p0);
            area += glm::length(n) / 2.0;
            EXPECT_NEAR(glm::dot(glm::normalize(n), glm::dvec3(row.facing)), 1.0, 1e-5);
            EXPECT_NEAR(glm::dot(glm::dvec3(d.vertices[d.indices[t]].normal), glm::dvec3(row.facing)), 1.0, 1e-5);
        }
        EXPECT_NEAR(area, row.area, 1e-5);
    }

    // On a car the rims and the shade under it are such pieces: nothing of them stands edge-on to the view.
    CarWithLook t(0);
    auto normalsOf = [&](const char* name) {
        std::vector<const MeshRenderer*> drawn;
        renderersUnder(*t.parts.root, drawn);
        std::vector<glm::vec3> normals;
        for (const MeshRenderer* r : drawn)
            if (r->gameObject().name() == name)
                for (const Vertex& v : r->mesh()->vertices()) normals.push_back(v.normal);
        return normals;
    };
    const std::vector<glm::vec3> rim = normalsOf("Rim"), shade = normalsOf("Shade");
    ASSERT_FALSE(rim.empty());
    ASSERT_FALSE(shade.empty());
    for (const glm::vec3& n : rim) EXPECT_NEAR(std::fabs(n.x), 1.0f, 1e-4f) << "a rim face square to the axle";
    for (const glm::vec3& n : shade) EXPECT_NEAR(n.y, 1.0f, 1e-4f) << "the shade faces up";
}
