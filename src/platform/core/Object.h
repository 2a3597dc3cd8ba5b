// Every scene object and component is an Object: it owns a slot in the handle
// table, so weak references ({index, generation}) can tell a live object from a
// destroyed one without ever touching freed memory.
#pragma once

#include <cstdint>
#include <vector>

namespace blinker {

struct Handle {
    std::uint32_t index = 0;       ///< 0 is the null handle
    std::uint32_t generation = 0;  ///< bumped each time the slot is freed
    bool isNull() const { return index == 0; }
    bool operator==(const Handle&) const = default;
};

class Object;

class HandleTable {
public:
    static HandleTable& get();

    Handle add(Object* object);
    void remove(Handle handle);
    Object* find(Handle handle) const {
        if (handle.index == 0 || handle.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[handle.index];
        return slot.generation == handle.generation ? slot.object : nullptr;
    }
    std::size_t liveCount() const { return slots_.size() - 1 - free_.size(); }

private:
    HandleTable() : slots_(1) {}
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

class Object {
public:
    Object() : handle_(HandleTable::get().add(this)) {}
    virtual ~Object() { HandleTable::get().remove(handle_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle handle() const { return handle_; }

private:
    Handle handle_;
};

}  // namespace blinker
