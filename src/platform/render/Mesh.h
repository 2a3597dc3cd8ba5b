// Meshes made in code from a few primitives. Every primitive is unit-sized and
// centred on its object's origin, so the transform's scale is the object's size.
// Meshes are immutable and shared: equal shapes give the same Mesh, and the GL
// side keeps one set of buffers per mesh id.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <mutex>
#include <vector>

namespace blinker {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
};

enum class MeshKind : std::uint8_t {
    Box,         ///< [-0.5, 0.5] on every axis
    Wedge,       ///< a straight ramp: low edge at z = -0.5, top edge at z = +0.5
    CurvedRamp,  ///< a quarter pipe: the top follows a quarter circle, vertical at z = +0.5
    Cylinder,    ///< along Y, radius 0.5, height 1, with caps (wheels)
    Sphere,      ///< radius 0.5
    Plane,       ///< the XZ square facing +Y, UVs repeated `tiling` times
    Arrow,       ///< in XZ pointing +Z; flat (facing +Y) or extruded `depth` high
    Custom,      ///< made by game code from its own vertices
};

/// What a generated mesh is made from. Shapes are normalised before use (bad
/// numbers replaced, counts clamped), so two shapes that mean the same mesh compare equal.
struct MeshShape {
    MeshKind kind = MeshKind::Box;
    int segments = 0;              ///< around a cylinder or sphere, along a curved ramp; 0 = default
    glm::vec2 tiling{1.0f, 1.0f};  ///< plane only
    float depth = 0.0f;            ///< arrow only: 0 makes a flat arrow
    bool operator==(const MeshShape&) const = default;

    MeshShape normalised() const;
    /// True when the mesh encloses a volume (every edge shared by two faces).
    bool closed() const;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  ///< triangles, wound counter-clockwise seen from outside
};

/// Builds a primitive's vertices without the cache (tests, tools).
MeshData generateMesh(const MeshShape& shape);

class Mesh;
using MeshPtr = std::shared_ptr<const Mesh>;

class Mesh {
public:
    Mesh(MeshShape shape, MeshData data);

    std::uint64_t id() const { return id_; }
    const MeshShape& shape() const { return shape_; }
    const std::vector<Vertex>& vertices() const { return data_.vertices; }
    const std::vector<std::uint32_t>& indices() const { return data_.indices; }
    std::size_t triangleCount() const { return data_.indices.size() / 3; }

    /// The local bounding sphere, for culling.
    const glm::vec3& boundsCentre() const { return boundsCentre_; }
    float boundsRadius() const { return boundsRadius_; }

    /// The shared mesh of a shape, generated on first use.
    static std::shared_ptr<const Mesh> get(const MeshShape& shape);
    /// A mesh from game code's own data. Triangles with an index past the
    /// vertices, or with a non-finite corner, are dropped; it is not cached.
    static std::shared_ptr<const Mesh> custom(MeshData data);
    /// A mesh from game code's own data with a simpler stand-in, drawn in its
    /// place once it is small on screen: `coarse` (in the same unit box) leaves
    /// out details up to `detail` of the mesh's width across (0.1: a spoke a
    /// tenth as wide as the wheel).
    static std::shared_ptr<const Mesh> custom(MeshData data, MeshData coarse, float detail);

    /// The same shape with fewer segments, for drawing it small on screen (a
    /// chain: 24 segments, then 12, 8, 6 and 4; a ramp's 12, then 6, then 4; a
    /// custom mesh's stand-in); null when there is none (boxes, wedges, planes,
    /// or already the coarsest).
    const MeshPtr& coarser() const;
    /// How far the outline strays from the true curve, at most, when the
    /// round part is `width` across (in the same units): 0 for straight sides;
    /// for a custom mesh's stand-in, the details it leaves out.
    float outlineError(float width) const;
    /// How wide the round part of the mesh is in the world under `model`: the
    /// width its segments must keep round on screen (a thin tall post is as
    /// wide as its cross-section, not as its height). For straight-sided
    /// meshes, the bounding sphere's diameter.
    float roundWidth(const glm::mat4& model) const;

    /// Shared meshes alive in the cache (tests and diagnostics).
    static std::size_t cachedCount();

private:
    std::uint64_t id_;
    MeshShape shape_;
    MeshData data_;
    glm::vec3 boundsCentre_{0.0f};
    float boundsRadius_ = 0.0f;
    float standInDetail_ = 0.0f;  ///< a stand-in's details left out, as a share of its width
    mutable std::once_flag coarserOnce_;
    mutable MeshPtr coarser_;
};

namespace meshes {
MeshPtr box();
MeshPtr wedge();
MeshPtr curvedRamp(int segments = 12);
MeshPtr cylinder(int segments = 24);
MeshPtr sphere(int segments = 24);
MeshPtr plane(glm::vec2 tiling = {1.0f, 1.0f});
MeshPtr arrow(float depth = 0.0f);
}  // namespace meshes

}  // namespace blinker
