// Meshes for car bodies, made from a few numbers: lofts through cross-sections
// with bevelled corners, boxes and arch pieces, merged into one mesh per colour.
// A finished part is brought into the unit box like every primitive, so its
// object's scale is its size; equal parts share one mesh.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace blinker {

/// One cross-section of a loft, across the car at `z`: from `bottom` to `top`,
/// `halfBottom` wide at its lower corners and `halfTop` at its upper ones,
/// the corners cut by `bevelBottom` and `bevelTop`.
struct LoftRing {
    float z = 0.0f;
    float bottom = 0.0f, top = 1.0f;
    float halfBottom = 0.5f, halfTop = 0.5f;
    float bevelBottom = 0.0f, bevelTop = 0.0f;
};

/// A mesh being put together in the car's own metres.
class BodyMeshBuilder {
public:
    /// Faces through `rings` (in any order along z, at least two), closed at both ends.
    void loft(std::vector<LoftRing> rings);
    /// A box at `centre`, turned by `eulerDegrees`.
    void box(glm::vec3 centre, glm::vec3 size, glm::vec3 eulerDegrees = glm::vec3(0.0f));
    /// Any mesh data, placed by `transform`.
    void add(const MeshData& data, const glm::mat4& transform);
    /// A cylinder along X (a disc seen from the side) at `centre`: `radius`, `width` along X.
    void disc(glm::vec3 centre, float radius, float width, int segments);
    /// The body panel round the top half of a wheel opening on the side at `x`
    /// (its outer face there, `depth` deep inwards): what lies between a
    /// semicircle of `radius` round (`y`, `z`) and the square about it, up to
    /// `top`. With `lip` it is the opening's inner edge instead, facing the wheel.
    void archPanel(float x, float depth, float y, float z, float radius, float top, int segments, bool lip);

    /// A flat ring in the plane at `x`, facing away from x = 0 (a rim's lip).
    void annulus(float x, float inner, float outer, int segments);
    /// A flat rectangle round `centre`, reaching `along` and `across` from it each
    /// way, seen from the side `facing` points to (one face: nothing edge-on).
    void panel(glm::vec3 centre, glm::vec3 along, glm::vec3 across, glm::vec3 facing);
    /// A flat disc of `segments` sides round `centre` across the plane `facing` is
    /// square to, seen from that side.
    void flatDisc(glm::vec3 centre, glm::vec3 facing, float radius, int segments);

    bool empty() const { return data_.indices.empty(); }
    std::size_t triangleCount() const { return data_.indices.size() / 3; }
    const MeshData& data() const { return data_; }

private:
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 inside);
    void triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 inside);
    MeshData data_;
};

/// A finished part: its mesh in the unit box, and where and how large to draw it.
struct BodyPart {
    MeshPtr mesh;
    glm::vec3 centre{0.0f};
    glm::vec3 size{1.0f};
};

/// Brings `builder`'s mesh into the unit box and shares it under `key`: the same
/// key gives the same mesh (so cars of one model draw in one batch). An empty
/// builder gives a part without a mesh.
BodyPart finishBodyPart(const std::string& key, const BodyMeshBuilder& builder);
/// The same, with `standIn` drawn in its place once the part is small on
/// screen: a simpler mesh of it in the same place, which leaves out details up
/// to `detail` of the part's width across (see Mesh::coarser).
BodyPart finishBodyPart(const std::string& key, const BodyMeshBuilder& builder, const BodyMeshBuilder& standIn,
                        float detail);

}  // namespace blinker
