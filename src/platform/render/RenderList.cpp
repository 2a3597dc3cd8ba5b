#include "platform/render/RenderList.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/render/MeshRenderer.h"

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
    out.normal0 = glm::vec4(pose.normal[0], 0);
    out.normal1 = glm::vec4(pose.normal[1], 0);
    out.normal2 = glm::vec4(pose.normal[2], 0);
    for (int i = 0; i < 4; ++i) out.colour[i] = std::clamp(finiteOr(m.colour[i], 1.0f), 0.0f, 64.0f);
    const glm::vec2 offset = m.textureOffset(kMainTexture), scale = m.textureScale(kMainTexture);
    out.uvTransform = {wrap(offset.x), wrap(offset.y), finiteOr(scale.x, 1.0f), finiteOr(scale.y, 1.0f)};
    for (int i = 0; i < 3; ++i) out.emission[i] = std::clamp(finiteOr(m.emission[i], 0.0f), 0.0f, 64.0f);
    return out;
}

}  // namespace

DetailLevels DetailLevels::forView(float verticalFovDegrees, int screenHeight) {
    DetailLevels d;
    const float halfFov = 0.5f * glm::radians(std::isfinite(verticalFovDegrees) ? std::clamp(verticalFovDegrees, 1.0f, 179.0f) : 60.0f);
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

void RenderList::build(const std::vector<const MeshRenderer*>& renderers, const Frustum& frustum,
                       const glm::vec3& eye, RenderPass pass, const DetailLevels& detail) {
    batches_.clear();
    instances_.clear();
    batchOf_.clear();
    accepted_.clear();
    meshOf_.clear();
    culled_ = 0;
    const bool sized = detail.pixelsPerUnit > 0 && std::isfinite(detail.pixelsPerUnit);

    // Pass 1: cull, and find each renderer's batch (first come, first numbered).
    std::unordered_map<std::uint64_t, std::uint32_t> index;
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
            if (2.0f * pose.radius * detail.pixelsPerUnit / distance < detail.cullBelow) {
                ++culled_;
                continue;
            }
            const float width = pose.roundWidth * detail.pixelsPerUnit / distance;
            while (const MeshPtr& coarse = (*mesh)->coarser()) {
                if (coarse->outlineError(width) > detail.outlineError) break;
                mesh = &coarse;
            }
        }
        const Material& m = r->material();
        const bool transparent = pass == RenderPass::View && m.transparent();
        const bool backdrop = pass == RenderPass::View && !transparent && distance < pose.radius;
        // Shadows ignore textures: one batch per mesh and winding is enough.
        const TextureKind texture = pass == RenderPass::Shadows ? TextureKind::None : m.texture;
        const std::uint64_t key = ((*mesh)->id() << 8) | (static_cast<std::uint64_t>(texture) << 3) |
                                  (transparent ? 4u : 0u) | (backdrop ? 2u : 0u) | (pose.mirrored ? 1u : 0u);
        auto [it, added] = index.try_emplace(key, static_cast<std::uint32_t>(batches_.size()));
        if (added) batches_.push_back({*mesh, texture, transparent, backdrop, pose.mirrored, 0, 0});
        ++batches_[it->second].count;
        batchOf_.push_back(it->second);
        accepted_.push_back(r);
        meshOf_.push_back(mesh);
    }

    // Opaque batches first, backdrops last of them; the renumbering keeps
    // first-come order within each group but the backdrops, which go in
    // reverse: a road laid over the ground then hides the ground's pixels
    // from shading. (They draw with a strict depth test, so the later-listed
    // still wins a tie, as it would drawn last.)
    std::vector<std::uint32_t> order(batches_.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    auto group = [this](std::uint32_t i) { return batches_[i].transparent ? 2 : batches_[i].backdrop ? 1 : 0; };
    std::sort(order.begin(), order.end(), [&group](std::uint32_t a, std::uint32_t b) {
        if (group(a) != group(b)) return group(a) < group(b);
        return group(a) == 1 ? a > b : a < b;
    });
    std::vector<Batch> sorted;
    sorted.reserve(batches_.size());
    std::vector<std::uint32_t> newIndex(batches_.size());
    std::uint32_t first = 0;
    for (std::uint32_t i : order) {
        newIndex[i] = static_cast<std::uint32_t>(sorted.size());
        sorted.push_back(std::move(batches_[i]));
        sorted.back().first = first;
        first += sorted.back().count;
    }
    batches_ = std::move(sorted);

    // Pass 2: write each instance into its batch's run.
    instances_.resize(first);
    std::vector<std::uint32_t> cursor(batches_.size());
    for (std::size_t b = 0; b < batches_.size(); ++b) cursor[b] = batches_[b].first;
    for (std::size_t i = 0; i < accepted_.size(); ++i)
        instances_[cursor[newIndex[batchOf_[i]]]++] = instanceOf(*accepted_[i]);

    // Blended instances go far to near so nearer glass covers farther glass.
    // Opaque ones in a view go near to far: hidden pixels then fail the depth
    // test before they are shaded. Shadow maps have nothing to gain.
    if (pass != RenderPass::View) return;
    std::vector<std::pair<float, Instance>> byDistance;
    for (const Batch& b : batches_) {
        if (b.count < 2) continue;
        byDistance.clear();
        for (std::uint32_t i = b.first; i < b.first + b.count; ++i) {
            // A NaN distance would break the sort's ordering: it counts as 0.
            const float d = finiteOr(glm::length(glm::vec3(instances_[i].model[3]) - eye), 0.0f);
            byDistance.emplace_back(b.transparent ? -d : d, instances_[i]);
        }
        std::stable_sort(byDistance.begin(), byDistance.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        for (std::uint32_t i = 0; i < b.count; ++i) instances_[b.first + i] = byDistance[i].second;
    }
}

}  // namespace blinker
