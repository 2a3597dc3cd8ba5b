/*
 * Checks a method name and its argument once, while the scene is built, and keeps the resulting
 * method record so that a later event goes straight to the call without another lookup.
 */
#include "platform/core/Binding.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace blinker {

Binding Binding::make(Scene& scene, Component& target, std::string_view method, Arg arg) {
    const ClassInfo& info = target.classInfo();
    const MethodInfo* found = info.findMethod(method);
    const std::string where = info.name + "." + std::string(method);
    if (!found) {
        scene.addBuildError("a binding names " + where + ", which does not exist");
        return {};
    }
    const bool takesNothing = found->arg == MethodInfo::Arg::None;
    const bool givesNothing = std::holds_alternative<std::monostate>(arg);
    // Only the presence of an argument is compared, not its type: a fixed 3 for a method taking
    // none gives true against false and is refused.
    if (takesNothing != givesNothing) {
        scene.addBuildError("a binding calls " + where +
                            (takesNothing ? " with an argument it does not take" : " without the argument it needs"));
        return {};
    }
    Binding binding;
    binding.target_ = &target;
    // The record belongs to the class's static ClassInfo, so the plain pointer outlives the
    // target.
    binding.method_ = found;
    binding.arg_ = arg;
    return binding;
}

std::pair<std::int64_t, double> Binding::arguments(double eventValue) const {
    if (auto* fixed = std::get_if<std::int64_t>(&arg_)) return {*fixed, static_cast<double>(*fixed)};
    // A value of 2.5 gives 3 and 2.5. The clamp keeps llround within 64 bits; NaN or infinity
    // gives integer 0 but passes unchanged as the double.
    if (std::holds_alternative<EventValue>(arg_))
        return {std::isfinite(eventValue) ? static_cast<std::int64_t>(std::llround(std::clamp(eventValue, -9e18, 9e18)))
                                          : 0,
                eventValue};
    return {0, 0.0};
}

void Binding::operator()(double eventValue) const {
    if (!method_) return;
    Component* target = target_.get();
    if (!target) return;
    const auto [i, f] = arguments(eventValue);
    // A handler is scene code: a scene change it asks for waits until it returns.
    SceneCodeScope busy(target->engine());
    method_->call(*target, i, f);
}

}  // namespace blinker
