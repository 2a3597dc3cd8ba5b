/*
 * Keeps one scene's renderers, cameras and lights as lists of handles and turns them into pointers
 * only when asked. Joining and leaving touch just the lists; the readers pass each handle through
 * live(), so an entry whose component has been destroyed or disabled is skipped but stays listed.
 * The pointers handed out are raw and own nothing, so they must not outlive their components.
 */
#include "platform/render/RenderWorld.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace blinker {

namespace {
template <class T>
T* live(Handle handle) {
    // The handle table tells a destroyed component from a live one, so a stale
    // entry is skipped rather than followed.
    T* object = dynamic_cast<T*>(HandleTable::get().find(handle));
    // A failed lookup or a component of another type is null by here, so both are skipped alike.
    return object && object->isActiveAndEnabled() ? object : nullptr;
}
}  // namespace

// A second add keeps the first position, so nothing is drawn twice; the search is linear in the
// list's length.
void RenderWorld::addTo(std::vector<Handle>& list, Handle handle) {
    if (std::find(list.begin(), list.end(), handle) == list.end()) list.push_back(handle);
}

void RenderWorld::add(MeshRenderer& renderer) { addTo(renderers_, renderer.handle()); }
void RenderWorld::remove(MeshRenderer& renderer) { std::erase(renderers_, renderer.handle()); }
void RenderWorld::add(Camera& camera) { addTo(cameras_, camera.handle()); }
void RenderWorld::remove(Camera& camera) { std::erase(cameras_, camera.handle()); }
void RenderWorld::add(Light& light) { addTo(lights_, light.handle()); }
void RenderWorld::remove(Light& light) { std::erase(lights_, light.handle()); }

std::vector<Camera*> RenderWorld::cameras() const {
    std::vector<Camera*> out;
    for (Handle h : cameras_)
        if (Camera* camera = live<Camera>(h)) out.push_back(camera);
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        // NaN depths sort as 0 so the order stays a strict weak one.
        const float da = a->depth() == a->depth() ? a->depth() : 0.0f;
        const float db = b->depth() == b->depth() ? b->depth() : 0.0f;
        // Serials settle equal depths, whatever order the cameras joined in.
        return da != db ? da < db : a->serial() < b->serial();
    });
    return out;
}

Light* RenderWorld::sun() const {
    Light* best = nullptr;
    // Compares serials because a light removed and added again moves to the end of the list.
    for (Handle h : lights_)
        if (Light* light = live<Light>(h); light && (!best || light->serial() < best->serial())) best = light;
    return best;
}

// Appends without clearing, so a caller reusing `out` must empty it first.
void RenderWorld::collect(std::vector<const MeshRenderer*>& out) const {
    for (Handle h : renderers_) {
        const MeshRenderer* renderer = live<MeshRenderer>(h);
        // RenderList::build follows the mesh pointer unchecked, so null meshes must be dropped
        // here.
        if (!renderer || !renderer->mesh() || renderer->mesh()->indices().empty()) continue;
        if (!renderer->worldPose().valid) continue;
        out.push_back(renderer);
    }
}

}  // namespace blinker
