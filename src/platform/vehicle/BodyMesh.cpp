/*
 * Builds flat-shaded triangle meshes for vehicle body parts and turns each into a shared mesh that
 * fits a unit box, together with the centre and size that put it back in place. The shape methods
 * append to one vertex and index list; the hand-built ones all end in triangle, which settles
 * winding and normal from a point on the hidden side, while ready-made meshes come in through add.
 * Once a builder is filled, finishBodyPart measures it, rescales and welds the vertices and stores
 * the mesh under its key. Later calls with that key reuse the stored mesh, so a key must always
 * stand for the same geometry.
 */
#include "platform/vehicle/BodyMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <mutex>
#include <numbers>

namespace blinker {

namespace {

/// The eight corners of a ring, round from its lower right: every loft has the
/// same count, so neighbouring rings join corner to corner.
std::array<glm::vec3, 8> corners(const LoftRing& r) {
    // A ring whose top is below its bottom counts as having no height, which also brings both
    // bevels to 0.
    const float height = std::max(r.top - r.bottom, 0.0f);
    // A bevel takes at most half the height, so the lower and upper ones can meet but not cross.
    // With halfBottom 0.8, bottom 0.2, top 1.0 and a bevel of 0.1, the first two corners are (0.7,
    // 0.2) and (0.8, 0.3). Half widths must not be negative, because std::clamp needs an upper
    // bound no lower than its lower one.
    const float bb = std::clamp(r.bevelBottom, 0.0f, std::min(r.halfBottom, height * 0.5f));
    const float bt = std::clamp(r.bevelTop, 0.0f, std::min(r.halfTop, height * 0.5f));
    return {glm::vec3(r.halfBottom - bb, r.bottom, r.z),  glm::vec3(r.halfBottom, r.bottom + bb, r.z),
            glm::vec3(r.halfTop, r.top - bt, r.z),        glm::vec3(r.halfTop - bt, r.top, r.z),
            glm::vec3(-(r.halfTop - bt), r.top, r.z),     glm::vec3(-r.halfTop, r.top - bt, r.z),
            glm::vec3(-r.halfBottom, r.bottom + bb, r.z), glm::vec3(-(r.halfBottom - bb), r.bottom, r.z)};
}

/// `data` with each corner that several triangles share kept once: the same
/// place, the same normal to within `normalSlack` and the same UV. A software
/// GL shades each vertex it is given, so a mesh of flat faces built a triangle
/// at a time costs it three vertices a triangle where about one would do.
MeshData welded(const MeshData& data, float normalSlack) {
    // The normal is held as whole steps of normalSlack, so tiny rounding differences usually fall
    // on the same key: with a slack of 1e-4, 0.70711 and 0.70712 both become 7071. Position and UV
    // have to match exactly.
    struct Key {
        glm::vec3 position;
        glm::ivec3 normal;
        glm::vec2 uv;
        bool operator<(const Key& o) const {
            for (int i = 0; i < 3; ++i)
                if (position[i] != o.position[i]) return position[i] < o.position[i];
            for (int i = 0; i < 3; ++i)
                if (normal[i] != o.normal[i]) return normal[i] < o.normal[i];
            for (int i = 0; i < 2; ++i)
                if (uv[i] != o.uv[i]) return uv[i] < o.uv[i];
            return false;
        }
    };
    MeshData out;
    std::map<Key, std::uint32_t> seen;
    std::vector<std::uint32_t> to(data.vertices.size());
    for (std::size_t i = 0; i < data.vertices.size(); ++i) {
        const Vertex& v = data.vertices[i];
        const Key key{v.position, glm::ivec3(glm::round(v.normal / normalSlack)), v.uv};
        // The value offered is the index the vertex would get if it is new; for a known key the
        // map keeps the earlier index and the first vertex stands for all its duplicates.
        auto [it, added] = seen.try_emplace(key, static_cast<std::uint32_t>(out.vertices.size()));
        if (added) out.vertices.push_back(v);
        to[i] = it->second;
    }
    out.indices.reserve(data.indices.size());
    // Triangles keep their order and count, only their corners are renumbered. An index beyond the
    // vertex list is passed on unchanged instead of reading past the end of the table.
    for (std::uint32_t index : data.indices) out.indices.push_back(index < to.size() ? to[index] : index);
    return out;
}

// Guards the map below, including the building of a missing mesh, so two threads asking for the
// same key cannot both build it.
std::mutex partsMutex;
std::map<std::string, MeshPtr>& sharedParts() {
    static std::map<std::string, MeshPtr> parts;
    return parts;
}

}  // namespace

// Corners may come in either order; `inside` decides which way the face looks, so it must lie off
// the triangle's plane, on the side that is not seen. Each triangle gets three vertices of its
// own, which keeps the shading flat until welding merges those that agree.
void BodyMeshBuilder::triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 inside) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const float area = glm::length(n);
    // The length of the cross product is twice the triangle's area. Written as a negated
    // comparison, the test also drops a triangle with NaN corners, and it keeps the division below
    // away from zero.
    if (!(area > 1e-8f)) return;  // corners that meet (a bevel of 0) make no face
    n /= area;
    // Wound counter-clockwise seen from outside: away from a point inside the part.
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) {
        std::swap(b, c);
        n = -n;
    }
    const auto first = static_cast<std::uint32_t>(data_.vertices.size());
    for (const glm::vec3& p : {a, b, c}) data_.vertices.push_back({p, n, glm::vec2(0.0f)});
    data_.indices.insert(data_.indices.end(), {first, first + 1, first + 2});
}

