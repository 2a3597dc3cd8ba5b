#include "platform/schedule/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace blinker {

namespace {
// A float delay is off by up to 6e-8 of itself, and an hour of summed frames by
// far less: 1e-7 of the due time covers both and stays under a millisecond
// (the shortest frame) for timers of up to a few hours.
constexpr double RelativeSlack = 1e-7;
constexpr double LeastSlack = 1e-9;

bool later(const auto& a, const auto& b) { return a.due != b.due ? a.due > b.due : a.order > b.order; }

bool activeComponent(const Component* c) {
    return c && c->gameObject().activeInHierarchy() && !c->gameObject().destroyed();
}
}  // namespace

bool Scheduler::reached(double due, double now) {
    return due <= now + std::max(LeastSlack, RelativeSlack * std::fabs(due));
}

Scheduler::~Scheduler() { clear(); }

Scheduler::MethodCalls& Scheduler::TargetCalls::of(const MethodInfo* method) {
    for (MethodCalls& m : methods)
        if (m.method == method) return m;
    return methods.emplace_back(MethodCalls{method});
}

void Scheduler::invoke(Component& target, const MethodInfo& method, float seconds) {
    const double delay = seconds > 0 ? seconds : 0.0;
    calls_.push_back(Call{now_ + delay, nextOrder_++, target.handle(), &method});
    std::push_heap(calls_.begin(), calls_.end(), [](const Call& a, const Call& b) { return later(a, b); });
    TargetCalls& entry = targets_[target.handle()];
    ++entry.queued;
    ++entry.of(&method).pending;
    ++liveCalls_;
}

void Scheduler::cancelInvoke(const Component& target, std::string_view method) {
    auto it = targets_.find(target.handle());
    if (it == targets_.end()) return;
    TargetCalls& entry = it->second;
    for (MethodCalls& m : entry.methods) {
        if (!method.empty() && m.method->name != method) continue;
        liveCalls_ -= m.pending;
        m.pending = 0;
        m.voidBefore = nextOrder_;
    }
    if (method.empty()) entry.voidBefore = nextOrder_;
}

bool Scheduler::isInvoking(const Component& target, std::string_view method) const {
    auto it = targets_.find(target.handle());
    if (it == targets_.end()) return false;
    return std::any_of(it->second.methods.begin(), it->second.methods.end(), [&](const MethodCalls& m) {
        return m.pending > 0 && (method.empty() || m.method->name == method);
    });
}

bool Scheduler::settle(const Call& call) {
    auto it = targets_.find(call.target);
    if (it == targets_.end()) return false;
    TargetCalls& entry = it->second;
    MethodCalls& m = entry.of(call.method);
    const bool live = call.order >= entry.voidBefore && call.order >= m.voidBefore;
    if (live) {
        --m.pending;
        --liveCalls_;
    }
    if (--entry.queued == 0) targets_.erase(it);
    return live;
}

SequenceId Scheduler::start(Component& owner, Sequence sequence) {
    Sequence::Handle coroutine = sequence.release();
    if (!coroutine) return 0;
    // A component's member routine belongs to that component as well as to its starter.
    Handle routine;
    if (const Handle self = coroutine.promise().self; !self.isNull() && self != owner.handle()) {
        Object* object = HandleTable::get().find(self);
        auto* component = dynamic_cast<Component*>(object);
        if (object && !component) {
            // An object's own routine that is no component's (a GameObject's): the starter alone owns it.
        } else if (!activeComponent(component)) {
            coroutine.destroy();  // its object is gone or inactive: it never runs
            return 0;
        } else {
            routine = self;
        }
    }
    coroutine.promise().clock = &now_;
    auto& running = *sequences_.emplace_back(
        std::make_unique<Running>(Running{nextSequence_++, owner.handle(), routine, coroutine}));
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
    if (sequences_.empty()) return;
    const Handle h = owner.handle();
    for (auto& running : sequences_)
        if (running->owner == h || running->routine == h) running->stopped = true;
    if (!ticking_) sweep();
}

std::size_t Scheduler::runningSequences() const {
    return static_cast<std::size_t>(std::count_if(sequences_.begin(), sequences_.end(),
                                                  [](const auto& r) { return !r->stopped && !r->coroutine.done(); }));
}

void Scheduler::resume(Running& running) {
    if (running.stopped || running.coroutine.done()) return;
    if (!HandleTable::get().find(running.owner) ||
        (!running.routine.isNull() && !HandleTable::get().find(running.routine))) {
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
    while (!calls_.empty() && reached(calls_.front().due, now_)) {
        std::pop_heap(calls_.begin(), calls_.end(), cmp);
        Call call = calls_.back();
        calls_.pop_back();
        if (call.order >= firstNew) {
            deferred.push_back(call);
            continue;
        }
        if (!settle(call)) continue;
        if (auto* target = dynamic_cast<Component*>(HandleTable::get().find(call.target)))
            call.method->call(*target, 0, 0.0);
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
        const auto& promise = running.coroutine.promise();
        if (now_ > promise.waitedAt && reached(promise.resumeAt, now_)) resume(running);
    }
    ticking_ = false;
    sweep();
}

void Scheduler::clear() {
    calls_.clear();
    targets_.clear();
    liveCalls_ = 0;
    // A sequence cannot clear its own scheduler (scene loads wait for the scene code to return).
    for (auto& running : sequences_)
        if (!running->busy) running->coroutine.destroy();
    sequences_.clear();
}

}  // namespace blinker
