// Delayed calls by name and timed sequences of one scene, driven by the frame
// loop on the scene's scaled clock. Everything pending is dropped with the scene.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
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

    /// Scaled seconds since the scene loaded, summed in double precision.
    double now() const { return now_; }
    void advance(double scaledSeconds) { now_ += scaledSeconds; }
    /// True once `due` has come: a relative slack absorbs the rounding of float
    /// delays and of an hour of summed frames, far below one frame.
    static bool reached(double due, double now);

    void invoke(Component& target, const MethodInfo& method, float seconds);
    /// Cancels the target's pending calls of that method; an empty name cancels all of them.
    void cancelInvoke(const Component& target, std::string_view method);
    bool isInvoking(const Component& target, std::string_view method) const;

    /// Runs the sequence at once up to its first wait. It belongs to `owner`
    /// and, for a component's member routine, to that component too.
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
    };
    // Per target, what is pending by method; cancelling marks an order below
    // which that method's (or all the target's) queued calls are void.
    struct MethodCalls {
        const MethodInfo* method;
        std::uint32_t pending = 0;
        std::uint64_t voidBefore = 0;
    };
    struct TargetCalls {
        std::uint32_t queued = 0;  ///< calls in the heap, void ones included
        std::uint64_t voidBefore = 0;
        std::vector<MethodCalls> methods;
        MethodCalls& of(const MethodInfo* method);
    };
    struct HandleHash {
        std::size_t operator()(Handle h) const {
            return static_cast<std::size_t>((std::uint64_t{h.index} << 32) ^ h.generation);
        }
    };
    struct Running {
        SequenceId id;
        Handle owner;
        Handle routine;  ///< the component whose member routine runs, when not the owner
        Sequence::Handle coroutine;
        bool stopped = false;
        bool busy = false;  ///< inside resume(): destroy later, never now
    };

    void resume(Running& running);
    void sweep();
    /// Takes the call off the books; true when it is still to be made.
    bool settle(const Call& call);

    double now_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::vector<Call> calls_;  // a min-heap on (due, order)
    std::unordered_map<Handle, TargetCalls, HandleHash> targets_;
    std::size_t liveCalls_ = 0;
    std::vector<std::unique_ptr<Running>> sequences_;
    SequenceId nextSequence_ = 1;
    bool ticking_ = false;
};

}  // namespace blinker
