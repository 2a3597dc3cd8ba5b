// Strict mode and the stand-ins behind empty references: an unexpected set-up
// fault fails the test that made it, an expected one passes and is collected,
// and no use of a stand-in sees what an earlier one wrote.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "platform/ui/UiWidgets.h"

using namespace blinker;
using namespace blinker::testing;

namespace {

/// Fields left unset by their scene.
class Lamps : public Behaviour<Lamps> {
public:
    static constexpr const char* typeName = "Lamps";
    Ref<GameObject> Left;
    Ref<Text> Label;
    Ref<Text> OtherLabel;
    Ref<Recorder> Helper;
    Ref<Recorder> OtherHelper;
    RefList<GameObject> Bulbs;
    static void reflect(Reflect<Lamps, ClassInfo>& r) {
        r.field("Left", &Lamps::Left).field("Label", &Lamps::Label).field("OtherLabel", &Lamps::OtherLabel);
        r.field("Helper", &Lamps::Helper).field("OtherHelper", &Lamps::OtherHelper).field("Bulbs", &Lamps::Bulbs);
    }
};

/// A component made only with an argument.
class Named : public Behaviour<Named> {
public:
    static constexpr const char* typeName = "Named";
    explicit Named(std::string n) : name(std::move(n)) {}
    std::string name;
};

struct LampWorld {
    Lamps* lamps = nullptr;
    World world{[this](Scene& s) { lamps = &s.create("lamps").addComponent<Lamps>(); }};
};

/// Puts `handler` in as the strict handler for its life, then the test program's back.
struct StrictHandler {
    explicit StrictHandler(Log::Listener handler) : previous(Log::get().setStrict(std::move(handler))) {}
    ~StrictHandler() { Log::get().setStrict(std::move(previous)); }
    Log::Listener previous;
};

}  // namespace

TEST(StrictSetupFaults, AnUnexpectedFaultFailsTheTestThatMadeIt) {
    LampWorld w;
    Lamps& lamps = *w.lamps;
    EXPECT_NONFATAL_FAILURE(lamps.Left->setActive(true), "unexpected set-up fault: Lamps.Left is empty");
    EXPECT_NONFATAL_FAILURE(lamps.Bulbs[2]->setActive(true), "Lamps.Bulbs[2] is past the end of the list (0 items)");
    EXPECT_NONFATAL_FAILURE(lamps.Label->text = "x", "Lamps.Label is empty");
}

TEST(StrictSetupFaults, AnExpectedFaultPassesIsCollectedAndStillLogged) {
    LampWorld w;
    Lamps& lamps = *w.lamps;
    Log::get().take();
    {
        const ExpectSetupFaults outer;
        lamps.Left->setActive(true);
        {
            const ExpectSetupFaults inner;
            lamps.Helper->Ping();
            lamps.Helper->Ping();  // once per fault
            EXPECT_EQ(inner.lines(), std::vector<std::string>{"set-up fault: Lamps.Helper is empty"});
        }
        EXPECT_EQ(outer.lines(), (std::vector<std::string>{"set-up fault: Lamps.Left is empty",
                                                           "set-up fault: Lamps.Helper is empty"}));
    }
    EXPECT_EQ(Log::get().take(),
              (std::vector<std::string>{"set-up fault: Lamps.Left is empty", "set-up fault: Lamps.Helper is empty"}));
    // The scope is over: the next fault is a failure again, and a reported one stays quiet.
    EXPECT_NONFATAL_FAILURE(lamps.OtherHelper->Ping(), "Lamps.OtherHelper is empty");
    lamps.Left->setActive(false);
}

TEST(StrictSetupFaults, TheHandlerHearsEachFaultOnceAndOffItIsOnlyLogged) {
    LampWorld w;
    Lamps& lamps = *w.lamps;
    Log::get().take();
    std::vector<std::string> heard;
    {
        const StrictHandler counting([&heard](const std::string& line) { heard.push_back(line); });
        EXPECT_TRUE(Log::get().strict());
        for (int frame = 0; frame < 3; ++frame) {
            lamps.Left->setActive(true);
            lamps.Bulbs[-1]->setActive(true);
            w.world.frames(1);
        }
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"set-up fault: Lamps.Left is empty",
                                               "set-up fault: Lamps.Bulbs[-1] is past the end of the list (0 items)"}));
    Log::get().take();
    {
        // Release: no handler; the fault is logged once and the call reaches a stand-in.
        const StrictHandler off(nullptr);
        EXPECT_FALSE(Log::get().strict());
        lamps.Helper->Ping();
        EXPECT_EQ(lamps.Helper->pings, 0);
    }
    EXPECT_EQ(Log::get().take(), std::vector<std::string>{"set-up fault: Lamps.Helper is empty"});
}

TEST(StrictSetupFaultsDeathTest, ADebugBuildOfTheGameStopsAtTheFirst) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Log::get().setStrict(stopAtSetupFault);
            LampWorld w;
            w.lamps->Left->setActive(true);
        },
        "stops at the first set-up fault:\n  set-up fault: Lamps.Left is empty");
}

TEST(StandIns, NoUseSeesWhatAnotherWrote) {
    LampWorld w;
    Lamps& lamps = *w.lamps;
    const ExpectSetupFaults emptyRefs;
    // The fault of the issue: a write through one empty Ref<Text> read back through another.
    const std::string blank = lamps.Label->text;
    lamps.Label->text = "written through Label";
    EXPECT_EQ(lamps.OtherLabel->text, blank);
    EXPECT_EQ(lamps.Label->text, blank) << "nor through the same reference again";

    lamps.Helper->Ping();
    lamps.Helper->Ping();
    EXPECT_EQ(lamps.Helper->pings, 0);
    EXPECT_EQ(lamps.OtherHelper->pings, 0);
    lamps.Bulbs[4]->setName("renamed");
    EXPECT_EQ(lamps.Bulbs[5]->name(), "(missing)");

    // A stand-in made anew keeps its fields' names for its own faults.
    lamps.Helper->target->setActive(true);
    EXPECT_EQ(emptyRefs.lines().back(), "set-up fault: Recorder.target is empty");

    // Kinds made with arguments are made from each call's own.
    GameObject& missing = *lamps.Left;
    EXPECT_EQ(missing.addComponent<Named>("first").name, "first");
    Named& kept = lamps.Left->addComponent<Named>("second");
    EXPECT_EQ(kept.name, "second");
    kept.name = "changed";
    EXPECT_EQ(lamps.Left->addComponent<Named>("third").name, "third");
    EXPECT_EQ(kept.name, "third") << "a reference kept from an earlier use reaches a live object of its kind";
    EXPECT_TRUE(kept.gameObject().standIn());
}
