#include "platform/render/RenderList.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace blinker {

namespace {

float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// A texture repeats, so only the fraction of an offset matters; dropping the
// whole part keeps a texture that has scrolled for an hour as sharp as at start.
float wrap(float offset) {
    if (!std::isfinite(offset)) return 0.0f;
    return offset - std::floor(offset);
}

Instance instanceOf(const MeshRenderer& renderer) {
    const WorldPose& pose = renderer.worldPose();
    const Material& m = renderer.material();
    Instance out;
    out.model = pose.model;
    for (int i = 0; i < 4; ++i) out.colour[i] = std::clamp(finiteOr(m.colour[i], 1.0f), 0.0f, 64.0f);
    const glm::vec2 offset = m.textureOffset(kMainTexture), scale = m.textureScale(kMainTexture);
    out.uvTransform = {wrap(offset.x), wrap(offset.y), finiteOr(scale.x, 1.0f), finiteOr(scale.y, 1.0f)};
    for (int i = 0; i < 3; ++i) out.emission[i] = std::clamp(finiteOr(m.emission[i], 0.0f), 0.0f, 64.0f);
    return out;
}

}  // namespace

DetailLevels DetailLevels::forView(float verticalFovDegrees, int screenHeight) {
    DetailLevels d;
    const float halfFov =
        0.5f * glm::radians(std::isfinite(verticalFovDegrees) ? std::clamp(verticalFovDegrees, 1.0f, 179.0f) : 60.0f);
    d.pixelsPerUnit = static_cast<float>(std::max(screenHeight, 0)) / (2.0f * std::tan(halfFov));
    return d;
}

Frustum Frustum::fromMatrix(const glm::mat4& m) {
    auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Frustum f;
    f.planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (glm::vec4& p : f.planes) {
        const float length = glm::length(glm::vec3(p));
        if (length > 0 && std::isfinite(length)) p /= length;
    }
    return f;
}

bool Frustum::intersectsSphere(const glm::vec3& centre, float radius) const {
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
}

void RenderList::build(const std::vector<const MeshRenderer*>& renderers, const Frustum& frustum, const glm::vec3& eye,
                       RenderPass pass, const DetailLevels& detail) {
    batches_.clear();
    instances_.clear();
    accepted_.clear();
    culled_ = 0;
    const bool sized = detail.pixelsPerUnit > 0 && std::isfinite(detail.pixelsPerUnit);

    // Pass 1: cull, and find each renderer's batch (first come, first numbered).
    index_.clear();
    for (const MeshRenderer* r : renderers) {
        if (pass == RenderPass::Shadows && (!r->castShadows() || r->material().transparent())) continue;
        const WorldPose& pose = r->worldPose();
        if (!frustum.intersectsSphere(pose.centre, pose.radius)) {
            ++culled_;
            continue;
        }
        const MeshPtr* mesh = &r->mesh();
        const float distance = std::max(glm::length(pose.centre - eye), 1e-3f);
        if (sized) {
            // Seen through the fog from its nearest point, a thing shows as
            // strongly as it is clear of the fog; its size on screen counts by
            // the root of that (a shape still reads faint: an outline's corners
            // show long before its shade does).
            const float clear =
                detail.fog ? 1.0f - detail.fog->fogAmount(std::max(distance - pose.radius, 0.0f)) : 1.0f;
            const float pixelsPerUnit = detail.pixelsPerUnit * std::sqrt(clear);
            if (2.0f * pose.radius * pixelsPerUnit / distance < detail.cullBelow) {
                ++culled_;
                continue;
            }
            const float width = pose.roundWidth * pixelsPerUnit / distance;
            while (const MeshPtr& coarse = (*mesh)->coarser()) {
                if (coarse->outlineError(width) > detail.outlineError) break;
                mesh = &coarse;
            }
        }
        const Material& m = r->material();
        const bool transparent = pass == RenderPass::View && m.transparent();
        const bool backdrop = pass == RenderPass::View && !transparent && distance < pose.radius;
        // Shadows ignore textures and shading: one batch per mesh and winding is enough.
        const TextureKind texture = pass == RenderPass::Shadows ? TextureKind::None : m.texture;
        const Shading shading = pass == RenderPass::Shadows ? Shading::Lit : m.shading;
        const std::uint64_t key = ((*mesh)->id() << 10) | (static_cast<std::uint64_t>(shading) << 8) |
                                  (static_cast<std::uint64_t>(texture) << 3) | (transparent ? 4u : 0u) |
                                  (backdrop ? 2u : 0u) | (pose.mirrored ? 1u : 0u);
        auto [it, added] = index_.try_emplace(key, static_cast<std::uint32_t>(batches_.size()));
        if (added) batches_.push_back({*mesh, texture, shading, transparent, backdrop, pose.mirrored, 0, 0});
        ++batches_[it->second].count;
        // In a view, opaque instances go near to far: hidden pixels then fail
        // the depth test before they are shaded; blended ones far to near so
        // nearer glass covers farther glass. A NaN distance counts as 0, so the
        // sort stays ordered. Shadow maps have nothing to gain: first come.
        float order = 0;
        if (pass == RenderPass::View) {
            const float d = finiteOr(glm::length(glm::vec3(pose.model[3]) - eye), 0.0f);
            order = transparent ? -d : d;
        }
        accepted_.push_back({r, it->second, order});
    }

    // Opaque batches first, backdrops last of them; the renumbering keeps
    // first-come order within each group but the backdrops, which go in
    // reverse: a road laid over the ground then hides the ground's pixels
    // from shading. (They draw with a strict depth test, so the later-listed
    // still wins a tie, as it would drawn last.)
    std::vector<std::uint32_t>& order = scratch_;
    order.resize(batches_.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    auto group = [this](std::uint32_t i) { return batches_[i].transparent ? 2 : batches_[i].backdrop ? 1 : 0; };
    std::sort(order.begin(), order.end(), [&group](std::uint32_t a, std::uint32_t b) {
        if (group(a) != group(b)) return group(a) < group(b);
        return group(a) == 1 ? a > b : a < b;
    });
    sorted_.clear();
    newIndex_.resize(batches_.size());
    std::uint32_t first = 0;
    for (std::uint32_t i : order) {
        newIndex_[i] = static_cast<std::uint32_t>(sorted_.size());
        sorted_.push_back(std::move(batches_[i]));
        sorted_.back().first = first;
        first += sorted_.back().count;
    }
    std::swap(batches_, sorted_);

    // Pass 2: each batch's instances in their order, then their records
    // written straight into place.
    for (Accepted& a : accepted_) a.batch = newIndex_[a.batch];
    std::stable_sort(accepted_.begin(), accepted_.end(), [](const Accepted& x, const Accepted& y) {
        return x.batch != y.batch ? x.batch < y.batch : x.order < y.order;
    });
    instances_.resize(first);
    for (std::size_t i = 0; i < accepted_.size(); ++i) instances_[i] = instanceOf(*accepted_[i].renderer);
}

}  // namespace blinker
