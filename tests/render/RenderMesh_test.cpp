// Generated meshes: sound index buffers, unit normals that agree with the
// winding and point out of the solid, closed solids without holes, UVs in
// range, and one shared mesh per shape.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <tuple>

#include "platform/render/Mesh.h"

using namespace blinker;

namespace {

constexpr double kPi = std::numbers::pi;

using Key = std::tuple<long, long, long>;
Key quantise(const glm::vec3& p) { return {std::lround(p.x * 1e5), std::lround(p.y * 1e5), std::lround(p.z * 1e5)}; }

// Volume by the divergence theorem: positive only when every face winds
// outwards, and equal to the solid's volume only when nothing is missing.
double signedVolume(const MeshData& m) {
    double v = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const glm::dvec3 a(m.vertices[m.indices[t]].position), b(m.vertices[m.indices[t + 1]].position),
            c(m.vertices[m.indices[t + 2]].position);
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

// Each edge of a closed, consistently wound surface is walked once each way.
// Vertices are split per face, so edges are matched by position.
std::string edgeFault(const MeshData& m) {
    std::map<std::pair<Key, Key>, int> directed;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            const Key a = quantise(m.vertices[m.indices[t + e]].position);
            const Key b = quantise(m.vertices[m.indices[t + (e + 1) % 3]].position);
            ++directed[{a, b}];
        }
    for (const auto& [edge, count] : directed) {
        if (count != 1) return "an edge is walked " + std::to_string(count) + " times the same way";
        auto back = directed.find({edge.second, edge.first});
        if (back == directed.end() || back->second != 1)
            return "an edge has no opposite edge (a hole or a flipped face)";
    }
    return "";
}

struct Case {
    const char* name;
    MeshShape shape;
    double volume;     // expected volume of a closed solid; 0 for open surfaces
    double tolerance;  // absolute, on the volume
    glm::vec2 uvMax;
};

double prism(int sides) { return sides * 0.5 * 0.25 * std::sin(2 * kPi / sides); }  // a polygon of radius 0.5, height 1

const Case kCases[] = {
    // name              shape                                             volume                                   tol
    // uvMax
    {"box", {.kind = MeshKind::Box}, 1.0, 1e-5, {1, 1}},
    // half the unit cube: the slope runs corner to corner
    {"wedge", {.kind = MeshKind::Wedge}, 0.5, 1e-5, {1, 1}},
    // the cube less the inscribed polygon of a quarter circle of radius 1
    {"curved ramp", {.kind = MeshKind::CurvedRamp, .segments = 12}, 1 - 12 * 0.5 * std::sin(kPi / 24), 1e-5, {1, 1}},
    // a single segment degenerates into a wedge and must still close
    {"curved ramp, 1 segment", {.kind = MeshKind::CurvedRamp, .segments = 1}, 0.5, 1e-5, {1, 1}},
    {"cylinder", {.kind = MeshKind::Cylinder, .segments = 24}, prism(24), 1e-5, {1, 1}},
    // the coarsest wheel: a triangular prism
    {"cylinder, 3 sides", {.kind = MeshKind::Cylinder, .segments = 3}, prism(3), 1e-5, {1, 1}},
    // the coarsest sphere is an octahedron: 4/3 r^3
    {"sphere, 4 segments", {.kind = MeshKind::Sphere, .segments = 4}, 4.0 / 3.0 * 0.125, 1e-5, {1, 1}},
    // a finer sphere comes close to the true ball
    {"sphere", {.kind = MeshKind::Sphere, .segments = 32}, 4.0 / 3.0 * kPi * 0.125, 0.01, {1, 1}},
    // an odd count still closes (rings = segments / 2, rounded down)
    {"sphere, 7 segments", {.kind = MeshKind::Sphere, .segments = 7}, 0, 0, {1, 1}},
    // UVs repeat across a plane as asked
    {"plane, tiled 3 x 2", {.kind = MeshKind::Plane, .tiling = {3, 2}}, 0, 0, {3, 2}},
    {"flat arrow", {.kind = MeshKind::Arrow}, 0, 0, {1, 1}},
    // outline area 0.45 times the thickness
    {"extruded arrow", {.kind = MeshKind::Arrow, .depth = 0.2f}, 0.45 * 0.2, 1e-5, {1, 1}},
};

}  // namespace

TEST(RenderMesh, PrimitivesAreSoundClosedAndOutward) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const MeshData m = generateMesh(c.shape);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());

        for (const Vertex& v : m.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            for (int a = 0; a < 3; ++a) EXPECT_LE(std::abs(v.position[a]), 0.5f + 1e-5f) << "outside the unit box";
            for (int a = 0; a < 2; ++a) {
                EXPECT_GE(v.uv[a], -1e-6f);
                EXPECT_LE(v.uv[a], c.uvMax[a] + 1e-5f);
            }
        }
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const Vertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                         &d = m.vertices[m.indices[t + 2]];
            const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
            ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t / 3;
            // Lighting uses the vertex normals, culling the winding: they must agree.
            for (const Vertex* v : {&a, &b, &d}) EXPECT_GT(glm::dot(face, v->normal), 0.0f) << "triangle " << t / 3;
        }

        if (c.shape.closed()) {
            EXPECT_EQ(edgeFault(m), "");
            const double volume = signedVolume(m);
            EXPECT_GT(volume, 0.0) << "faces wind inwards";
            if (c.volume > 0) {
                EXPECT_NEAR(volume, c.volume, c.tolerance);
            }
        }
    }
}

