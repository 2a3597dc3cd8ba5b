// Delayed calls named by member pointer: they reach the method under the name
// the class registers it with, meet the calls made by name, and a member the
// class does not register is a set-up fault at the call.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "CoreTestSupport.h"

using namespace blinker;
using namespace blinker::testing;

namespace {

// Ring is registered in reflect and Unlisted is not, so one class covers both the working path and
// the fault path. The two counters tell which method really ran.
class Bell : public Behaviour<Bell> {
public:
    static constexpr const char* typeName = "Bell";
    int rings = 0;
    int unlisted = 0;
    void Ring() { ++rings; }
    void Unlisted() { ++unlisted; }
    static void reflect(Reflect<Bell, ClassInfo>& r) { r.method("Ring", &Bell::Ring); }
};

struct BellWorld {
    // Members are initialised in declaration order, and the callback below writes this pointer
    // while world is built. Declared after world, bell would be reset to nullptr again.
    Bell* bell = nullptr;
    World world{[this](Scene& s) { bell = &s.create("bell").addComponent<Bell>(); }};
};

}  // namespace

TEST(TypedInvoke, TypedAndByNameCallsReachTheSameMethod) {
    BellWorld w;
    Bell& bell = *w.bell;
    EXPECT_EQ(bell.classInfo().findMethod(&Bell::Ring), bell.classInfo().findMethod("Ring"));
    bell.invoke(&Bell::Ring, 0.5f);
    EXPECT_TRUE(bell.isInvoking("Ring")) << "the typed call waits under the registered name";
    // The two calls fall due at 0.5 s and 1.0 s, so the first half second runs only the typed one
    // and what is still waiting is the call by name.
    bell.invoke("Ring", 1.0f);
    w.world.seconds(0.5);
    EXPECT_EQ(bell.rings, 1);
    EXPECT_TRUE(bell.isInvoking(&Bell::Ring)) << "the call by name is seen by member pointer";
    w.world.seconds(0.5);
    EXPECT_EQ(bell.rings, 2);
    EXPECT_FALSE(bell.isInvoking(&Bell::Ring));
}

TEST(TypedInvoke, CancelWorksBothWays) {
    struct Case {
        const char* name;
        bool typedInvoke, typedCancel;
    };
    const Case cases[] = {
        {"typed call, typed cancel", true, true},
        {"typed call, cancelled by name", true, false},
        {"call by name, typed cancel", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BellWorld w;
        Bell& bell = *w.bell;
        if (c.typedInvoke)
            bell.invoke(&Bell::Ring, 0.2f);
        else
            bell.invoke("Ring", 0.2f);
        // One frame is far less than the 0.2 s delay, so the call is still waiting when it is
        // cancelled.
        w.world.frames(1);
        if (c.typedCancel)
            bell.cancelInvoke(&Bell::Ring);
        else
            bell.cancelInvoke("Ring");
        EXPECT_FALSE(bell.isInvoking(&Bell::Ring));
        w.world.seconds(1.0);
        EXPECT_EQ(bell.rings, 0);
    }
}

TEST(TypedInvoke, AnUnregisteredMemberIsASetUpFaultAtTheCall) {
    BellWorld w;
    Bell& bell = *w.bell;
    Log::get().take();
    {
        const ExpectSetupFaults unregistered;
        bell.invoke(&Bell::Unlisted, 0.1f);
        EXPECT_EQ(unregistered.lines(),
                  std::vector<std::string>{
                      "set-up fault: Bell.invoke was given a method that Bell does not register; nothing is scheduled"})
            << "reported at the call, before any time passes";
        EXPECT_FALSE(bell.isInvoking(&Bell::Unlisted));
        bell.cancelInvoke(&Bell::Unlisted);
        // The count is one line each from invoke, isInvoking and cancelInvoke, so repeating a kind
        // of call inside this scope may change it.
        EXPECT_EQ(unregistered.lines().size(), 3u) << "each kind of call says so";
    }
    // Well past the 0.1 s delay. Checking rings as well shows that the fault did not fall back to
    // the registered method.
    w.world.seconds(0.5);
    EXPECT_EQ(bell.unlisted, 0) << "nothing was scheduled";
    EXPECT_EQ(bell.rings, 0);
    // Outside an expecting scope, the tests fail on it (once reported anew, as in a new scene).
    Log::get().clearOnce();
    // The macro passes only if the statement raises exactly one non-fatal failure whose message
    // contains this text.
    EXPECT_NONFATAL_FAILURE(w.bell->invoke(&Bell::Unlisted, 0.3f), "Bell does not register");
}