// The corners must run round the edge, in either direction. Where two neighbouring corners
// coincide, one half has no area and is dropped, leaving a single triangle.
void BodyMeshBuilder::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 inside) {
    // Split along the shorter diagonal; each half keeps its own flat normal.
    if (glm::length(c - a) <= glm::length(d - b)) {
        triangle(a, b, c, inside);
        triangle(a, c, d, inside);
    } else {
        triangle(a, b, d, inside);
        triangle(b, c, d, inside);
    }
}

// Rings may come in any order, as they are sorted from the highest z to the lowest before
// neighbours are joined. Fewer than two make nothing.
void BodyMeshBuilder::loft(std::vector<LoftRing> rings) {
    std::sort(rings.begin(), rings.end(), [](const LoftRing& a, const LoftRing& b) { return a.z > b.z; });
    if (rings.size() < 2) return;
    auto centre = [](const LoftRing& r) { return glm::vec3(0.0f, (r.bottom + r.top) * 0.5f, r.z); };
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        const auto a = corners(rings[i]), b = corners(rings[i + 1]);
        // The midpoint between the two ring centres lies within the section, so its eight side
        // faces all turn outwards.
        const glm::vec3 inside = (centre(rings[i]) + centre(rings[i + 1])) * 0.5f;
        for (std::size_t k = 0; k < 8; ++k) {
            const std::size_t n = (k + 1) % 8;
            quad(a[k], a[n], b[n], b[k], inside);
        }
    }
    // The two ends: a fan from the middle of each, facing away from its neighbour.
    for (const auto& [end, next] :
         {std::pair{rings.front(), rings[1]}, std::pair{rings.back(), rings[rings.size() - 2]}}) {
        const auto c = corners(end);
        const glm::vec3 mid = centre(end);
        const glm::vec3 inside = mid + (centre(next) - mid) * 0.5f;
        for (std::size_t k = 0; k < 8; ++k) triangle(mid, c[k], c[(k + 1) % 8], inside);
    }
}

void BodyMeshBuilder::add(const MeshData& data, const glm::mat4& transform) {
    // Normals turn by the inverse transpose so they stay perpendicular under uneven scaling. The
    // transform must be invertible: a scale of 0 on one axis would leave no usable normals.
    const glm::mat3 turn = glm::transpose(glm::inverse(glm::mat3(transform)));
    const auto first = static_cast<std::uint32_t>(data_.vertices.size());
    for (const Vertex& v : data.vertices)
        data_.vertices.push_back(
            {glm::vec3(transform * glm::vec4(v.position, 1.0f)), glm::normalize(turn * v.normal), v.uv});
    // A mirroring transform turns the winding inside out.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    for (std::size_t t = 0; t + 2 < data.indices.size(); t += 3) {
        const std::uint32_t a = data.indices[t], b = data.indices[t + 1], c = data.indices[t + 2];
        if (mirrored)
            data_.indices.insert(data_.indices.end(), {first + a, first + c, first + b});
        else
            data_.indices.insert(data_.indices.end(), {first + a, first + b, first + c});
    }
}

