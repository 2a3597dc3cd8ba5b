/*
 * Makes the vertices and triangles of the built-in shapes, tidies game code's own mesh data, and
 * measures how far a round shape's flat sides stray from the true curve. A requested shape is
 * first normalised, then looked up in a cache under a mutex, and generated only when no equal
 * shape is there. The generators work through one builder, which orients triangles by their
 * normals. Custom meshes skip the cache and are cleaned instead. Coarser versions of round shapes
 * are fetched on first demand through the same cache.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <glm/geometric.hpp>
#include <mutex>
#include <numbers>

namespace blinker {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Collects vertices and triangles. Faces are described by their outward
// normals; tri() orders each triangle's corners to agree with them, so every
// primitive winds the same way without hand-checking each face.
class Builder {
public:
    // Takes a normal of any length except zero, which cannot be normalised. The returned index
    // lets neighbouring triangles share the vertex, and with it a smooth normal.
    std::uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        data.vertices.push_back({p, glm::normalize(n), uv});
        return static_cast<std::uint32_t>(data.vertices.size() - 1);
    }

    // The cross product points to the side from which a, b, c run counter-clockwise; if that is
    // against the summed normals, two corners are swapped. For example (0,0,0), (1,0,0), (0,0,1)
    // with normals up gives a cross product of (0,-1,0), so b and c change places and the triangle
    // faces up.
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& v = data.vertices;
        const glm::vec3 face = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
        const glm::vec3 wanted = v[a].normal + v[b].normal + v[c].normal;
        if (glm::dot(face, wanted) < 0) std::swap(b, c);
        data.indices.insert(data.indices.end(), {a, b, c});
    }

    /// Four corners in order around the quad.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }

    /// A flat quad: corners in order around it, one normal, UVs per corner.
    void flatQuad(const std::array<glm::vec3, 4>& p, glm::vec3 n, const std::array<glm::vec2, 4>& uv) {
        // Four vertices of its own for each flat face: sharing them with a neighbour would share
        // the normal too and round off the edge between them.
        const std::uint32_t a = vertex(p[0], n, uv[0]), b = vertex(p[1], n, uv[1]);
        const std::uint32_t c = vertex(p[2], n, uv[2]), d = vertex(p[3], n, uv[3]);
        quad(a, b, c, d);
    }

    MeshData data;
};

constexpr std::array<glm::vec2, 4> kQuadUv{glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)};

MeshData makeBox() {
    Builder b;
    struct Face {
        glm::vec3 n, t, s;  // normal, then the directions of u and v
    };
    // Corners follow from the three directions. For the +X face the centre is (0.5, 0, 0), so the
    // first corner, half a step back along t and s, is (0.5, -0.5, 0.5) with UV (0, 0), and the
    // second is (0.5, -0.5, -0.5) with UV (1, 0).
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        const glm::vec3 c = f.n * 0.5f;
        b.flatQuad({c - 0.5f * f.t - 0.5f * f.s, c + 0.5f * f.t - 0.5f * f.s, c + 0.5f * f.t + 0.5f * f.s,
                    c - 0.5f * f.t + 0.5f * f.s},
                   f.n, kQuadUv);
    }
    // A member of a local is not moved on return by itself; without std::move the vertex and index
    // lists would be copied.
    return std::move(b.data);
}

// The two side walls of a ramp-like solid: a fan from the bottom back corner
// (z = +0.5, y = -0.5) to the profile points, which run from the front bottom
// to the back top. The fan is valid because every profile point is visible
// from that corner.
void rampSides(Builder& b, const std::vector<glm::vec2>& profileZY) {
    // Both walls use the same corner order; tri() turns the triangles of one of them round to suit
    // its normal. A profile of n points gives n - 1 triangles a side: one for the wedge, 12 for a
    // curved ramp of 12 segments.
    for (float x : {-0.5f, 0.5f}) {
        const glm::vec3 n(x > 0 ? 1.0f : -1.0f, 0, 0);
        auto at = [&](glm::vec2 zy) { return b.vertex({x, zy.y, zy.x}, n, {zy.x + 0.5f, zy.y + 0.5f}); };
        const std::uint32_t corner = at({0.5f, -0.5f});
        std::uint32_t previous = at(profileZY.front());
        for (std::size_t i = 1; i < profileZY.size(); ++i) {
            const std::uint32_t next = at(profileZY[i]);
            b.tri(corner, previous, next);
            previous = next;
        }
    }
}

void rampBottomAndBack(Builder& b) {
    b.flatQuad({glm::vec3(-0.5f, -0.5f, -0.5f), glm::vec3(0.5f, -0.5f, -0.5f), glm::vec3(0.5f, -0.5f, 0.5f),
                glm::vec3(-0.5f, -0.5f, 0.5f)},
               {0, -1, 0}, kQuadUv);
    b.flatQuad({glm::vec3(-0.5f, -0.5f, 0.5f), glm::vec3(0.5f, -0.5f, 0.5f), glm::vec3(0.5f, 0.5f, 0.5f),
                glm::vec3(-0.5f, 0.5f, 0.5f)},
               {0, 0, 1}, kQuadUv);
}

MeshData makeWedge() {
    Builder b;
    rampBottomAndBack(b);
    // The slope climbs from the front bottom edge to the back top edge, so its normal leans up and
    // forward; vertex() brings (0, 1, -1) to unit length.
    b.flatQuad({glm::vec3(-0.5f, -0.5f, -0.5f), glm::vec3(0.5f, -0.5f, -0.5f), glm::vec3(0.5f, 0.5f, 0.5f),
                glm::vec3(-0.5f, 0.5f, 0.5f)},
               {0, 1, -1}, kQuadUv);
    rampSides(b, {{-0.5f, -0.5f}, {0.5f, 0.5f}});
    return std::move(b.data);
}

// The riding surface is a quarter circle of radius 1 about (z, y) = (-0.5, 0.5):
// flat where it meets the ground at the front, vertical at the back.
MeshData makeCurvedRamp(int segments) {
    Builder b;
    rampBottomAndBack(b);
    std::vector<glm::vec2> profile;
    for (int i = 0; i <= segments; ++i) {
        // The angle runs from -90 to 0 degrees. Halfway, at -45 degrees, the point is (z, y) =
        // (-0.5 + 0.707, 0.5 - 0.707), about (0.207, -0.207), which lies below the wedge's
        // straight slope.
        const float a = -0.5f * kPi + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        profile.push_back(glm::vec2(-0.5f, 0.5f) + glm::vec2(std::cos(a), std::sin(a)));
    }
    // The last point lands exactly on the corner, without rounding noise.
    profile.front() = {-0.5f, -0.5f};
    profile.back() = {0.5f, 0.5f};
    std::vector<std::uint32_t> left, right;
    for (int i = 0; i <= segments; ++i) {
        const glm::vec2 zy = profile[static_cast<std::size_t>(i)];
        // Neighbouring strips share these vertices, so the surface shades as a smooth curve: the
        // normal points straight up at the front and straight along -Z at the back.
        const glm::vec3 n(0, 0.5f - zy.y, -0.5f - zy.x);  // towards the circle's centre
        const float v = static_cast<float>(i) / static_cast<float>(segments);
        left.push_back(b.vertex({-0.5f, zy.y, zy.x}, n, {0, v}));
        right.push_back(b.vertex({0.5f, zy.y, zy.x}, n, {1, v}));
    }
    for (int i = 0; i < segments; ++i) {
        const auto k = static_cast<std::size_t>(i);
        b.quad(left[k], right[k], right[k + 1], left[k + 1]);
    }
    rampSides(b, profile);
    return std::move(b.data);
}

MeshData makeCylinder(int segments) {
    Builder b;
    std::vector<std::uint32_t> bottom, top;
    // One column more than there are segments: the first and last stand in the same place but
    // carry u = 0 and u = 1. With a shared column the last strip would run its texture backwards
    // from nearly 1 to 0.
    for (int j = 0; j <= segments; ++j) {
        const float u = static_cast<float>(j) / static_cast<float>(segments);
        const float a = 2 * kPi * (j == segments ? 0.0f : u);  // the seam closes exactly
        const glm::vec3 n(std::cos(a), 0, std::sin(a));
        bottom.push_back(b.vertex({0.5f * n.x, -0.5f, 0.5f * n.z}, n, {u, 0}));
        top.push_back(b.vertex({0.5f * n.x, 0.5f, 0.5f * n.z}, n, {u, 1}));
    }
    for (int j = 0; j < segments; ++j) {
        const auto k = static_cast<std::size_t>(j);
        b.quad(bottom[k], bottom[k + 1], top[k + 1], top[k]);
    }
    // The caps get vertices of their own with upright normals, which keeps the rim sharp. Their
    // UVs are a flat projection with no seam, so the ring needs no doubled column and wraps round
    // by the modulo.
    for (float y : {-0.5f, 0.5f}) {
        const glm::vec3 n(0, y > 0 ? 1.0f : -1.0f, 0);
        const std::uint32_t centre = b.vertex({0, y, 0}, n, {0.5f, 0.5f});
        std::vector<std::uint32_t> ring;
        for (int j = 0; j < segments; ++j) {
            const float a = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const float x = 0.5f * std::cos(a), z = 0.5f * std::sin(a);
            ring.push_back(b.vertex({x, y, z}, n, {x + 0.5f, z + 0.5f}));
        }
        for (std::size_t j = 0; j < ring.size(); ++j) b.tri(centre, ring[j], ring[(j + 1) % ring.size()]);
    }
    return std::move(b.data);
}

MeshData makeSphere(int segments) {
    Builder b;
    // Half as many rings as segments keeps the cells about square, since pole to pole is half a
    // turn: 24 segments give 12 rings. At least two are needed for a row between the poles.
    const int rings = std::max(2, segments / 2);
    std::vector<std::uint32_t> grid;
    for (int i = 0; i <= rings; ++i) {
        const float t = kPi * static_cast<float>(i) / static_cast<float>(rings);
        // Exact poles, so the pole vertices of every column meet in one point.
        const float sinT = (i == 0 || i == rings) ? 0.0f : std::sin(t);
        const float cosT = i == 0 ? 1.0f : i == rings ? -1.0f : std::cos(t);
        // The seam column is doubled as in the cylinder, so a row holds segments + 1 vertices,
        // which is the stride the index function below uses.
        for (int j = 0; j <= segments; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(segments);
            const float a = 2 * kPi * (j == segments ? 0.0f : u);
            const glm::vec3 n(sinT * std::cos(a), cosT, sinT * std::sin(a));
            grid.push_back(b.vertex(0.5f * n, n, {u, 1.0f - static_cast<float>(i) / static_cast<float>(rings)}));
        }
    }
    auto at = [&](int i, int j) { return grid[static_cast<std::size_t>(i * (segments + 1) + j)]; };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            // The pole rows are triangles: the quad's two pole corners are one point.
            if (i != 0) b.tri(at(i, j), at(i + 1, j), at(i, j + 1));
            // The top row keeps only this triangle and the bottom row only the one before it,
            // which avoids triangles of no area at the poles. With 24 segments and 12 rings that
            // makes 2 * 24 * 11 = 528 triangles.
            if (i != rings - 1) b.tri(at(i, j + 1), at(i + 1, j), at(i + 1, j + 1));
        }
    return std::move(b.data);
}

// A single sheet at y = 0 facing up. Tiling only stretches the UVs: a tiling of (4, 2) puts UV (4,
// 2) at the corner (0.5, 0, 0.5), while the size stays 1 by 1.
MeshData makePlane(glm::vec2 tiling) {
    Builder b;
    b.flatQuad(
        {glm::vec3(-0.5f, 0, -0.5f), glm::vec3(0.5f, 0, -0.5f), glm::vec3(0.5f, 0, 0.5f), glm::vec3(-0.5f, 0, 0.5f)},
        {0, 1, 0}, {glm::vec2(0, 0), glm::vec2(tiling.x, 0), tiling, glm::vec2(0, tiling.y)});
    return std::move(b.data);
}

// Outline of the arrow in (x, z), counter-clockwise seen from above: a shaft
// at the back and a head from z = 0 to the tip at z = +0.5.
constexpr std::array<glm::vec2, 7> kArrowOutline{
    glm::vec2(-0.2f, -0.5f), glm::vec2(0.2f, -0.5f), glm::vec2(0.2f, 0.0f), glm::vec2(0.5f, 0.0f),
    glm::vec2(0.0f, 0.5f),   glm::vec2(-0.5f, 0.0f), glm::vec2(-0.2f, 0.0f)};
// Triangles over the outline; the head is split at the shaft's corners so
// that no edge ends in the middle of another.
constexpr std::array<std::array<int, 3>, 5> kArrowTriangles{{{0, 1, 2}, {0, 2, 6}, {2, 3, 4}, {6, 2, 4}, {6, 4, 5}}};

MeshData makeArrow(float depth) {
    Builder b;
    // Without depth the arrow is one sheet facing up; a second face and side walls would lie in
    // the same plane or have no area.
    const bool flat = depth <= 0;
    const float half = 0.5f * depth;
    for (float y : flat ? std::vector<float>{0.0f} : std::vector<float>{half, -half}) {
        const glm::vec3 n(0, y >= 0 ? 1.0f : -1.0f, 0);
        std::array<std::uint32_t, kArrowOutline.size()> ids{};
        for (std::size_t i = 0; i < kArrowOutline.size(); ++i) {
            const glm::vec2 p = kArrowOutline[i];
            ids[i] = b.vertex({p.x, y, p.y}, n, {p.x + 0.5f, p.y + 0.5f});
        }
        for (const auto& t : kArrowTriangles)
            b.tri(ids[static_cast<std::size_t>(t[0])], ids[static_cast<std::size_t>(t[1])],
                  ids[static_cast<std::size_t>(t[2])]);
    }
    if (flat) return std::move(b.data);
    // The whole outline is measured first, so that u runs evenly from 0 to 1 round the walls. It
    // comes to about 3.414, so the first edge, 0.4 long, covers u from 0 to about 0.117.
    float perimeter = 0;
    for (std::size_t i = 0; i < kArrowOutline.size(); ++i)
        perimeter += glm::length(kArrowOutline[(i + 1) % kArrowOutline.size()] - kArrowOutline[i]);
    float run = 0;
    for (std::size_t i = 0; i < kArrowOutline.size(); ++i) {
        const glm::vec2 p = kArrowOutline[i], q = kArrowOutline[(i + 1) % kArrowOutline.size()];
        // For the first edge, from (-0.2, -0.5) to (0.2, -0.5), d is (0.4, 0) and the normal below
        // becomes (0, 0, -0.4): out of the arrow's back, and made unit length by vertex().
        const glm::vec2 d = q - p;
        // The outline runs counter-clockwise, so the outside is on its right.
        const glm::vec3 n(d.y, 0, -d.x);
        const float u0 = run / perimeter, u1 = (run + glm::length(d)) / perimeter;
        run += glm::length(d);
        b.flatQuad({glm::vec3(p.x, -half, p.y), glm::vec3(q.x, -half, q.y), glm::vec3(q.x, half, q.y),
                    glm::vec3(p.x, half, p.y)},
                   n, {glm::vec2(u0, 0), glm::vec2(u1, 0), glm::vec2(u1, 1), glm::vec2(u0, 1)});
    }
    return std::move(b.data);
}

// Atomic because custom meshes are built without the cache's lock, perhaps on several threads at
// once. Counting starts at 1, so no mesh gets id 0 in practice.
std::atomic<std::uint64_t> nextMeshId{1};

// Guards the list returned by cache(): hold it for as long as the list is in use. Entries are only
// ever added, so a cached mesh lives until the program ends.
std::mutex cacheMutex;
std::vector<MeshPtr>& cache() {
    static std::vector<MeshPtr> meshes;
    return meshes;
}

}  // namespace

// Brings shapes that would generate the same mesh to equal values, so they share one cache entry,
// and puts the counts in the range the generators need. Only fields the kind uses are carried
// over: a box asked for with 7 segments equals a plain box.
MeshShape MeshShape::normalised() const {
    MeshShape s;
    s.kind = kind;
    // Zero or less asks for the default, other counts are clamped: a sphere given 0 gets 24
    // segments, 2 becomes 4 and 500 becomes 128.
    auto count = [this](int fallback, int lo, int hi) {
        return segments <= 0 ? fallback : std::clamp(segments, lo, hi);
    };
    switch (kind) {
        case MeshKind::CurvedRamp:
            s.segments = count(12, 1, 64);
            break;
        case MeshKind::Cylinder:
            s.segments = count(24, 3, 128);
            break;
        case MeshKind::Sphere:
            s.segments = count(24, 4, 128);
            break;
        case MeshKind::Plane:
            for (int i = 0; i < 2; ++i)
                s.tiling[i] = std::isfinite(tiling[i]) && tiling[i] > 0 ? std::clamp(tiling[i], 1e-3f, 1e4f) : 1.0f;
            break;
        case MeshKind::Arrow:
            // NaN, infinite, zero and negative depths all give the flat arrow, which closed()
            // below then reports as open.
            s.depth = std::isfinite(depth) && depth > 0 ? std::min(depth, 100.0f) : 0.0f;
            break;
        default:
            break;
    }
    return s;
}

// Tells whether the surface encloses a volume. A custom mesh is taken as open, since its triangles
// are not examined.
bool MeshShape::closed() const {
    switch (kind) {
        case MeshKind::Plane:
        case MeshKind::Custom:
            return false;
        case MeshKind::Arrow:
            return normalised().depth > 0;
        default:
            return true;
    }
}

MeshData generateMesh(const MeshShape& shape) {
    // Normalising here as well lets a caller pass any shape: the generators divide by the segment
    // count and would fail on 0. It changes nothing for a shape that is normalised already.
    const MeshShape s = shape.normalised();
    switch (s.kind) {
        case MeshKind::Box:
            return makeBox();
        case MeshKind::Wedge:
            return makeWedge();
        case MeshKind::CurvedRamp:
            return makeCurvedRamp(s.segments);
        case MeshKind::Cylinder:
            return makeCylinder(s.segments);
        case MeshKind::Sphere:
            return makeSphere(s.segments);
        case MeshKind::Plane:
            return makePlane(s.tiling);
        case MeshKind::Arrow:
            return makeArrow(s.depth);
        case MeshKind::Custom:
            break;
    }
    return {};
}

// The bounding sphere is centred on the middle of the bounding box and reaches to the farthest
// vertex. It encloses the mesh but need not be the smallest such sphere. For the unit box the
// radius is the square root of 0.75, about 0.866.
Mesh::Mesh(MeshShape shape, MeshData data) : id_(nextMeshId++), shape_(shape), data_(std::move(data)) {
    if (data_.vertices.empty()) return;
    glm::vec3 lo = data_.vertices.front().position, hi = lo;
    for (const Vertex& v : data_.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    boundsCentre_ = 0.5f * (lo + hi);
    for (const Vertex& v : data_.vertices)
        boundsRadius_ = std::max(boundsRadius_, glm::length(v.position - boundsCentre_));
}

MeshPtr Mesh::get(const MeshShape& shape) {
    const MeshShape s = shape.normalised();
    // A shape alone carries no custom geometry, so this gives a new empty mesh and leaves the
    // cache out of it.
    if (s.kind == MeshKind::Custom) return custom({});
    // Held through the search and the generation, so two threads asking for the same new shape
    // cannot both build it. The mutex is not recursive: nothing called from here on may come back
    // to get() or cachedCount().
    std::lock_guard lock(cacheMutex);
    for (const MeshPtr& mesh : cache())
        if (mesh->shape() == s) return mesh;
    cache().push_back(std::make_shared<const Mesh>(s, generateMesh(s)));
    return cache().back();
}

namespace {

/// Game code's own mesh data made safe to draw: normals of unit length, no
/// non-finite UVs, no triangle with an index past the vertices or a
/// non-finite corner.
MeshData cleanCustom(MeshData data) {
    MeshData clean;
    // The vertices keep their number and order, even those no triangle uses afterwards, so the
    // caller's indices still point at the right ones.
    clean.vertices = std::move(data.vertices);
    for (Vertex& v : clean.vertices) {
        // A non-finite normal is given length 0 and so takes the same way out as a zero one: it
        // becomes straight up.
        const float length = finite(v.normal) ? glm::length(v.normal) : 0.0f;
        v.normal = length > 1e-12f ? v.normal / length : glm::vec3(0, 1, 0);
        if (!std::isfinite(v.uv.x) || !std::isfinite(v.uv.y)) v.uv = glm::vec2(0);
    }
    const std::size_t n = clean.vertices.size();
    // One or two indices left over at the end form no triangle and are dropped: 7 indices give two
    // triangles at most.
    for (std::size_t t = 0; t + 2 < data.indices.size(); t += 3) {
        const std::uint32_t a = data.indices[t], b = data.indices[t + 1], c = data.indices[t + 2];
        // This test must come first, as the next one reads the vertices at these indices.
        if (a >= n || b >= n || c >= n) continue;
        if (!finite(clean.vertices[a].position) || !finite(clean.vertices[b].position) ||
            !finite(clean.vertices[c].position))
            continue;
        clean.indices.insert(clean.indices.end(), {a, b, c});
    }
    return clean;
}

}  // namespace

MeshPtr Mesh::custom(MeshData data) {
    MeshShape shape;
    shape.kind = MeshKind::Custom;
    return std::make_shared<const Mesh>(shape, cleanCustom(std::move(data)));
}

MeshPtr Mesh::custom(MeshData data, MeshData coarse, float detail) {
    MeshShape shape;
    shape.kind = MeshKind::Custom;
    // Both are built as non-const so that the links between them can be set before the result is
    // handed out as a pointer to const.
    auto fine = std::make_shared<Mesh>(shape, cleanCustom(std::move(data)));
    auto standIn = std::make_shared<Mesh>(shape, cleanCustom(std::move(coarse)));
    if (!standIn->data_.indices.empty() && std::isfinite(detail) && detail > 0.0f) {
        standIn->standInDetail_ = detail;
        fine->coarser_ = std::move(standIn);
    }
    return fine;
}

const MeshPtr& Mesh::coarser() const {
    // Worked out on the first call only, and call_once makes that hold when several threads ask
    // together. The others wait and then read the finished pointer.
    std::call_once(coarserOnce_, [this] {
        int segments = 0;
        if (shape_.kind == MeshKind::Cylinder || shape_.kind == MeshKind::Sphere)
            segments = shape_.segments > 12 ? 12 : shape_.segments > 8 ? 8 : shape_.segments > 6 ? 6 : 4;
        else if (shape_.kind == MeshKind::CurvedRamp)
            segments = shape_.segments > 6 ? 6 : 4;
        // Ends the chain when the step would not lower the count. A sphere of 24 goes to 12, 8, 6
        // and 4, and a curved ramp of 12 to 6 and 4; the last one has no coarser mesh. Shapes with
        // different counts soon meet in the same cached meshes.
        if (shape_.segments <= segments) return;
        MeshShape shape = shape_;
        shape.segments = segments;
        coarser_ = get(shape);
    });
    return coarser_;
}

float Mesh::outlineError(float width) const {
    // A circle of n chords falls short of the curve by r (1 - cos(pi / n)) midway along each.
    int perTurn = 0;
    if (shape_.kind == MeshKind::Cylinder || shape_.kind == MeshKind::Sphere) perTurn = shape_.segments;
    if (shape_.kind == MeshKind::CurvedRamp) perTurn = 4 * shape_.segments;  // a quarter of a turn
    if (shape_.kind == MeshKind::Custom) return standInDetail_ * width;
    if (perTurn < 3) return 0.0f;
    return 0.5f * width * (1.0f - std::cos(std::numbers::pi_v<float> / static_cast<float>(perTurn)));
}

// Gives the diameter that outlineError() works from. The lengths of the matrix's first three
// columns are the scales along the mesh's own axes, whatever the rotation; the position plays no
// part. With scales (2, 5, 3) a cylinder is 3 wide, a sphere 5 and a curved ramp 2 * 5 = 10.
float Mesh::roundWidth(const glm::mat4& model) const {
    const float x = glm::length(glm::vec3(model[0])), y = glm::length(glm::vec3(model[1])),
                z = glm::length(glm::vec3(model[2]));
    switch (shape_.kind) {
        case MeshKind::Cylinder:
            return std::max(x, z);  // a unit circle across X and Z
        case MeshKind::Sphere:
            return std::max({x, y, z});
        case MeshKind::CurvedRamp:
            return 2.0f * std::max(y, z);  // a quarter of a circle of radius 1 in YZ
        default:
            // For other shapes the bounding sphere's diameter times the largest scale, which is
            // never less than the true width of a mesh that is only moved, turned and scaled.
            return 2.0f * boundsRadius_ * std::max({x, y, z});
    }
}

std::size_t Mesh::cachedCount() {
    // The list may be growing on another thread, so even reading its size needs the lock.
    std::lock_guard lock(cacheMutex);
    return cache().size();
}

namespace meshes {
// These shortcuts go through the cache, so equal arguments give the same mesh back. Arguments are
// normalised on the way: cylinder(0) and cylinder(24) return one and the same mesh.
MeshPtr box() { return Mesh::get({.kind = MeshKind::Box}); }
MeshPtr wedge() { return Mesh::get({.kind = MeshKind::Wedge}); }
MeshPtr curvedRamp(int segments) { return Mesh::get({.kind = MeshKind::CurvedRamp, .segments = segments}); }
MeshPtr cylinder(int segments) { return Mesh::get({.kind = MeshKind::Cylinder, .segments = segments}); }
MeshPtr sphere(int segments) { return Mesh::get({.kind = MeshKind::Sphere, .segments = segments}); }
MeshPtr plane(glm::vec2 tiling) { return Mesh::get({.kind = MeshKind::Plane, .tiling = tiling}); }
MeshPtr arrow(float depth) { return Mesh::get({.kind = MeshKind::Arrow, .depth = depth}); }
}  // namespace meshes

}  // namespace blinker
