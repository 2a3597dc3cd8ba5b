/*
 * Keeps booleans and triggers in two separate stores and passes changes on to listeners
 * synchronously, in the order they were added. setBool and setTrigger update the store before
 * calling notify, so a listener that reads the animator back already sees the new state. Consuming
 * or resetting a trigger tells no listener.
 */
#include "platform/animation/Animator.h"

#include <algorithm>

namespace blinker {

void Animator::setBool(std::string_view name, bool value) {
    auto it = bools_.find(name);
    if (it == bools_.end()) {
        bools_.emplace(std::string(name), value);
        // A new parameter starts false: only a true one is a change.
        if (value) notify(name, value);
        return;
    }
    if (it->second == value) return;
    it->second = value;
    notify(name, value);
}

bool Animator::getBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

bool Animator::hasBool(std::string_view name) const { return bools_.find(name) != bools_.end(); }

// Setting a trigger that is still set notifies again, yet consumeTrigger returns true just once
// for both calls.
void Animator::setTrigger(std::string_view name) {
    if (triggers_.find(name) == triggers_.end()) triggers_.emplace(name);
    notify(name, true);
}

void Animator::resetTrigger(std::string_view name) {
    if (auto it = triggers_.find(name); it != triggers_.end()) triggers_.erase(it);
}

bool Animator::triggerSet(std::string_view name) const { return triggers_.find(name) != triggers_.end(); }

bool Animator::consumeTrigger(std::string_view name) {
    auto it = triggers_.find(name);
    if (it == triggers_.end()) return false;
    triggers_.erase(it);
    return true;
}

Animator::ListenerId Animator::addListener(const Object& owner, Listener listener) {
    // Real ids start at 1, so 0 marks a refused listener and removeListener(0) matches nothing.
    if (!listener) return 0;
    const ListenerId id = nextId_++;
    listeners_.push_back(Entry{id, owner.handle(), std::move(listener)});
    return id;
}

void Animator::removeListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void Animator::notify(std::string_view name, bool value) {
    // A listener may add or remove listeners: call a snapshot, and skip any
    // that were removed or whose owner died meanwhile.
    const std::vector<Entry> snapshot = listeners_;
    // Own copy of the name: the caller's view could point into a string that a listener changes or
    // frees.
    const std::string key(name);
    for (const Entry& e : snapshot) {
        const bool current =
            std::any_of(listeners_.begin(), listeners_.end(), [&](const Entry& l) { return l.id == e.id; });
        if (!current) continue;
        // Removing here is safe because the loop walks the snapshot, not listeners_.
        if (!HandleTable::get().find(e.owner)) {
            removeListener(e.id);
            continue;
        }
        e.call(key, value);
    }
}

}  // namespace blinker
