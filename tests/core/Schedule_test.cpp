/*
 * Checks delayed calls by method name and coroutine sequences, both run by the scene's scheduler
 * on scaled time. Each test builds a Fixture with one object carrying a Recorder, which counts the
 * calls, and a Sequencer, which notes its steps; it then runs frames and compares. The two
 * mechanisms differ in what ends them: deactivating the object stops its sequences but leaves its
 * delayed calls pending. Destroying the target or unloading the scene drops both.
 */
#include <gtest/gtest.h>

#include "CoreTestSupport.h"

using namespace blinker;
using namespace blinker::testing;

namespace {

/// Runs a three-step sequence and notes how far it got.
class Sequencer : public Behaviour<Sequencer> {
public:
    static constexpr const char* typeName = "Sequencer";
    std::vector<std::string> steps;
    // Holds only the latest sequence; another begin overwrites it while the earlier one goes on
    // running.
    SequenceId id = 0;

    void begin() { id = startSequence(run()); }
    // The waits add up: "second" is due 1 s after the start and "third" 2 s later, at 3 s.
    Sequence run() {
        steps.push_back("first");
        co_await wait(1.0f);
        steps.push_back("second");
        co_await wait(2.0f);
        steps.push_back("third");
    }
    Sequence selfDeactivating() {
        co_await wait(0.5f);
        // The coroutine is still executing here, so its frame must stay alive until it reaches the
        // next wait. From there it is not resumed.
        gameObject().setActive(false);  // stops this very sequence
        steps.push_back("after deactivation");
        co_await wait(0.5f);
        steps.push_back("never");
    }
};

// Member order matters. Building the world fills the two pointers, so they must be initialised
// before it, or their nullptr defaults would overwrite them. The journal comes first so that it
// outlives the recorder writing to it.
struct Fixture {
    Journal journal;
    Recorder* recorder = nullptr;
    Sequencer* sequencer = nullptr;
    World world{[this](Scene& s) {
        GameObject& o = s.create("o");
        recorder = &o.addComponent<Recorder>(&journal, "r");
        sequencer = &o.addComponent<Sequencer>();
    }};
};

}  // namespace

TEST(CoreDelayedCalls, FireByNameAfterScaledTime) {
    Fixture f;
    f.world.frames(1);
    f.recorder->invoke("Ping", 3.0f);
    // 149 frames of 0.02 s, one short of the 150 that make 3 s.
    f.world.seconds(2.98);
    EXPECT_EQ(f.recorder->pings, 0);
    f.world.frames(1);
    EXPECT_EQ(f.recorder->pings, 1) << "due exactly at 3 s, despite float sums of 0.02";

    // Time scale 0.5: a 1 s call needs 2 s of frames.
    f.world.engine.time().setTimeScale(0.5f);
    f.recorder->invoke("Ping", 1.0f);
    // 1.9 s of frames is 0.95 s of scaled time, just short of the call. The next 0.2 s bring it to
    // 1.05 s.
    f.world.seconds(1.9);
    EXPECT_EQ(f.recorder->pings, 1);
    f.world.seconds(0.2);
    EXPECT_EQ(f.recorder->pings, 2);
}

TEST(CoreDelayedCalls, FireInDueOrderAndCancelByName) {
    Fixture f;
    f.world.frames(1);
    f.recorder->invoke("Pong", 0.2f);
    f.recorder->invoke("Ping", 0.1f);
    f.recorder->invoke("Ping", 0.3f);
    // Cancels both pending Pings, the one due before Pong and the one due after it.
    f.recorder->cancelInvoke("Ping");
    EXPECT_TRUE(f.recorder->isInvoking("Pong"));
    EXPECT_FALSE(f.recorder->isInvoking("Ping"));
    f.journal.clear();
    f.world.seconds(0.5);
    EXPECT_EQ(f.recorder->pings, 0);
    EXPECT_EQ(std::count(f.journal.begin(), f.journal.end(), "r.Pong"), 1);
}

TEST(CoreDelayedCalls, UnknownNameIsLoggedAndDropped) {
    Fixture f;
    // No frame runs in this test, so a bad name is caught when invoke is called and not when the
    // call falls due.
    f.recorder->invoke("NoSuchMethod", 0.1f);
    f.recorder->invoke("Count", 0.1f);  // takes an argument: not a delayed call
    auto log = Log::get().take();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("Recorder has no method \"NoSuchMethod\""), std::string::npos) << log[0];
    EXPECT_EQ(f.world.scene().scheduler().pendingCalls(), 0u);
}

