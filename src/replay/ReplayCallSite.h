// How a replay names a handler call: the class of its component, which one of
// that class in the scene (creation order, so the same in every run of the same
// scene), the method, and the arguments it got.
#pragma once

#include <cstdint>
#include <string>

#include "replay/ReplayRecord.h"

namespace blinker {

class Binding;
class Component;
class Engine;
class Scene;

class ReplayCallSite {
public:
    /// The call `handler` makes for an event of `value`; frame, phase and step left for the caller.
    static ReplayCall describe(const Binding& handler, double value);
    /// Makes the call on the current scene, exactly as its button did; false with
    /// the reason when the scene has no such component or method.
    static bool perform(Engine& engine, const ReplayCall& call, std::string& fault);
    /// Physics steps the current scene has taken (0 without physics): a Step call's
    /// step is this, counted from the frame's start.
    static std::uint64_t stepsTaken(Engine& engine);

private:
    static std::uint32_t instanceOf(const Component& component);
    static Component* find(Scene& scene, const std::string& className, std::uint32_t instance);
};

}  // namespace blinker
