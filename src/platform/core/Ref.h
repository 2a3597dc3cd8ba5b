// Weak references to scene objects and components, and checked lists of them.
//
// A field that the scene fills in is a Ref<T>. Using an empty Ref (never set, or
// its object destroyed, or its scene unloaded) is a set-up fault of the scene:
// it is logged once with the field's name and the call goes to a detached
// stand-in object, so it does nothing visible. Never undefined behaviour.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"

namespace blinker {

/// The detached stand-in that receives calls made through an empty Ref<T>.
/// Defined in GameObject.h, once GameObject and Component are complete.
template <class T>
T& refSink();

namespace detail {
void reportEmptyRef(const char* label, bool wasSet);
void reportBadIndex(const char* label, std::int64_t index, std::size_t size);
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : handle_(object ? static_cast<const Object*>(object)->handle() : Handle{}) {}
    Ref(T& object) : handle_(static_cast<const Object&>(object).handle()) {}
    template <class U>
    requires std::derived_from<U, T> &&(!std::same_as<U, T>)Ref(const Ref<U>& other) : Ref(other.get()) {}

    Ref(const Ref& other) : handle_(other.handle_), label_(other.label_) {}
    /// An empty ref that reports faults under `label` (static instance slots).
    static Ref named(const char* label) {
        Ref ref;
        ref.label_ = label;
        return ref;
    }
    /// Assignment changes what the field refers to, never the field's name.
    Ref& operator=(const Ref& other) {
        handle_ = other.handle_;
        return *this;
    }
    Ref& operator=(T* object) {
        handle_ = object ? static_cast<const Object*>(object)->handle() : Handle{};
        return *this;
    }

    /// The object, or nullptr when empty. Engine code tests; game code uses ->.
    T* get() const { return static_cast<T*>(HandleTable::get().find(handle_)); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* object) const { return get() == object; }

    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }

    void reset() { handle_ = Handle{}; }
    Handle handle() const { return handle_; }

    /// "Class.field", given when the owning component is created.
    void setLabel(const char* label) { label_ = label; }
    const char* label() const { return label_; }
    /// A quiet ref reports nothing: its fault was already reported by its list.
    void setQuiet() { quiet_ = true; }

private:
    T& deref() const {
        if (T* object = get()) return *object;
        if (!quiet_) detail::reportEmptyRef(label_, !handle_.isNull());
        return refSink<T>();
    }

    Handle handle_;
    const char* label_ = nullptr;
    bool quiet_ = false;
};

/// An ordered list of references filled in by the scene. An index past either
/// end is a set-up fault: logged once, and the access reaches a stand-in.
template <class T>
class RefList {
public:
    RefList() = default;
    RefList(std::initializer_list<T*> objects) {
        for (T* object : objects) push_back(object);
    }
    RefList(const RefList& other) : items_(other.items_), label_(other.label_) {}
    RefList& operator=(const RefList& other) {
        items_ = other.items_;
        for (auto& item : items_) item.setLabel(label_);
        return *this;
    }

    Ref<T>& operator[](std::int64_t index) {
        if (index >= 0 && static_cast<std::uint64_t>(index) < items_.size()) return items_[index];
        detail::reportBadIndex(label_, index, items_.size());
        return ghost();
    }
    const Ref<T>& operator[](std::int64_t index) const { return const_cast<RefList&>(*this)[index]; }

    void push_back(T* object) {
        items_.emplace_back(object);
        items_.back().setLabel(label_);
    }
    void push_back(const Ref<T>& ref) { push_back(ref.get()); }
    void clear() { items_.clear(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    /// Unchecked view for engine code.
    const std::vector<Ref<T>>& items() const { return items_; }

    void setLabel(const char* label) {
        label_ = label;
        for (auto& item : items_) item.setLabel(label);
    }
    const char* label() const { return label_; }

private:
    static Ref<T>& ghost() {
        static Ref<T> ref;
        ref.reset();
        ref.setQuiet();
        return ref;
    }

    std::vector<Ref<T>> items_;
    const char* label_ = nullptr;
};

/// A list of plain records (for example the garage's car entries). An index past
/// either end logs once and reaches a fresh default record.
template <class T>
class List {
public:
    List() = default;
    List(std::initializer_list<T> items) : items_(items) {}

    T& operator[](std::int64_t index) {
        if (index >= 0 && static_cast<std::uint64_t>(index) < items_.size()) return items_[index];
        detail::reportBadIndex(label_, index, items_.size());
        static T ghost;
        ghost = T{};
        return ghost;
    }
    const T& operator[](std::int64_t index) const { return const_cast<List&>(*this)[index]; }

    void push_back(T item) { items_.push_back(std::move(item)); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    std::vector<T>& items() { return items_; }

    void setLabel(const char* label) { label_ = label; }
    const char* label() const { return label_; }

private:
    std::vector<T> items_;
    const char* label_ = nullptr;
};

}  // namespace blinker
