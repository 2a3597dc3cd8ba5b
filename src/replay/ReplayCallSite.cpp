/*
 * Turns a bound handler into a name that can be looked up again, and such a name back into a call.
 * describe() numbers the target among the scene's components of its class, and perform() counts to
 * that number to find it. Both walk through eachOfClass(), so they share one order and one rule
 * for what to skip.
 */
#include "replay/ReplayCallSite.h"

#include "platform/core/Binding.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"

namespace blinker {

namespace {

/// Calls `visit(component)` for every component of the class, in creation order, until it returns true.
template <class Visit>
void eachOfClass(const Scene& scene, const std::string& className, Visit visit) {
    // Destroyed objects do not count, so numbers shift: once the object holding number 0 is
    // destroyed, the old number 1 becomes 0. A number holds only while the same objects are alive.
    for (const auto& object : scene.objects()) {
        if (object->destroyed()) continue;
        for (const auto& component : object->components())
            if (component->classInfo().name == className && visit(*component)) return;
    }
}

}  // namespace

ReplayCall ReplayCallSite::describe(const Binding& handler, double value) {
    ReplayCall call;
    // A handler without a target or a method leaves those names as ReplayCall starts them.
    if (const Component* target = handler.target()) {
        call.className = target->classInfo().name;
        call.instance = instanceOf(*target);
    }
    if (const MethodInfo* method = handler.method()) call.method = method->name;
    const auto [i, f] = handler.arguments(value);
    call.intArg = i;
    call.floatArg = f;
    return call;
}

bool ReplayCallSite::perform(Engine& engine, const ReplayCall& call, std::string& fault) {
    Scene* scene = engine.scene();
    Component* target = scene ? find(*scene, call.className, call.instance) : nullptr;
    if (!target) {
        fault = "no " + call.className + " number " + std::to_string(call.instance) + " in scene " +
                (scene ? std::to_string(scene->number()) : std::string("(none)"));
        return false;
    }
    const MethodInfo* method = target->classInfo().findMethod(call.method);
    if (!method) {
        fault = call.className + " has no handler " + call.method;
        return false;
    }
    // Lives until the return, so it spans the whole handler call.
    SceneCodeScope busy(engine);
    method->call(*target, call.intArg, call.floatArg);
    return true;
}

std::uint64_t ReplayCallSite::stepsTaken(Engine& engine) {
    Scene* scene = engine.scene();
    const PhysicsWorld* world = scene ? PhysicsWorld::find(*scene) : nullptr;
    return world ? world->stepCount() : 0;
}

std::uint32_t ReplayCallSite::instanceOf(const Component& component) {
    const Scene* scene = component.gameObject().scene();
    std::uint32_t index = 0;
    if (!scene) return index;
    eachOfClass(*scene, component.classInfo().name, [&](const Component& c) {
        if (&c == &component) return true;
        ++index;
        return false;
    });
    return index;
}

Component* ReplayCallSite::find(Scene& scene, const std::string& className, std::uint32_t instance) {
    Component* found = nullptr;
    std::uint32_t index = 0;
    eachOfClass(scene, className, [&](Component& c) {
        // Compares first, then counts: for instance 2 it passes 0 and 1. A number past the last
        // leaves `found` null, which perform() reports as a fault.
        if (index++ != instance) return false;
        found = &c;
        return true;
    });
    return found;
}

}  // namespace blinker
