/*
 * Makes two valid bindings and three faulty ones while a scene is being built, and checks that the
 * faults are reported then and not at the call. Valid bindings must reach their component with the
 * stored argument, and calling an empty one has no effect.
 */
#include "platform/core/Binding.h"

#include <gtest/gtest.h>

#include "CoreTestSupport.h"

using namespace blinker;
using namespace blinker::testing;

TEST(CoreBinding, NamesAreCheckedWhenTheSceneIsBuilt) {
    Journal j;
    Binding ping, count, bad, missingArg, extraArg;
    World w([&](Scene& s) {
        auto& r = s.create("r").addComponent<Recorder>(&j, "r");
        ping = Binding::make(s, r, "Ping");
        count = Binding::make(s, r, "Count", std::int64_t{4});
        bad = Binding::make(s, r, "Pnig");
        missingArg = Binding::make(s, r, "Count");
        extraArg = Binding::make(s, r, "Ping", std::int64_t{1});
    });
    EXPECT_TRUE(ping && count);
    EXPECT_FALSE(bad || missingArg || extraArg);
    const auto& errors = w.scene().buildErrors();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "a binding names Recorder.Pnig, which does not exist");
    EXPECT_EQ(errors[1], "a binding calls Recorder.Count without the argument it needs");

    j.clear();
    ping();
    count();
    bad();  // an empty binding does nothing
    EXPECT_EQ(j, (Journal{"r.Ping", "r.Count 4"}));

    w.scene().destroy(*w.scene().find("r"));
    // The frame carries the destruction out, so the next call meets a target that is really gone.
    w.frames(1);
    ping();  // its target is gone: skipped, no crash
}
