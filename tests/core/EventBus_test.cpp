// The engine's typed events: listeners hear the events of their own type, in
// the order they started listening, until their subscription ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

using namespace blinker;

namespace {
struct Honk {
    int times = 0;
};
enum class Light { Red, Green };
}  // namespace

TEST(CoreEvents, ListenersHearTheirOwnTypeInOrderUntilTheirSubscriptionEnds) {
    EventBus bus;
    std::vector<std::string> heard;
    EventBus::Subscription first =
        bus.listen<Honk>([&](const Honk& h) { heard.push_back("first " + std::to_string(h.times)); });
    EventBus::Subscription lights =
        bus.listen<Light>([&](Light l) { heard.push_back(l == Light::Red ? "red" : "green"); });
    EventBus::Subscription second =
        bus.listen<Honk>([&](const Honk& h) { heard.push_back("second " + std::to_string(h.times)); });
    bus.emit(Honk{2});
    bus.emit(Light::Green);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 2", "second 2", "green"}));

    // Reset ends the listener at once. The owner keeps an inactive subscription, which can still
    // be queried.
    heard.clear();
    first.reset();
    EXPECT_FALSE(first.active());
    // Moving hands the listener to the new object, so the old one's end must not stop it. When the
    // block below closes, the final owner goes and the listener with it.
    EventBus::Subscription moved = std::move(second);
    bus.emit(Honk{3});
    EXPECT_EQ(heard, std::vector<std::string>{"second 3"}) << "a moved subscription keeps listening";
    { EventBus::Subscription gone = std::move(moved); }
    heard.clear();
    bus.emit(Honk{4});
    EXPECT_TRUE(heard.empty()) << "a subscription that goes ends its listener";
}

TEST(CoreEvents, AListenerEndedDuringAnEventIsNotCalledAndOneAddedHearsTheNext) {
    EventBus bus;
    std::vector<std::string> heard;
    // Both lambdas capture this pointer by reference. Once the killer has reset it, a late call to
    // the victim's listener would dereference null instead of merely adding a line.
    auto victim = std::make_unique<std::string>("victim");
    EventBus::Subscription later;
    EventBus::Subscription victimSub;
    // The killer starts listening before the victim, so it runs first and ends a listener that is
    // still waiting its turn in the same emit.
    EventBus::Subscription killer = bus.listen<Honk>([&](const Honk&) {
        heard.push_back("killer");
        victimSub.reset();
        victim.reset();  // what the ended listener would use is gone
        // Listening from inside an emit must not disturb the pass under way, so "later" is missing
        // from the first result. The check keeps the second event from replacing that subscription
        // with a new one.
        if (!later.active()) later = bus.listen<Honk>([&](const Honk&) { heard.push_back("later"); });
    });
    victimSub = bus.listen<Honk>([&](const Honk&) { heard.push_back(*victim); });
    bus.emit(Honk{});
    EXPECT_EQ(heard, std::vector<std::string>{"killer"});
    bus.emit(Honk{});
    EXPECT_EQ(heard, (std::vector<std::string>{"killer", "killer", "later"}));
}

TEST(CoreEvents, ASubscriptionMayOutliveItsBusAndEachEngineHasItsOwn) {
    // Declared outside the block so that it is still there after the engine and its bus are
    // destroyed.
    EventBus::Subscription survivor;
    int heard = 0;
    {
        Engine engine;
        survivor = engine.events().listen<Honk>([&](const Honk&) { ++heard; });
        Engine inner;
        inner.events().emit(Honk{});
        EXPECT_EQ(heard, 0) << "another engine's events";
        engine.events().emit(Honk{});
        EXPECT_EQ(heard, 1);
    }
    EXPECT_FALSE(survivor.active());
    // Resetting after the bus is gone must do nothing, and so must the destructor that follows.
    survivor.reset();
}
