#include "garage/GarageDragFlag.h"

#include "platform/core/Scene.h"

namespace blinker {

namespace {
/// The drag flag the scene's drag areas share; it goes with the scene.
struct SceneDragFlag : SceneSystem {
    explicit SceneDragFlag(Scene&) {}
    bool dragging = false;
};
}  // namespace

bool GarageDragFlag::dragging(const Scene* scene) {
    const SceneDragFlag* flag = scene ? scene->findSystem<SceneDragFlag>() : nullptr;
    return flag && flag->dragging;
}

void GarageDragFlag::setDragging(bool dragging) {
    // A stand-in (no scene) has no drag to share.
    if (Scene* s = scene()) s->system<SceneDragFlag>().dragging = dragging;
}

}  // namespace blinker
