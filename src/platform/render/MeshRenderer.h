// Draws a mesh with a material of its own at its object's transform. Enabled
// renderers on active objects are drawn by every camera that sees them.
#pragma once

#include <cstdint>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace blinker {

class GameObject;
class Scene;

/// Where a renderer is in the world this frame, kept until its transform moves.
struct WorldPose {
    glm::mat4 model{1.0f};
    glm::mat3 normal{1.0f};  ///< turns mesh normals into world directions (length not kept)
    glm::vec3 centre{0.0f};  ///< bounding sphere, for culling
    float radius = 0.0f;
    float roundWidth = 0.0f;  ///< width of the mesh's round part, for detail levels (see Mesh::roundWidth)
    bool mirrored = false;    ///< a negative scale turns the winding inside out
    bool valid = false;       ///< false for a non-finite transform: such an object is not drawn
};

class MeshRenderer : public Behaviour<MeshRenderer> {
public:
    static constexpr const char* typeName = "MeshRenderer";
    static void reflect(Reflect<MeshRenderer, ClassInfo>& r);

    MeshRenderer() = default;
    explicit MeshRenderer(MeshPtr mesh, Material material = {})
        : mesh_(std::move(mesh)), material_(std::move(material)) {}

    const MeshPtr& mesh() const { return mesh_; }
    void setMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }
    /// This renderer's own material: changing it changes no other object.
    Material& material() { return material_; }
    const Material& material() const { return material_; }
    void setMaterial(Material material) { material_ = std::move(material); }

    bool castShadows() const { return castShadows_; }
    void setCastShadows(bool cast) { castShadows_ = cast; }

    /// The world pose, recomputed only when the transform's version or the mesh changed.
    const WorldPose& worldPose() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    MeshPtr mesh_;
    Material material_;
    bool castShadows_ = true;
    mutable WorldPose pose_;
    mutable std::uint64_t poseVersion_ = 0;
    mutable std::uint64_t poseMesh_ = 0;
};

/// Makes a child of `parent` (or a root object) at a local position, rotation
/// (Euler degrees) and scale, drawn with `mesh` and `material`: how scenes lay
/// out props and how car bodies are put together.
MeshRenderer& addMeshObject(Scene& scene, GameObject* parent, const char* name, MeshPtr mesh, glm::vec3 position,
                            glm::vec3 eulerDegrees, glm::vec3 scale, Material material);

}  // namespace blinker
