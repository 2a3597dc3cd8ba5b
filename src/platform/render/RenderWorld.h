// The renderers, cameras and lights of one scene. Components join when they
// are enabled on an active object and leave when disabled, so a frame visits
// only what can be drawn; every entry is checked again when it is read.
#pragma once

#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"

namespace blinker {

class Camera;
class Light;
class MeshRenderer;

class RenderWorld : public SceneSystem {
public:
    explicit RenderWorld(Scene&) {}
    static RenderWorld& of(Scene& scene) { return scene.system<RenderWorld>(); }

    void add(MeshRenderer& renderer);
    void remove(MeshRenderer& renderer);
    void add(Camera& camera);
    void remove(Camera& camera);
    void add(Light& light);
    void remove(Light& light);

    /// Active, enabled cameras in drawing order: depth, then creation order.
    std::vector<Camera*> cameras() const;
    /// The first active, enabled light in creation order; null when there is none.
    Light* sun() const;
    /// Appends every renderer to draw: enabled, on an active object, with a
    /// non-empty mesh and a finite pose. Kept in the order they joined.
    void collect(std::vector<const MeshRenderer*>& out) const;

private:
    static void addTo(std::vector<Handle>& list, Handle handle);

    std::vector<Handle> renderers_;
    std::vector<Handle> cameras_;
    std::vector<Handle> lights_;
};

}  // namespace blinker