TEST(CoreDelayedCalls, DroppedWhenTheSceneUnloadsAndWhenTheTargetIsDestroyed) {
    Fixture f;
    f.world.frames(1);
    f.recorder->invoke("Ping", 1.0f);
    f.sequencer->begin();
    // The load frees the recorder, so a Ref is used to ask about it afterwards.
    Ref<Recorder> old(f.recorder);
    f.world.engine.scenes().load(1);
    f.world.frames(1);
    EXPECT_FALSE(old) << "the old scene's components are gone";
    f.world.seconds(2);
    EXPECT_EQ(f.world.scene().scheduler().pendingCalls(), 0u);
    EXPECT_EQ(f.world.scene().scheduler().runningSequences(), 0u);

    Fixture g;
    g.world.frames(1);
    g.recorder->invoke("Ping", 1.0f);
    // Destroys the component alone; its object stays in the scene.
    g.world.scene().destroy(*g.recorder);
    g.world.seconds(2);  // would touch freed memory if the call survived its target
    EXPECT_EQ(g.world.scene().scheduler().pendingCalls(), 0u);
}

TEST(CoreDelayedCalls, KeepRunningWhileTheObjectIsInactive) {
    Fixture f;
    f.world.frames(1);
    f.recorder->invoke("Ping", 0.5f);
    f.recorder->gameObject().setActive(false);
    f.world.seconds(1);
    EXPECT_EQ(f.recorder->pings, 1) << "a pending delayed call is not tied to the object being active";
}

TEST(CoreSequences, StepThroughWaitsOnTheSceneClock) {
    Fixture f;
    f.world.frames(1);
    f.sequencer->begin();
    EXPECT_EQ(f.sequencer->steps, (std::vector<std::string>{"first"})) << "runs at once up to its first wait";
    f.world.seconds(1.0);
    EXPECT_EQ(f.sequencer->steps.size(), 2u);
    // The second wait counts from the moment the first one ended. 1.98 s leaves it one 0.02 s
    // frame short, and the next frame completes it.
    f.world.seconds(1.98);
    EXPECT_EQ(f.sequencer->steps.size(), 2u);
    f.world.frames(1);
    EXPECT_EQ(f.sequencer->steps.size(), 3u);
    // A sequence that runs to its end is removed from the scheduler.
    EXPECT_EQ(f.world.scene().scheduler().runningSequences(), 0u);
}

TEST(CoreSequences, StopWhenTheObjectIsDeactivatedEvenFromInside) {
    // what stops it           | steps it should have reached
    struct Case {
        const char* intent;
        std::function<void(Fixture&)> stop;
        // Counts "first", which begin has already recorded before stop is called. A sequence that
        // is stopped stays at 1, and one that goes on reaches 3.
        std::size_t stepsReached;
    } cases[] = {
        {"deactivating the object", [](Fixture& f) { f.sequencer->gameObject().setActive(false); }, 1},
        {"deactivating a parent",
         [](Fixture& f) {
             GameObject& parent = f.world.scene().create("parent");
             f.sequencer->gameObject().setParent(&parent);
             parent.setActive(false);
         },
         1},
        {"destroying the object", [](Fixture& f) { f.world.scene().destroy(f.sequencer->gameObject()); }, 1},
        {"stopping it by id", [](Fixture& f) { f.sequencer->stopSequence(f.sequencer->id); }, 1},
        {"disabling the component only (goes on)", [](Fixture& f) { f.sequencer->setEnabled(false); }, 3},
    };
    for (const auto& c : cases) {
        // A new world per case, so one way of stopping cannot affect the next.
        Fixture f;
        f.world.frames(1);
        // One case destroys the object, after which the fixture's raw pointer must not be used.
        Ref<Sequencer> sequencer(f.sequencer);
        sequencer->begin();
        c.stop(f);
        // Longer than the 3 s a full run takes, so a sequence left alone has finished and the
        // scheduler is empty in every case.
        f.world.seconds(4);
        EXPECT_EQ(f.world.scene().scheduler().runningSequences(), 0u) << c.intent;
        if (!sequencer) continue;  // destroyed: nothing left to ask
        EXPECT_EQ(sequencer->steps.size(), c.stepsReached) << c.intent;
        // Re-activation does not revive a stopped sequence.
        sequencer->gameObject().setActive(true);
        f.world.seconds(4);
        EXPECT_EQ(sequencer->steps.size(), c.stepsReached) << c.intent;
    }

    Fixture f;
    f.world.frames(1);
    f.sequencer->startSequence(f.sequencer->selfDeactivating());
    f.world.seconds(2);
    // The step after setActive(false) is recorded, but "never" is not, because the wait between
    // them is not resumed.
    EXPECT_EQ(f.sequencer->steps, (std::vector<std::string>{"after deactivation"}))
        << "a sequence that deactivates its own object finishes its step, then stops";
}

TEST(CoreSequences, ManySequencesAndCallsAtOnce) {
    Fixture f;
    f.world.frames(1);
    for (int i = 0; i < 500; ++i) {
        f.sequencer->begin();
        // Delays run from 0 to 4.99 s, and each sequence needs 3 s, so 6 s covers both. 500
        // sequences of three steps give 1500 entries.
        f.recorder->invoke("Ping", 0.01f * i);
    }
    f.world.seconds(6);
    EXPECT_EQ(f.sequencer->steps.size(), 1500u);
    EXPECT_EQ(f.recorder->pings, 500);
}