// The unit box is scaled first, then turned about z, x and y in that order, and moved last, since
// the matrix written last acts first on a vertex.
void BodyMeshBuilder::box(glm::vec3 centre, glm::vec3 size, glm::vec3 eulerDegrees) {
    static const MeshData unit = generateMesh({.kind = MeshKind::Box});
    glm::mat4 m = glm::translate(glm::mat4(1.0f), centre);
    m = glm::rotate(m, glm::radians(eulerDegrees.y), glm::vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(eulerDegrees.x), glm::vec3(1, 0, 0));
    m = glm::rotate(m, glm::radians(eulerDegrees.z), glm::vec3(0, 0, 1));
    add(unit, glm::scale(m, size));
}

void BodyMeshBuilder::disc(glm::vec3 centre, float radius, float width, int segments) {
    const MeshData unit = generateMesh({.kind = MeshKind::Cylinder, .segments = segments});
    glm::mat4 m = glm::translate(glm::mat4(1.0f), centre);
    // The quarter turn lays the cylinder's y axis along x, so the y scale of `width` becomes its
    // extent across the vehicle.
    m = glm::rotate(m, glm::radians(90.0f), glm::vec3(0, 0, 1));
    add(unit, glm::scale(m, glm::vec3(2.0f * radius, width, 2.0f * radius)));
}

// One call builds either the flat panel around a wheel opening at `x` or, with `lip`, only the
// strip that runs inwards from the opening's edge; a full arch takes both calls.
void BodyMeshBuilder::archPanel(float x, float depth, float y, float z, float radius, float top, int segments,
                                bool lip) {
    const float side = x < 0.0f ? -1.0f : 1.0f;
    // Goes from the panel towards the centre line on either side: x = -0.9 with a depth of 0.2
    // gives -0.7.
    const float inner = x - side * depth;
    const glm::vec3 wheel{inner, y, z};
    segments = std::max(segments, 2);
    for (int i = 0; i < segments; ++i) {
        // Along the semicircle from the front (angle 0) over the top to the back (angle pi).
        const float a0 = std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = std::numbers::pi_v<float> * static_cast<float>(i + 1) / static_cast<float>(segments);
        const glm::vec2 c0{radius * std::cos(a0), radius * std::sin(a0)};
        const glm::vec2 c1{radius * std::cos(a1), radius * std::sin(a1)};
        if (lip) {
            // The opening's edge, seen from below and from the wheel.
            const glm::vec3 p0{x, y + c0.y, z + c0.x}, p1{x, y + c1.y, z + c1.x};
            const glm::vec3 q0{inner, p0.y, p0.z}, q1{inner, p1.y, p1.z};
            // Twice as far out as the rim or more, this point makes the strip face the wheel
            // instead of away from it.
            const glm::vec3 outside = glm::vec3(x, y, z) + glm::vec3(0, (c0.y + c1.y) * 2.0f, (c0.x + c1.x) * 2.0f);
            quad(p0, p1, q1, q0, outside);
            continue;
        }
        // Each point of the circle, pushed out along its ray to the square's edge (or to `top`).
        auto toSquare = [&](glm::vec2 c) {
            // The nearer limit wins. With radius 0.35 and `top` 0.5 above y, the point at 45
            // degrees (0.247, 0.247) has factors 1.41 and 2.02 and lands on (0.35, 0.35); the one
            // at 90 degrees goes up to 0.5. The 1e9 stands in where a division by almost zero
            // would occur.
            const float scale =
                std::min(std::fabs(c.x) > 1e-4f ? radius / std::fabs(c.x) : 1e9f, c.y > 1e-4f ? (top - y) / c.y : 1e9f);
            // Never pulled inwards, so a `top` below the arch gives a panel of no width there
            // instead of one folded into the opening.
            return c * std::max(scale, 1.0f);
        };
        const glm::vec2 s0 = toSquare(c0), s1 = toSquare(c1);
        const glm::vec3 p0{x, y + c0.y, z + c0.x}, p1{x, y + c1.y, z + c1.x};
        const glm::vec3 q0{x, y + s0.y, z + s0.x}, q1{x, y + s1.y, z + s1.x};
        quad(p0, p1, q1, q0, wheel);
    }
}

