#include "platform/schedule/Scheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace blinker {

namespace {
// Frame times are sums of floats: a call due at 3.0 s must not slip a frame
// because the clock reads 2.9999999.
constexpr double kSlack = 1e-6;

bool later(const auto& a, const auto& b) { return a.due != b.due ? a.due > b.due : a.order > b.order; }
}  // namespace

Scheduler::~Scheduler() { clear(); }

void Scheduler::invoke(Component& target, const MethodInfo& method, float seconds) {
    const double delay = seconds > 0 ? seconds : 0.0;
    calls_.push_back(Call{now_ + delay, nextOrder_++, target.handle(), &method});
    std::push_heap(calls_.begin(), calls_.end(), [](const Call& a, const Call& b) { return later(a, b); });
    ++liveCalls_;
}

void Scheduler::cancelInvoke(const Component& target, std::string_view method) {
    for (Call& call : calls_) {
        if (call.cancelled || call.target != target.handle()) continue;
        if (!method.empty() && call.method->name != method) continue;
        call.cancelled = true;
        --liveCalls_;
    }
}

bool Scheduler::isInvoking(const Component& target, std::string_view method) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& call) {
        return !call.cancelled && call.target == target.handle() && (method.empty() || call.method->name == method);
    });
}

SequenceId Scheduler::start(Component& owner, Sequence sequence) {
    Sequence::Handle coroutine = sequence.release();
    if (!coroutine) return 0;
    coroutine.promise().clock = &now_;
    auto& running = *sequences_.emplace_back(std::make_unique<Running>(Running{nextSequence_++, owner.handle(), coroutine}));
    const SequenceId id = running.id;
    resume(running);
    if (!ticking_) sweep();
    return id;
}

void Scheduler::stop(SequenceId id) {
    for (auto& running : sequences_)
        if (running->id == id) running->stopped = true;
    if (!ticking_) sweep();
}

void Scheduler::stopAll(const Component& owner) {
    for (auto& running : sequences_)
        if (running->owner == owner.handle()) running->stopped = true;
    if (!ticking_) sweep();
}

std::size_t Scheduler::runningSequences() const {
    return static_cast<std::size_t>(std::count_if(sequences_.begin(), sequences_.end(), [](const auto& r) {
        return !r->stopped && !r->coroutine.done();
    }));
}

void Scheduler::resume(Running& running) {
    if (running.stopped || running.coroutine.done()) return;
    if (!HandleTable::get().find(running.owner)) {
        running.stopped = true;
        return;
    }
    running.busy = true;
    running.coroutine.resume();
    running.busy = false;
    if (running.coroutine.promise().failed) {
        Log::get().error("a timed sequence stopped on an exception");
        running.stopped = true;
    }
}

void Scheduler::sweep() {
    std::erase_if(sequences_, [](const std::unique_ptr<Running>& r) {
        if (r->busy || !(r->stopped || r->coroutine.done())) return false;
        r->coroutine.destroy();
        return true;
    });
}

void Scheduler::tick() {
    ticking_ = true;
    // Delayed calls that are due, oldest first. Calls scheduled while firing
    // wait for the next frame even when their delay is 0.
    const std::uint64_t firstNew = nextOrder_;
    std::vector<Call> deferred;
    auto cmp = [](const Call& a, const Call& b) { return later(a, b); };
    while (!calls_.empty() && calls_.front().due <= now_ + kSlack) {
        std::pop_heap(calls_.begin(), calls_.end(), cmp);
        Call call = calls_.back();
        calls_.pop_back();
        if (call.cancelled) continue;
        if (call.order >= firstNew) {
            deferred.push_back(call);
            continue;
        }
        --liveCalls_;
        if (auto* target = dynamic_cast<Component*>(HandleTable::get().find(call.target))) call.method->call(*target, 0, 0.0);
    }
    for (Call& call : deferred) {
        calls_.push_back(call);
        std::push_heap(calls_.begin(), calls_.end(), cmp);
    }

    // Sequences that are due; those started during this pass wait for the next frame.
    const std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count && i < sequences_.size(); ++i) {
        Running& running = *sequences_[i];
        if (running.stopped || running.coroutine.done()) continue;
        if (running.coroutine.promise().resumeAt <= now_ + kSlack) resume(running);
    }
    ticking_ = false;
    sweep();
}

void Scheduler::clear() {
    calls_.clear();
    liveCalls_ = 0;
    // A sequence cannot clear its own scheduler (scene loads wait for the end of the frame).
    for (auto& running : sequences_)
        if (!running->busy) running->coroutine.destroy();
    sequences_.clear();
}

}  // namespace blinker
