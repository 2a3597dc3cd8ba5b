// A call of a component's registered method, bound by name when the scene is
// built (UI buttons, slider and drag events). An unknown name, or an argument
// the method does not take, is a build error of the scene, never a play-time one.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace blinker {

class Scene;

class Binding {
public:
    /// What the scene binds with the call: nothing, an integer (a level or car
    /// button), or "the event's own value" (a slider passes its value).
    struct EventValue {};
    using Arg = std::variant<std::monostate, std::int64_t, EventValue>;

    Binding() = default;
    /// Looks the method up on the target's class; on failure records a build
    /// error on the scene and gives an empty binding.
    static Binding make(Scene& scene, Component& target, std::string_view method, Arg arg = {});

    explicit operator bool() const { return method_ != nullptr; }
    /// Calls the method; `eventValue` is what a slider or drag passes. A target
    /// destroyed since is skipped.
    void operator()(double eventValue = 0.0) const;
    /// The integer and the number the method gets for an event of `eventValue`.
    std::pair<std::int64_t, double> arguments(double eventValue = 0.0) const;
    const MethodInfo* method() const { return method_; }
    Component* target() const { return target_.get(); }

private:
    Ref<Component> target_;
    const MethodInfo* method_ = nullptr;
    Arg arg_;
};

}  // namespace blinker
