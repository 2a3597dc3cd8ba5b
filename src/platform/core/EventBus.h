// Typed events between parts that should not know each other: a judge says
// what it decided, and whoever cares listens (the autopilot counts the rules
// kept and broken). An event is any value type; listeners hear the events of
// their type, in the order they started listening. Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace blinker {

class EventBus {
    struct Listeners {
        std::unordered_map<std::type_index, std::vector<std::pair<std::uint64_t, std::function<void(const void*)>>>>
            byType;
        std::uint64_t nextId = 1;
    };

public:
    /// Ends a listener's hearing when it goes (or on reset()); it may outlive the bus.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept { *this = std::move(other); }
        Subscription& operator=(Subscription&& other) noexcept {
            if (this != &other) {
                reset();
                listeners_ = std::move(other.listeners_);
                type_ = other.type_;
                id_ = std::exchange(other.id_, 0);
            }
            return *this;
        }
        ~Subscription() { reset(); }

        void reset() {
            if (auto listeners = listeners_.lock(); listeners && id_) {
                auto& list = listeners->byType[type_];
                std::erase_if(list, [this](const auto& entry) { return entry.first == id_; });
            }
            listeners_.reset();
            id_ = 0;
        }
        bool active() const { return id_ != 0 && !listeners_.expired(); }

    private:
        friend class EventBus;
        std::weak_ptr<Listeners> listeners_;
        std::type_index type_ = typeid(void);
        std::uint64_t id_ = 0;
    };

    /// `listener` hears every E emitted until the returned subscription ends.
    template <class E>
    [[nodiscard]] Subscription listen(std::function<void(const E&)> listener) {
        Subscription subscription;
        subscription.listeners_ = listeners_;
        subscription.type_ = typeid(E);
        subscription.id_ = listeners_->nextId++;
        listeners_->byType[typeid(E)].emplace_back(
            subscription.id_,
            [listener = std::move(listener)](const void* event) { listener(*static_cast<const E*>(event)); });
        return subscription;
    }

    /// Tells every listener of E. One that starts listening meanwhile hears
    /// from the next event on; one that stops meanwhile is not called again.
    template <class E>
    void emit(const E& event) const {
        auto it = listeners_->byType.find(typeid(E));
        if (it == listeners_->byType.end() || it->second.empty()) return;
        const auto listeners = it->second;
        const auto& live = it->second;
        for (const auto& [id, call] : listeners) {
            const bool stillListening =
                std::any_of(live.begin(), live.end(), [id = id](const auto& entry) { return entry.first == id; });
            if (stillListening) call(&event);
        }
    }

private:
    std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
};

}  // namespace blinker