void BodyMeshBuilder::annulus(float x, float inner, float outer, int segments) {
    segments = std::max(segments, 3);
    // The ring faces away from the centre line: towards -x for a negative x, otherwise towards +x.
    const glm::vec3 inside{x < 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f};
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i + 1) / static_cast<float>(segments);
        const glm::vec3 d0{0.0f, std::sin(a0), std::cos(a0)}, d1{0.0f, std::sin(a1), std::cos(a1)};
        const glm::vec3 at{x, 0.0f, 0.0f};
        quad(at + d0 * inner, at + d0 * outer, at + d1 * outer, at + d1 * inner,
             at + inside + (d0 + d1) * (inner + outer) * 0.25f);
    }
}

// `along` and `across` are half extents, so an `along` of length 0.5 makes a panel 1 long. Only
// the side `facing` points to matters, not its length, but it must not lie in the panel's plane.
void BodyMeshBuilder::panel(glm::vec3 centre, glm::vec3 along, glm::vec3 across, glm::vec3 facing) {
    quad(centre - along - across, centre + along - across, centre + along + across, centre - along + across,
         centre - facing);
}

void BodyMeshBuilder::flatDisc(glm::vec3 centre, glm::vec3 facing, float radius, int segments) {
    segments = std::max(segments, 3);
    const glm::vec3 n = glm::normalize(facing);
    // Any two directions at right angles to the normal will do for the circle. The helper axis
    // changes when the normal is nearly vertical, because the cross product of parallel vectors is
    // zero.
    const glm::vec3 u = glm::normalize(glm::cross(n, std::fabs(n.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0)));
    const glm::vec3 v = glm::cross(n, u);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i + 1) / static_cast<float>(segments);
        triangle(centre, centre + radius * (std::cos(a0) * u + std::sin(a0) * v),
                 centre + radius * (std::cos(a1) * u + std::sin(a1) * v), centre - n);
    }
}

BodyPart finishBodyPart(const std::string& key, const BodyMeshBuilder& builder) {
    return finishBodyPart(key, builder, BodyMeshBuilder{}, 0.0f);
}

BodyPart finishBodyPart(const std::string& key, const BodyMeshBuilder& builder, const BodyMeshBuilder& standIn,
                        float detail) {
    BodyPart part;
    const MeshData& data = builder.data();
    // With no triangles there is nothing to measure: the part goes back without a mesh and its key
    // is not stored.
    if (data.indices.empty()) return part;
    glm::vec3 low(1e9f), high(-1e9f);
    for (const Vertex& v : data.vertices) {
        low = glm::min(low, v.position);
        high = glm::max(high, v.position);
    }
    part.centre = (low + high) * 0.5f;
    // The minimum keeps a part that is flat along one axis, such as a single panel, from dividing
    // by zero below.
    part.size = glm::max(high - low, glm::vec3(1e-3f));
    // Into the unit box of the part itself, stand-in and all.
    auto toUnit = [&part](MeshData unit) {
        for (Vertex& v : unit.vertices) {
            v.position = (v.position - part.centre) / part.size;
            // Scaled back up by the object, a normal turns by the inverse: undo that here.
            v.normal = glm::normalize(v.normal * part.size);
        }
        return unit;
    };
    std::lock_guard lock(partsMutex);
    // A new key starts as a null pointer and is filled below while the lock is held. Centre and
    // size come from this call's builder even when the mesh is reused.
    MeshPtr& shared = sharedParts()[key];
    if (!shared)
        shared = standIn.empty()
                     ? Mesh::custom(welded(toUnit(data), 1e-4f))
                     : Mesh::custom(welded(toUnit(data), 1e-4f), welded(toUnit(standIn.data()), 1e-4f), detail);
    part.mesh = shared;
    return part;
}

}  // namespace blinker
