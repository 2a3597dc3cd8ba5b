// Lifetimes the engine must keep straight: empty references used as parents,
// objects made or moved while their parent dies, scene changes asked for while
// scene code runs, enable/disable pairing, who owns a sequence, exceptions out
// of a frame, and game time over long runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "CoreTestSupport.h"
#include "platform/core/Binding.h"

using namespace blinker;
using namespace blinker::testing;

namespace {

std::size_t count(const Journal& j, const std::string& line) {
    return static_cast<std::size_t>(std::count(j.begin(), j.end(), line));
}

/// A field left unset by its scene, as a level controller's often is.
class Holder : public Behaviour<Holder> {
public:
    static constexpr const char* typeName = "Holder";
    Ref<GameObject> Unset;
    Ref<GameObject> AlsoUnset;
    static void reflect(Reflect<Holder, ClassInfo>& r) {
        r.field("Unset", &Holder::Unset).field("AlsoUnset", &Holder::AlsoUnset);
    }
};

}  // namespace

TEST(CoreEmptyRefs, TheStandInNeverGainsChildrenNorKeepsState) {
    Holder* holder = nullptr;
    GameObject* camera = nullptr;
    World w([&](Scene& s) {
        holder = &s.create("controller").addComponent<Holder>();
        camera = &s.create("camera");
    });
    // Drops whatever building the scene logged, so the list compared below holds just the faults
    // of the empty references.
    Log::get().take();
    const ExpectSetupFaults emptyRefs;
    camera->setParent(&*holder->Unset);
    EXPECT_EQ(camera->parent(), nullptr) << "an empty reference is no parent";
    holder->Unset->setParent(camera);
    EXPECT_TRUE(camera->children().empty()) << "nor can it become a child";
    holder->Unset->transform().setPosition({5, 0, 0});
    holder->Unset->setName("renamed");
    EXPECT_EQ(holder->AlsoUnset->transform().position(), glm::vec3(0.0f)) << "each use gets a fresh stand-in";
    EXPECT_EQ(holder->AlsoUnset->name(), "(missing)");
    holder->AlsoUnset->addComponent<Recorder>();
    EXPECT_EQ(holder->AlsoUnset->getComponent<Recorder>(), nullptr) << "components never stick to it";
    EXPECT_EQ(w.scene().create("spawned", &*holder->Unset).parent(), nullptr);
    auto log = Log::get().take();
    // One line for each field, in order of first use: Unset is used five times above and AlsoUnset
    // four, yet each is reported once.
    EXPECT_EQ(log, (std::vector<std::string>{"set-up fault: Holder.Unset is empty",
                                             "set-up fault: Holder.AlsoUnset is empty"}));

    // The reproduction: the freed camera must not be reachable from the stand-in in the next scene.
    w.engine.scenes().loadNow(1);
    Ref<GameObject> unset;
    // Switching an object's active state reaches down to its children, so a camera still linked
    // from the last scene would be touched here after it was freed.
    unset->setActive(false);
    unset->setActive(true);
    EXPECT_TRUE(unset->children().empty());
}

// ---- Destroying a subtree while its callbacks make and move objects.