TEST(RenderMesh, FlatShapesFaceUp) {
    for (const MeshShape& shape : {MeshShape{.kind = MeshKind::Plane}, MeshShape{.kind = MeshKind::Arrow}}) {
        const MeshData m = generateMesh(shape);
        EXPECT_FALSE(shape.closed());
        for (const Vertex& v : m.vertices) {
            EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
            EXPECT_EQ(v.position.y, 0.0f);
        }
    }
    // The arrow points along +Z: its tip is the only vertex at the front.
    const MeshData arrow = generateMesh({.kind = MeshKind::Arrow});
    int atTip = 0;
    for (const Vertex& v : arrow.vertices)
        if (v.position.z > 0.49f) {
            ++atTip;
            EXPECT_EQ(v.position.x, 0.0f);
        }
    EXPECT_EQ(atTip, 1);
}

TEST(RenderMesh, RampsRiseTowardsPlusZ) {
    // Driving along +Z climbs: the riding surface is low at the front, high at the back.
    for (MeshKind kind : {MeshKind::Wedge, MeshKind::CurvedRamp}) {
        const MeshData m = generateMesh({.kind = kind});
        float frontTop = -1, backTop = -1;
        for (const Vertex& v : m.vertices) {
            if (v.position.z < -0.49f) frontTop = std::max(frontTop, v.position.y);
            if (v.position.z > 0.49f) backTop = std::max(backTop, v.position.y);
        }
        EXPECT_FLOAT_EQ(frontTop, -0.5f);
        EXPECT_FLOAT_EQ(backTop, 0.5f);
    }
    // The quarter pipe is concave: at its middle it lies below the straight slope.
    const MeshData pipe = generateMesh({.kind = MeshKind::CurvedRamp, .segments = 16});
    for (const Vertex& v : pipe.vertices)
        if (std::abs(v.position.z) < 0.05f && v.position.y > -0.5f) {
            EXPECT_LT(v.position.y, v.position.z - 0.05f);
        }
}

TEST(RenderMesh, EqualShapesShareOneMesh) {
    struct Same {
        const char* why;
        MeshShape a, b;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Same same[] = {
        // shape a                                        shape b
        // 0 segments means the default count
        {"default segments", {.kind = MeshKind::Cylinder}, {.kind = MeshKind::Cylinder, .segments = 24}},
        // counts past the limit clamp to it
        {"clamped segments",
         {.kind = MeshKind::Sphere, .segments = 100000},
         {.kind = MeshKind::Sphere, .segments = 128}},
        // a bad tiling falls back to 1
        {"NaN tiling", {.kind = MeshKind::Plane, .tiling = {nan, 1}}, {.kind = MeshKind::Plane}},
        // parameters a kind does not use do not split its cache entry
        {"unused parameters", {.kind = MeshKind::Box, .segments = 7, .depth = 3}, {.kind = MeshKind::Box}},
        // a negative thickness makes the flat arrow
        {"negative depth", {.kind = MeshKind::Arrow, .depth = -1}, {.kind = MeshKind::Arrow}},
    };
    for (const Same& s : same) {
        SCOPED_TRACE(s.why);
        EXPECT_EQ(Mesh::get(s.a), Mesh::get(s.b));
    }
    EXPECT_EQ(meshes::box(), meshes::box());
    EXPECT_NE(meshes::plane({2, 2}), meshes::plane({3, 3}));
    EXPECT_NE(meshes::arrow(0), meshes::arrow(0.1f));
    EXPECT_NE(meshes::box()->id(), meshes::wedge()->id());

    const std::size_t before = Mesh::cachedCount();
    for (int i = 0; i < 100; ++i) meshes::cylinder();
    EXPECT_EQ(Mesh::cachedCount(), before);
}

TEST(RenderMesh, CustomMeshDropsBrokenTriangles) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    MeshData data;
    data.vertices = {{{0, 0, 0}, {0, 2, 0}, {0, 0}},
                     {{1, 0, 0}, {0, 0, 0}, {1, 0}},
                     {{0, 0, 1}, {nan, 0, 0}, {nan, 0}},
                     {{nan, 0, 0}, {0, 1, 0}, {0, 0}}};
    data.indices = {0, 1, 2,  // kept
                    0, 1, 9,  // index past the vertices
                    0, 3, 1,  // a non-finite corner
                    2, 1};    // an incomplete triangle
    const MeshPtr mesh = Mesh::custom(data);
    EXPECT_EQ(mesh->indices(), (std::vector<std::uint32_t>{0, 1, 2}));
    for (const Vertex& v : mesh->vertices()) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-6f) << "every normal usable, even a zero or NaN one";
        EXPECT_TRUE(std::isfinite(v.uv.x));
    }
    EXPECT_NE(Mesh::custom(data), mesh) << "custom meshes are not shared";
}

TEST(RenderMesh, BoundsEncloseEveryVertex) {
    for (const MeshPtr& mesh : {meshes::box(), meshes::curvedRamp(), meshes::arrow(0.3f), meshes::sphere()}) {
        for (const Vertex& v : mesh->vertices())
            EXPECT_LE(glm::length(v.position - mesh->boundsCentre()), mesh->boundsRadius() + 1e-5f);
        EXPECT_LE(mesh->boundsRadius(), std::sqrt(3.0f) * 0.5f + 1e-5f);
    }
}
