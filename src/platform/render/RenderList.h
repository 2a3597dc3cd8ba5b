// What one view draws this frame, grouped for instanced drawing: one batch per
// mesh, texture, shading and blend state, each a run of per-instance records that the
// GL side uploads as they are.
#pragma once

#include <array>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <unordered_map>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace blinker {

class MeshRenderer;
class RenderSettings;

/// The six planes of a view volume, pointing inwards.
struct Frustum {
    std::array<glm::vec4, 6> planes{};
    /// Planes of a combined projection * view matrix (either depth convention).
    static Frustum fromMatrix(const glm::mat4& viewProjection);
    bool intersectsSphere(const glm::vec3& centre, float radius) const;
};

/// One drawn copy of a mesh, laid out as the instanced vertex attributes read it.
struct Instance {
    glm::mat4 model{1.0f};  ///< the shader derives the normals' turn from it, as WorldPose::normal
    glm::vec4 colour{1.0f};
    glm::vec4 uvTransform{0, 0, 1, 1};  ///< offset (xy) and scale (zw) of "_MainTex"
    glm::vec4 emission{0.0f};
};

struct Batch {
    MeshPtr mesh;
    TextureKind texture = TextureKind::None;
    Shading shading = Shading::Lit;
    bool transparent = false;  ///< blended, drawn after every opaque batch, far to near
    /// Opaque and all round the eye (the ground, a road): drawn after the other
    /// opaque batches, so the depth test spares the pixels they cover, in
    /// reverse order and with a strict depth test (see RenderList::build).
    bool backdrop = false;
    bool mirrored = false;    ///< negative scale: front faces wind the other way
    std::uint32_t first = 0;  ///< into RenderList::instances
    std::uint32_t count = 0;
};

/// How screen size picks what to draw: a round mesh is drawn with the
/// coarsest version of itself whose outline strays from the true curve by no
/// more than `outlineError` pixels at its size on screen, and anything whose
/// bounds are smaller than `cullBelow` pixels is left out. Off while
/// pixelsPerUnit is 0. In `fog`, what the fog thins shows the less against
/// what lies behind it (which is at least as deep in the fog): a thing a
/// quarter clear of the fog counts as half its size on screen.
struct DetailLevels {
    float pixelsPerUnit = 0;    ///< screen pixels one world unit spans at a distance of 1
    float outlineError = 0.5f;  ///< pixels
    float cullBelow = 1.0f;     ///< pixels across the bounding sphere
    /// The view's fog, when the sky behind everything is the fog's own colour; null for none.
    const RenderSettings* fog = nullptr;
    /// For a perspective view `screenHeight` pixels tall.
    static DetailLevels forView(float verticalFovDegrees, int screenHeight);
};

enum class RenderPass : std::uint8_t {
    View,     ///< what a camera sees
    Shadows,  ///< what casts into the sun's shadow map
};

class RenderList {
public:
    /// Groups the renderers inside the frustum. Batches keep the order their
    /// first renderer came in, opaque ones before transparent ones, and in a
    /// view backdrops (bounds holding the eye) last of the opaque ones, in
    /// reverse. In a view,
    /// instances are ordered by distance from `eye`: opaque near to far,
    /// transparent far to near; `eye` also measures screen size for `detail`.
    void build(const std::vector<const MeshRenderer*>& renderers, const Frustum& frustum, const glm::vec3& eye,
               RenderPass pass, const DetailLevels& detail = {});

    const std::vector<Batch>& batches() const { return batches_; }
    const std::vector<Instance>& instances() const { return instances_; }
    std::size_t culled() const { return culled_; }

private:
    /// A renderer inside the view and its batch.
    struct Accepted {
        const MeshRenderer* renderer;
        std::uint32_t batch;
        float order;  ///< sort key within the batch
    };
    std::vector<Batch> batches_;
    std::vector<Instance> instances_;
    std::size_t culled_ = 0;
    // Scratch kept between frames, so building a list allocates nothing once warm.
    std::vector<Accepted> accepted_;
    std::unordered_map<std::uint64_t, std::uint32_t> index_;
    std::vector<Batch> sorted_;
    std::vector<std::uint32_t> scratch_, newIndex_;
};

}  // namespace blinker
