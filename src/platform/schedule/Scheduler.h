// Delayed calls by name and timed sequences of one scene, driven by the frame
// loop on the scene's scaled clock. Everything pending is dropped with the scene.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/schedule/Sequence.h"

namespace blinker {

class Component;
struct MethodInfo;

using SequenceId = std::uint64_t;

class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Scaled seconds since the scene loaded.
    double now() const { return now_; }
    void advance(double scaledSeconds) { now_ += scaledSeconds; }

    void invoke(Component& target, const MethodInfo& method, float seconds);
    /// Cancels the target's pending calls of that method; an empty name cancels all of them.
    void cancelInvoke(const Component& target, std::string_view method);
    bool isInvoking(const Component& target, std::string_view method) const;

    /// Runs the sequence at once up to its first wait.
    SequenceId start(Component& owner, Sequence sequence);
    void stop(SequenceId id);
    void stopAll(const Component& owner);

    /// Fires the delayed calls that are due, then resumes the sequences that are due.
    void tick();
    void clear();

    std::size_t pendingCalls() const { return liveCalls_; }
    std::size_t runningSequences() const;

private:
    struct Call {
        double due;
        std::uint64_t order;
        Handle target;
        const MethodInfo* method;
        bool cancelled = false;
    };
    struct Running {
        SequenceId id;
        Handle owner;
        Sequence::Handle coroutine;
        bool stopped = false;
        bool busy = false;  ///< inside resume(): destroy later, never now
    };

    void resume(Running& running);
    void sweep();

    double now_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::vector<Call> calls_;  // a min-heap on (due, order)
    std::size_t liveCalls_ = 0;
    std::vector<std::unique_ptr<Running>> sequences_;
    SequenceId nextSequence_ = 1;
    bool ticking_ = false;
};

}  // namespace blinker
