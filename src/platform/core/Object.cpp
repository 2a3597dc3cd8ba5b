#include "platform/core/Object.h"

namespace blinker {

HandleTable& HandleTable::get() {
    static HandleTable table;
    return table;
}

Handle HandleTable::add(Object* object) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[index].object = object;
    return Handle{index, slots_[index].generation};
}

void HandleTable::remove(Handle handle) {
    if (find(handle) == nullptr) return;
    Slot& slot = slots_[handle.index];
    slot.object = nullptr;
    // Generation 0 is never handed out, so a wrapped counter cannot revive a null ref.
    if (++slot.generation == 0) slot.generation = 1;
    free_.push_back(handle.index);
}

}  // namespace blinker
