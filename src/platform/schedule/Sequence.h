// Timed sequences: a component's routine that runs in steps with waits between
// them, written as a C++20 coroutine:
//
//     Sequence DriftStuntController::PlayCutScene() {
//         Camera1[0]->setActive(true);
//         co_await wait(2.0f);
//         ...
//     }
//     startSequence(PlayCutScene());
//
// The scene's scheduler owns the coroutine once it is started; it is dropped when
// the object of the component that started it, or of the component whose
// routine it is (`lamp->blink()` started by a manager), is deactivated or
// destroyed, or the scene unloads.
#pragma once

#include <coroutine>
#include <type_traits>
#include <utility>

#include "platform/core/Object.h"

namespace blinker {

class Sequence {
public:
    struct promise_type {
        double resumeAt = 0;            ///< scaled scene time of the next step
        double waitedAt = 0;            ///< the clock when it last waited: it resumes only once the clock has moved
        const double* clock = nullptr;  ///< the scheduler's clock, set when started
        bool failed = false;            ///< an exception escaped the routine
        blinker::Handle self;           ///< the object whose member routine this is, if any

        promise_type() = default;
        // A member routine's promise sees its object first: the sequence is tied to it.
        template <class Self, class... Args>
        explicit promise_type(Self& object, Args&&...) {
            if constexpr (std::is_base_of_v<Object, std::remove_cvref_t<Self>>)
                self = static_cast<const Object&>(object).handle();
        }

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failed = true; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    /// Hands the coroutine to its new owner (the scheduler).
    Handle release() { return std::exchange(handle_, nullptr); }

private:
    explicit Sequence(Handle handle) : handle_(handle) {}
    Handle handle_;
};

/// `co_await wait(seconds)`: resume after that much scaled time; 0 or less
/// resumes on the next frame.
struct Wait {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) const noexcept {
        auto& promise = handle.promise();
        const double now = promise.clock ? *promise.clock : 0.0;
        // A zero wait resumes on the next frame whose clock has moved on.
        promise.resumeAt = seconds > 0 ? now + seconds : now;
        promise.waitedAt = now;
    }
    void await_resume() const noexcept {}
};

inline Wait wait(float seconds) { return Wait{seconds}; }

}  // namespace blinker
