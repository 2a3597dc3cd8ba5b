/*
 * Each start call records the object's present value as the beginning and the target as the end,
 * then gives the record to replace(), which keeps at most one tween per object and property.
 * afterLateUpdate() advances the records in tweens_, turns elapsed time into an eased amount and
 * writes the blend through apply(). A record holds a handle, not a pointer, and the object is
 * looked up again before each write, so a tween may outlive its object.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace blinker {

float easeValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::InOutSine:
            return -(std::cos(glm::pi<float>() * t) - 1.0f) * 0.5f;
        case Ease::Linear:
            return t;
        case Ease::Default:
            break;
    }
    // At t = 0.5 this gives 1 - 0.5 * 0.5 = 0.75: three quarters of the way at half time.
    return 1.0f - (1.0f - t) * (1.0f - t);
}

void Tweens::move(GameObject& object, Space space, const glm::vec3& target, float seconds, Ease ease) {
    Running tween{object.handle(), Property::Position, space, ease, seconds};
    Transform& t = object.transform();
    tween.fromPosition = space == Space::World ? t.position() : t.localPosition();
    tween.toPosition = target;
    replace(tween);
}

void Tweens::rotate(GameObject& object, Space space, const glm::vec3& eulerDegrees, float seconds, Ease ease) {
    Running tween{object.handle(), Property::Rotation, space, ease, seconds};
    Transform& t = object.transform();
    tween.fromRotation = space == Space::World ? t.rotation() : t.localRotation();
    tween.toRotation = eulerToQuat(eulerDegrees);
    // The shorter arc: q and -q are one orientation, take the one nearer the start.
    if (glm::dot(tween.fromRotation, tween.toRotation) < 0.0f) tween.toRotation = -tween.toRotation;
    replace(tween);
}

void Tweens::replace(Running tween) {
    std::erase_if(tweens_, [&](const Running& r) { return r.object == tween.object && r.property == tween.property; });
    // The negated test also catches a NaN duration, which would otherwise stay in the list for
    // good, as no elapsed time compares as having reached it.
    if (!(tween.duration > 0.0f)) {
        if (auto* object = static_cast<GameObject*>(HandleTable::get().find(tween.object))) apply(*object, tween, 1.0f);
        return;
    }
    tweens_.push_back(tween);
}

bool Tweens::isTweening(const GameObject& object) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Running& r) { return r.object == object.handle(); });
}

void Tweens::apply(GameObject& object, const Running& tween, float amount) {
    Transform& t = object.transform();
    if (tween.property == Property::Position) {
        const glm::vec3 at = glm::mix(tween.fromPosition, tween.toPosition, amount);
        tween.space == Space::World ? t.setPosition(at) : t.setLocalPosition(at);
    } else {
        // The end takes the target itself, so no slerp rounding is left in the final orientation.
        const glm::quat at =
            amount >= 1.0f ? tween.toRotation : glm::slerp(tween.fromRotation, tween.toRotation, amount);
        tween.space == Space::World ? t.setRotation(at) : t.setLocalRotation(at);
    }
}

void Tweens::afterLateUpdate(float deltaTime) {
    for (std::size_t i = 0; i < tweens_.size();) {
        Running& tween = tweens_[i];
        auto* object = static_cast<GameObject*>(HandleTable::get().find(tween.object));
        if (!object || object->destroyed()) {
            // Erasing moves the next tween into slot i, so i must not advance or that tween would
            // miss this frame.
            tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        tween.elapsed += deltaTime;
        // Frame times summed in floats fall a hair short of the duration; the tween still ends on time.
        const float t = tween.elapsed + 1e-4f >= tween.duration ? 1.0f : tween.elapsed / tween.duration;
        apply(*object, tween, easeValue(tween.ease, t));
        if (t >= 1.0f) {
            tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

}  // namespace blinker
