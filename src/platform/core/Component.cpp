/*
 * Turns changes of the enabled flag into paired OnEnable and OnDisable calls, and passes delayed
 * calls and sequences to the scheduler of the owner's scene. The scene is reached through owner_,
 * which GameObject::attach sets, so a component's constructor must not call these methods.
 * setEnabled records the flag even where no callback may run yet; GameObject reads it when it
 * activates its components.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace blinker {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

Scene* Component::scene() const { return owner_->scene(); }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_->activeInHierarchy(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Scene* s = scene();
    if (!s || !s->live() || !owner_->activeInHierarchy() || destroyed_) return;
    SceneCodeScope busy(engine());
    if (enabled) {
        // The Awake of an earlier component can enable this one before activateComponents reaches
        // it, so Awake is given here first.
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        // Awake may have disabled or destroyed this component or deactivated its object; OnEnable
        // is then withheld.
        if (enabled_ && !destroyed_ && owner_->activeInHierarchy()) sendEnable();
    } else {
        sendDisable();
    }
}

void Component::sendEnable() {
    if (enableSent_) return;
    // Set before the callback, so an OnEnable that disables its own component gets the matching
    // OnDisable at once.
    enableSent_ = true;
    OnEnable();
    if (!started_) owner_->scene()->queueStart(*this);
}

void Component::sendDisable() {
    if (!enableSent_) return;
    enableSent_ = false;
    OnDisable();
}

void Component::invoke(std::string_view method, float seconds) {
    const MethodInfo* info = classInfo().findMethod(method);
    // A delayed call has no value to pass, so a method that takes one is refused like an unknown
    // name.
    if (!info || info->arg != MethodInfo::Arg::None) {
        Log::get().error(classInfo().name + " has no method \"" + std::string(method) +
                         "\" without arguments; the delayed call is dropped");
        return;
    }
    if (Scene* s = scene(); s && !destroyed_) s->scheduler().invoke(*this, *info, seconds);
}

void Component::cancelInvoke(std::string_view method) {
    if (Scene* s = scene()) s->scheduler().cancelInvoke(*this, method);
}

void Component::cancelInvoke() { cancelInvoke(std::string_view{}); }

bool Component::isInvoking(std::string_view method) const {
    Scene* s = scene();
    return s && s->scheduler().isInvoking(*this, method);
}

SequenceId Component::startSequence(Sequence sequence) {
    Scene* s = scene();
    // A sequence needs a live, active owner; otherwise it is dropped unrun.
    if (!s || !s->live() || destroyed_ || !owner_->activeInHierarchy()) return 0;
    SceneCodeScope busy(engine());
    return s->scheduler().start(*this, std::move(sequence));
}

void Component::stopSequence(SequenceId id) {
    if (Scene* s = scene()) s->scheduler().stop(id);
}

void Component::stopAllSequences() {
    if (Scene* s = scene()) s->scheduler().stopAll(*this);
}

Engine& Component::engine() const {
    Scene* s = scene();
    // A detached component, or one whose scene has no engine, falls back to the current engine.
    return s && s->engine() ? *s->engine() : Engine::get();
}

Time& Component::time() const { return engine().time(); }

SettingsStore& Component::store() const { return engine().store(); }

}  // namespace blinker
