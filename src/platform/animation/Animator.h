// An animator's parameters: booleans and triggers by name. The animations
// themselves are scene data; what reacts to a parameter (a lamp that blinks
// while its flag is true, a fade that plays on a trigger) listens here.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace blinker {

class Animator : public Behaviour<Animator> {
public:
    static constexpr const char* typeName = "Animator";

    /// A parameter never set reads false.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    /// Is this name a boolean parameter that was set at least once?
    bool hasBool(std::string_view name) const;

    /// A trigger stays set until someone consumes or resets it.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool triggerSet(std::string_view name) const;
    /// True once for each setTrigger: for whoever plays the triggered animation.
    bool consumeTrigger(std::string_view name);

    /// Called with (name, value) when a boolean parameter changes value, and with
    /// (name, true) when a trigger is set. Listeners are called whether or not
    /// the animator is enabled; they decide what a disabled animator means.
    using Listener = std::function<void(std::string_view name, bool value)>;
    using ListenerId = int;
    /// `owner` is checked alive before each call, so a listener whose component
    /// is gone is dropped rather than called.
    ListenerId addListener(const Object& owner, Listener listener);
    void removeListener(ListenerId id);

private:
    void notify(std::string_view name, bool value);

    struct Entry {
        ListenerId id = 0;
        Handle owner;
        Listener call;
    };
    std::map<std::string, bool, std::less<>> bools_;
    std::set<std::string, std::less<>> triggers_;
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace blinker