namespace {

/// Acts on its own object's subtree from the destroy callbacks.
class Mover : public Behaviour<Mover> {
public:
    static constexpr const char* typeName = "Mover";
    // Each case fills in one of these after the scene is running; an empty function is skipped.
    std::function<void(Mover&)> onDisable, onDestroy;
    void OnDisable() override {
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override {
        if (onDestroy) onDestroy(*this);
    }
};

struct DestroyFixture {
    Journal journal;
    GameObject* car = nullptr;
    GameObject* camera = nullptr;  // a child of the car
    GameObject* keeper = nullptr;  // outlives the car
    Mover* mover = nullptr;        // on the car
    // Must stay the last member. Its initialiser fills in the pointers above, whose own null
    // initialisers would wipe them if they ran later, and being destroyed first it leaves the
    // journal alive for the callbacks of the teardown.
    World world{[this](Scene& s) {
        car = &s.create("car");
        mover = &car->addComponent<Mover>();
        camera = &s.create("camera", car);
        camera->addComponent<Recorder>(&journal, "camera");
        keeper = &s.create("keeper");
    }};
};

}  // namespace

TEST(CoreDestroy, ChildrenMadeOrMovedDuringDestroyNeverLinkAFreedObject) {
    struct Case {
        const char* intent;
        std::function<void(DestroyFixture&)> arrange;
        bool cameraSurvives;
    } cases[] = {
        {"a child made under the dying car in its OnDestroy dies with it",
         [](DestroyFixture& f) { f.mover->onDestroy = [](Mover& m) { m.scene()->create("debris", &m.gameObject()); }; },
         false},
        {"a child made in OnDisable dies with it too",
         [](DestroyFixture& f) {
             f.mover->onDisable = [](Mover& m) {
                 m.scene()->create("smoke", &m.gameObject()).addComponent<Recorder>();
             };
         },
         false},
        {"the camera moved to a keeper in the car's OnDisable lives on",
         [](DestroyFixture& f) { f.mover->onDisable = [&f](Mover&) { f.camera->setParent(f.keeper); }; }, true},
        {"moved out in OnDestroy it lives on as well",
         [](DestroyFixture& f) { f.mover->onDestroy = [&f](Mover&) { f.camera->setParent(f.keeper); }; }, true},
    };
    for (const Case& c : cases) {
        DestroyFixture f;
        // One frame first, so the car and the camera are awake and enabled before anything is
        // taken down.
        f.world.frames(1);
        c.arrange(f);
        // f.camera is a raw pointer that may dangle after the frame; this reference turns empty
        // instead, so survival is read from it.
        Ref<GameObject> camera(f.camera);
        f.world.scene().destroy(*f.car);
        // destroy leaves the OnDestroy calls to the next frame. Clearing here means the counts
        // below cover that frame and not the set-up.
        f.journal.clear();
        f.world.frames(1);
        EXPECT_EQ(bool(camera), c.cameraSurvives) << c.intent;
        // Every object left is linked only to live objects.
        for (const auto& object : f.world.scene().objects()) {
            // The debris and smoke are not looked up by name. Had one been left behind under the
            // dead car, its parent link would be caught here.
            if (GameObject* p = object->parent()) {
                EXPECT_FALSE(p->destroyed()) << c.intent << ": " << object->name();
            }
            for (GameObject* child : object->children()) EXPECT_FALSE(child->destroyed()) << c.intent;
        }
        // Moves the new parent and then reads every position, which follows the parent links; a
        // link to a freed object would be used here.
        f.keeper->transform().setPosition({1, 2, 3});
        for (const auto& object : f.world.scene().objects()) (void)object->transform().position();
        if (c.cameraSurvives) {
            EXPECT_EQ(f.camera->parent(), f.keeper) << c.intent;
            EXPECT_EQ(count(f.journal, "camera.OnDestroy"), 0u) << c.intent;
            // The survivor may have been disabled and enabled again on its way out or left alone,
            // but the two counts must match, so it ends up enabled.
            EXPECT_EQ(count(f.journal, "camera.OnDisable"), count(f.journal, "camera.OnEnable")) << c.intent;
            f.world.frames(1);
            EXPECT_GT(count(f.journal, "camera.Update"), 0u) << c.intent << ": it keeps running";
        } else {
            EXPECT_EQ(count(f.journal, "camera.OnDestroy"), 1u) << c.intent;
        }
    }
}

// ---- Scene changes asked for while scene code runs.

namespace {

/// Asks for an immediate scene change from one of its callbacks.
class Changer : public Behaviour<Changer> {
public:
    static constexpr const char* typeName = "Changer";
    // Static because the request has to be placed before the component that acts on it exists; -1
    // means no request.
    static inline int loadFromAwake = -1;
    void Awake() override {
        // exchange clears the request before the load starts, so a Changer waking later does not
        // ask again.
        if (loadFromAwake >= 0) engine().scenes().loadNow(std::exchange(loadFromAwake, -1));
    }
    Sequence changeNow(int scene) {
        engine().scenes().loadNow(scene);
        // The sequence still uses its component after asking for the change. If loadNow replaced
        // the scene on the spot, this line would run on a freed object.
        co_await wait(1.0f);
    }
    void ChangeNow() { engine().scenes().loadNow(2); }
    static void reflect(Reflect<Changer, ClassInfo>& r) { r.method("ChangeNow", &Changer::ChangeNow); }
};

struct ChangerWorld {
    Journal j;
    World w{[this](Scene& s) {
        s.create("changer").addComponent<Changer>();
        // Created after the changer, so it also shows whether the rest of a scene is properly
        // wound up when a change is asked for while the scene is still beginning.
        s.create("after").addComponent<Recorder>(&j, "zero");
    }};
    ChangerWorld() {
        w.engine.scenes().registerScene(2, [this](Scene& s) { s.create("two").addComponent<Recorder>(&j, "two"); });
    }
};

}  // namespace

TEST(CoreSceneChange, LoadNowWaitsUntilTheSceneCodeAskingForItHasReturned) {
    struct Case {
        const char* intent;
        std::function<void(World&)> ask;
        // The first case expects 2: the scene 0 that World loaded is replaced by a second one, and
        // that one is replaced in turn when its Awake asks for scene 2. The other cases replace
        // only the first.
        std::size_t sceneZeroDestroys;  // the scene 0 that asked, and any it replaced
    } cases[] = {
        {"from an Awake while a scene begins",
         [](World& w) {
             Changer::loadFromAwake = 2;
             w.engine.scenes().loadNow(0);
         },
         2},
        {"from a sequence started outside a frame",
         [](World& w) {
             Changer* c = w.scene().findComponent<Changer>();
             // The routine runs up to its first wait inside startSequence, so the change is asked
             // for here although no frame is running.
             c->startSequence(c->changeNow(2));
         },
         1},
        {"from a button's handler",
         [](World& w) {
             Changer* c = w.scene().findComponent<Changer>();
             Binding::make(w.scene(), *c, "ChangeNow")();
         },
         1},
    };
    for (const Case& c : cases) {
        ChangerWorld f;
        World& w = f.w;
        Journal& j = f.j;
        j.clear();
        c.ask(w);
        // ASSERT, because the next line dereferences the scene.
        ASSERT_NE(w.engine.scene(), nullptr) << c.intent;
        EXPECT_EQ(w.scene().number(), 2) << c.intent << ": the change happened once the code returned";
        EXPECT_EQ(count(j, "zero.OnDestroy"), c.sceneZeroDestroys) << c.intent;
        EXPECT_EQ(count(j, "zero.OnDisable"), c.sceneZeroDestroys) << c.intent;
        w.frames(2);
        EXPECT_GT(count(j, "two.Update"), 0u) << c.intent;
    }
}

// ---- OnEnable and OnDisable come in pairs.

namespace {

/// Adds a sibling, a child and a new object from its Awake.
class Spawner : public Behaviour<Spawner> {
public:
    static constexpr const char* typeName = "Spawner";
    Journal* journal = nullptr;
    void Awake() override {
        gameObject().addComponent<Recorder>(journal, "sibling");
        scene()->create("spawned").addComponent<Recorder>(journal, "spawned");
        // A third way to come alive: the component is added while its object is inactive and woken
        // by the activation, still inside the spawner's Awake.
        GameObject& sleeping = scene()->create("sleeping");
        sleeping.setActive(false);
        sleeping.addComponent<Recorder>(journal, "woken");
        sleeping.setActive(true);
    }
};

}  // namespace

TEST(CoreLifecycle, EachEnableGivesOneOnEnablePairedWithOneOnDisable) {
    // when the spawner wakes            | how it is brought to life
    struct Case {
        const char* intent;
        bool activeAtStart;
    } cases[] = {
        {"while the scene starts", true},
        {"on its object's first activation", false},
    };
    for (const Case& c : cases) {
        Journal j;
        GameObject* host = nullptr;
        World w([&](Scene& s) {
            host = &s.create("host");
            host->setActive(c.activeAtStart);
            // The journal is set after addComponent has returned. That is early enough because
            // Awake waits until the scene begins or the host is first activated.
            host->addComponent<Spawner>().journal = &j;
        });
        if (!c.activeAtStart) host->setActive(true);
        w.frames(1);
        for (const char* id : {"sibling", "spawned", "woken"}) {
            // Exactly one: zero would mean the object was missed when made during an Awake, two
            // that both the spawner's call and the scene's own pass enabled it.
            EXPECT_EQ(count(j, std::string(id) + ".OnEnable"), 1u) << c.intent << ": " << id;
            EXPECT_EQ(count(j, std::string(id) + ".Start"), 1u) << c.intent << ": " << id;
        }
        // The change is only requested here; the following frame performs it, and unloading the
        // old scene brings the OnDisable calls.
        w.engine.scenes().load(1);
        w.frames(1);
        for (const char* id : {"sibling", "spawned", "woken"})
            EXPECT_EQ(count(j, std::string(id) + ".OnDisable"), 1u) << c.intent << ": " << id;
    }
}

// ---- A sequence belongs to the component whose routine it runs.

namespace {

class Lamp : public Behaviour<Lamp> {
public:
    static constexpr const char* typeName = "Lamp";
    int blinks = 0;
    Sequence blink() {
        // Has no end of its own, so a finished sequence in the test can only be one that was
        // stopped.
        for (;;) {
            ++blinks;
            co_await wait(0.5f);
        }
    }
};

}  // namespace

TEST(CoreSequences, StopWithTheObjectOfTheRoutineWhoeverStartedThem) {
    struct Case {
        const char* intent;
        std::function<void(Scene&, GameObject& lamp, GameObject& manager)> stop;
    } cases[] = {
        {"the lamp is destroyed", [](Scene& s, GameObject& lamp, GameObject&) { s.destroy(lamp); }},
        {"the lamp is deactivated", [](Scene&, GameObject& lamp, GameObject&) { lamp.setActive(false); }},
        {"the starter is destroyed", [](Scene& s, GameObject&, GameObject& manager) { s.destroy(manager); }},
    };
    for (const Case& c : cases) {
        Lamp* lamp = nullptr;
        Recorder* manager = nullptr;
        World w([&](Scene& s) {
            lamp = &s.create("lamp").addComponent<Lamp>();
            manager = &s.create("manager").addComponent<Recorder>();
        });
        w.frames(1);
        // The manager starts a routine that runs on the lamp, so starter and owner are different
        // objects and losing either one has to end it.
        manager->startSequence(lamp->blink());
        // The first case destroys the lamp, so the raw pointer must not be read after the stop.
        Ref<Lamp> lampRef(lamp);
        c.stop(w.scene(), lamp->gameObject(), manager->gameObject());
        w.seconds(2);  // touches a freed lamp if the sequence survives it
        EXPECT_EQ(w.scene().scheduler().runningSequences(), 0u) << c.intent;
        if (lampRef) {
            // The one blink is counted as the sequence starts. Left running, it would blink again
            // every 0.5 s and count several more within the 2 s.
            EXPECT_EQ(lampRef->blinks, 1) << c.intent;
        }
    }
}

// ---- A frame that throws.

namespace {

/// A service that can tell whether it is still there.
struct Witness {
    explicit Witness(Engine&) {}
};

class Thrower : public Behaviour<Thrower> {
public:
    static constexpr const char* typeName = "Thrower";
    bool armed = false;
    Journal* journal = nullptr;
    void Update() override {
        // Disarms itself before throwing, so one arming breaks one frame and the next Update runs
        // normally.
        if (std::exchange(armed, false)) throw std::runtime_error("broken update");
    }
    void FixedUpdate() override {}
    void OnDestroy() override {
        // findService can answer null, so it tells whether the service still exists at the moment
        // the scene is torn down.
        if (journal) journal->push_back(engine().findService<Witness>() ? "service there" : "service gone");
    }
};

}  // namespace

TEST(CoreFrame, AnExceptionOutOfAFrameLeavesTheEngineUsable) {
    Journal j;
    {
        Thrower* thrower = nullptr;
        World w([&](Scene& s) { thrower = &s.create("thrower").addComponent<Thrower>(); });
        thrower->journal = &j;
        w.engine.service<Witness>();
        w.frames(1);
        thrower->armed = true;
        // The exception leaves the frame halfway through, so the frame and fixed-step marks have
        // to be reset on the way out; the next two lines check that.
        EXPECT_THROW(w.frames(1), std::runtime_error);
        EXPECT_FALSE(w.engine.inFrame());
        EXPECT_FALSE(w.engine.time().inFixedStep());
        w.engine.scenes().load(1);
        w.frames(1);
        EXPECT_EQ(w.scene().number(), 1) << "scene changes still happen";
        w.engine.scenes().loadNow(0);
        // Loading scene 0 again built a new component, so the pointer is fetched once more and its
        // journal set again.
        thrower = w.scene().findComponent<Thrower>();
        thrower->journal = &j;
        w.frames(1);
        thrower->armed = true;
        // The world is torn down straight after this throw, with no good frame between.
        EXPECT_THROW(w.frames(1), std::runtime_error);
    }
    // The first line comes from replacing scene 0 in mid-test, the second from the teardown. The
    // inner block ends the world before this check, while the journal outlives it.
    EXPECT_EQ(j, (Journal{"service there", "service there"})) << "teardown unloads the scene before the services go";
}

// ---- Game time over long runs.

TEST(CoreTime, ADelayedCallOfSSecondsHasFiredAfterSSecondsOfFrames) {
    // seconds | frame length | time scale
    struct Case {
        // Game seconds. With a time scale of 0.5, 90 of them take 180 s of frames, which at 0.03 s
        // each is 6000 frames.
        double seconds;
        double frame;
        float scale;
    } cases[] = {
        {2, 0.02, 1},       // the short timer that always worked
        {60, 0.02, 1},      // a minute's countdown
        {3600, 0.02, 1},    // an hour
        {60, 1.0 / 60, 1},  // a frame length with no exact binary form
        {600, 0.001, 1},    // the shortest frame the runner accepts
        {90, 0.03, 0.5f},   // slow motion
        {1234.5, 0.1, 1},   // long frames
    };
    for (const Case& c : cases) {
        Recorder* r = nullptr;
        World w([&](Scene& s) { r = &s.create("r").addComponent<Recorder>(); });
        w.engine.time().setTimeScale(c.scale);
        r->invoke("Ping", static_cast<float>(c.seconds));
        // The number of frames needed to reach the delay, rounded up. Taking off 1e-6 keeps
        // rounding noise in the division from adding a frame when the result should be whole.
        const auto frames = static_cast<long>(std::ceil(c.seconds / c.scale / c.frame - 1e-6));
        // Stops one frame short, so the call can be shown not to have fired yet; the single frame
        // after the check must then fire it.
        for (long i = 0; i + 1 < frames; ++i) w.engine.frame(c.frame);
        EXPECT_EQ(r->pings, 0) << c.seconds << " s at " << c.frame << ": not a frame early";
        w.engine.frame(c.frame);
        EXPECT_EQ(r->pings, 1) << c.seconds << " s at " << c.frame;
        // The tolerance is one frame of game time, so error that built up over a long run would
        // show.
        EXPECT_NEAR(w.engine.time().time(), c.seconds, c.frame * c.scale) << "the game clock agrees";
    }
}

TEST(CoreTime, TheWindowCapsPhysicsStepsPerFrameOthersKeepExactTime) {
    Recorder* r = nullptr;
    World w([&](Scene& s) { r = &s.create("r").addComponent<Recorder>(); });
    w.engine.time().setFixedDeltaTime(0.001f);
    w.engine.time().setTimeScale(1000);
    w.frames(1);
    r->fixedUpdates = 0;
    // 0.01 s at a scale of 1000 is 10 s of game time, which takes 10000 steps of 0.001 s.
    w.engine.frame(0.01);
    EXPECT_EQ(r->fixedUpdates, 10000) << "without a cap every step of game time is taken";

    w.engine.setMaxFixedStepsPerFrame(8);
    const double before = w.engine.time().time();
    r->fixedUpdates = 0;
    // This frame asks for 100 s of game time, or 100000 steps. The cap lets 8 through, so the
    // clock may move by about 0.008 s.
    w.engine.frame(0.1);
    EXPECT_EQ(r->fixedUpdates, 8);
    // Game time slows down to the steps taken (what the last frame left over counts towards them).
    const double passed = w.engine.time().time() - before;
    EXPECT_LE(passed, 0.008 + 1e-6);
    EXPECT_GE(passed, 0.007 - 1e-6);
}

namespace {
/// Asks for scene 2 from its OnDestroy, as a controller that "goes home" when it ends might.
class Leaver : public Behaviour<Leaver> {
public:
    static constexpr const char* typeName = "Leaver";
    // Runs while its scene is already being replaced, so the request competes with the load in
    // progress.
    void OnDestroy() override { engine().scenes().loadNow(2); }
};
}  // namespace

TEST(CoreSceneChange, WhatALeavingSceneAsksForGivesWayToTheSceneReplacingIt) {
    Journal j;
    {
        World w([](Scene& s) { s.create("leaver").addComponent<Leaver>(); });
        w.engine.scenes().registerScene(2, [&j](Scene& s) { s.create("two").addComponent<Recorder>(&j, "two"); });
        // Unloading scene 0 makes the leaver ask for scene 2, yet scene 1 must be the one that
        // arrives.
        w.engine.scenes().loadNow(1);
        EXPECT_EQ(w.scene().number(), 1);
        // Gives a request that was merely postponed the chance to take effect, so the second check
        // shows that it was dropped.
        w.frames(1);
        EXPECT_EQ(w.scene().number(), 1);
        // Brings a leaver back, so that the teardown at the end of the block sets off its request
        // once more.
        w.engine.scenes().loadNow(0);
    }  // teardown: the leaver asks again, and nothing loads
    // Scene 2's recorder would write its first callback here, so an empty journal means that scene
    // never came to life, in mid-test or at teardown.
    EXPECT_TRUE(j.empty());
}
