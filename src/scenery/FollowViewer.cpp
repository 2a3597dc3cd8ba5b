/*
 * Each late update moves the object to the x and z of the last camera in the render world's list,
 * then optionally scales it to that camera's far plane. The fog switch comes first, so it works
 * even when no camera exists.
 */
#include "scenery/FollowViewer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"

namespace blinker {

void FollowViewer::LateUpdate() {
    Scene* scene = gameObject().scene();
    if (!scene) return;
    if (onlyInFog)
        if (MeshRenderer* drawn = getComponent<MeshRenderer>()) {
            const bool fog = RenderSettings::of(*scene).fog;
            if (drawn->enabled() != fog) drawn->setEnabled(fog);
        }
    const std::vector<Camera*> cameras = RenderWorld::of(*scene).cameras();
    if (cameras.empty()) return;
    const Camera& top = *cameras.back();
    const glm::vec3 eye = top.transform().position();
    // A camera with a broken position leaves the object where it was.
    if (!std::isfinite(eye.x) || !std::isfinite(eye.z)) return;
    const float y = followHeight && std::isfinite(eye.y) ? eye.y + height : height;
    transform().setPosition({eye.x, y, eye.z});
    if (!fitToFarClip) return;
    const float far = std::isfinite(top.farClipPlane()) ? top.farClipPlane() : 1000.0f;
    // With a far plane of 1000, a larger reach and the default spread and rise, the radius is 950,
    // giving a scale of 1900 across and 608 high.
    const float radius = std::clamp(std::min(far, reach) * spread, 10.0f, 5000.0f);
    transform().setLocalScale({2.0f * radius, 2.0f * radius * rise, 2.0f * radius});
}

void FollowViewer::reflect(Reflect<FollowViewer, ClassInfo>& r) {
    r.field("height", &FollowViewer::height).field("spread", &FollowViewer::spread).field("rise", &FollowViewer::rise);
}

}  // namespace blinker
