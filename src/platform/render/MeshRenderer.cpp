/*
 * Keeps a renderer's world pose in step with its transform and mesh, and enrols the renderer in
 * its scene's RenderWorld while it is enabled. worldPose() does its work on demand: it compares
 * the transform version and mesh id with those of the kept pose and rebuilds only on a difference.
 * addMeshObject() builds a placed object and gives it a renderer in one call.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderWorld.h"

namespace blinker {

void MeshRenderer::reflect(Reflect<MeshRenderer, ClassInfo>& r) { r.field("castShadows", &MeshRenderer::castShadows_); }

const WorldPose& MeshRenderer::worldPose() const {
    const std::uint64_t version = transform().version();
    const std::uint64_t meshId = mesh_ ? mesh_->id() : 0;
    if (version == poseVersion_ && meshId == poseMesh_) return pose_;
    poseVersion_ = version;
    poseMesh_ = meshId;

    // Starts with valid false, so a matrix with a NaN or infinity is kept as an undrawable pose
    // until the version or mesh changes.
    WorldPose pose;
    pose.model = transform().worldMatrix();
    bool finite = true;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) finite = finite && std::isfinite(pose.model[c][r]);
    if (finite) {
        // The cofactor matrix is the inverse transpose times the determinant:
        // it gives the same directions and stays defined for a zero scale.
        const glm::vec3 a(pose.model[0]), b(pose.model[1]), c(pose.model[2]);
        const float det = glm::dot(a, glm::cross(b, c));
        // The sign undoes the flip a negative determinant puts on the cofactors: a scale of (-1,
        // 1, 1) has det = -1, and its normal matrix comes out as diag(-1, 1, 1).
        const float sign = det < 0 ? -1.0f : 1.0f;
        pose.normal = glm::mat3(sign * glm::cross(b, c), sign * glm::cross(c, a), sign * glm::cross(a, b));
        pose.mirrored = det < 0;
        // A scale of (1, 2, 3) gives 3 here, so a radius of 0.5 becomes 1.5 and covers the most
        // stretched axis.
        const float scale = std::max({glm::length(a), glm::length(b), glm::length(c)});
        if (mesh_) {
            pose.centre = glm::vec3(pose.model * glm::vec4(mesh_->boundsCentre(), 1.0f));
            pose.radius = mesh_->boundsRadius() * scale;
            pose.roundWidth = mesh_->roundWidth(pose.model);
        }
        // Finite entries can still overflow once multiplied together, so the products are tested
        // too.
        pose.valid = std::isfinite(pose.radius) && std::isfinite(det);
    }
    pose_ = pose;
    return pose_;
}

void MeshRenderer::OnEnable() {
    if (Scene* s = scene()) RenderWorld::of(*s).add(*this);
}

void MeshRenderer::OnDisable() {
    if (Scene* s = scene())
        if (RenderWorld* world = s->findSystem<RenderWorld>()) world->remove(*this);
}

MeshRenderer& addMeshObject(Scene& scene, GameObject* parent, const char* name, MeshPtr mesh, glm::vec3 position,
                            glm::vec3 eulerDegrees, glm::vec3 scale, Material material) {
    GameObject& object = scene.create(name, parent);
    object.transform().setLocalPosition(position);
    object.transform().setLocalEulerAngles(eulerDegrees);
    object.transform().setLocalScale(scale);
    return object.addComponent<MeshRenderer>(std::move(mesh), std::move(material));
}

}  // namespace blinker
