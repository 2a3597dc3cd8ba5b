/*
 * Checks when component calls happen and when scene changes and destruction take effect. Most
 * tests build a World from a function that fills its first scene, step it by frames, and compare
 * the journal its Recorder components write with an expected order. Loads and destroys are only
 * requests until the running frame ends, so a test asks, checks that nothing has changed yet, runs
 * one frame and checks again. Two tests leave the journal aside and check transform arithmetic:
 * world poses under a parent, and Euler angles through quaternions.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "CoreTestSupport.h"

using namespace blinker;
using namespace blinker::testing;

namespace {

// Keeps the journal lines that end in one of the given kinds, in their original order. The dot is
// part of the match, so "Update" picks "a.Update" but neither "a.FixedUpdate" nor "a.LateUpdate".
Journal only(const Journal& journal, std::initializer_list<const char*> kinds) {
    Journal out;
    for (const auto& line : journal)
        for (const char* kind : kinds)
            if (line.ends_with(std::string(".") + kind)) out.push_back(line);
    return out;
}

}  // namespace

TEST(CoreLifecycle, StartComesAfterEveryAwakeOfTheScene) {
    // Declared before the world so that it is destroyed after it: the recorders hold a pointer to
    // it and still write while the scene unloads.
    Journal j;
    World w([&](Scene& s) {
        s.create("a").addComponent<Recorder>(&j, "a");
        s.create("b").addComponent<Recorder>(&j, "b");
    });
    w.frames(1);
    // Awake and OnEnable come as a pair per component, while Start waits until the last component
    // is awake.
    Journal expected{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start"};
    EXPECT_EQ(only(j, {"Awake", "OnEnable", "Start"}), expected);
    // The frame after Start: FixedUpdate, then Update, then LateUpdate.
    j.clear();
    w.frames(1);
    EXPECT_EQ(j, (Journal{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST(CoreLifecycle, InactiveObjectsWakeOnFirstActivationOnly) {
    Journal j;
    GameObject* parent = nullptr;
    World w([&](Scene& s) {
        parent = &s.create("parent");
        s.create("child", parent).addComponent<Recorder>(&j, "c");
        // Switched off while the scene is still being built, which is early enough to hold back
        // the child's Awake.
        parent->setActive(false);
    });
    w.frames(2);
    EXPECT_TRUE(j.empty()) << "a child of an inactive parent gets no calls";

    parent->setActive(true);
    w.frames(1);
    EXPECT_EQ(only(j, {"Awake", "OnEnable", "Start"}), (Journal{"c.Awake", "c.OnEnable", "c.Start"}));

    // The second round trip must show only the disable and enable pair.
    j.clear();
    parent->setActive(false);
    w.frames(1);
    parent->setActive(true);
    w.frames(1);
    EXPECT_EQ(only(j, {"Awake", "OnEnable", "Start", "OnDisable"}), (Journal{"c.OnDisable", "c.OnEnable"}))
        << "Awake and Start run once per component";
}

TEST(CoreLifecycle, DisabledComponentsGetNoCalls) {
    Journal j;
    Recorder* r = nullptr;
    World w([&](Scene& s) {
        r = &s.create("a").addComponent<Recorder>(&j, "a");
        r->setEnabled(false);
    });
    w.frames(3);
    EXPECT_EQ(j, (Journal{"a.Awake"})) << "Awake runs for an active object even when the component is disabled";
    r->setEnabled(true);
    w.frames(1);
    EXPECT_EQ(only(j, {"OnEnable", "Start"}), (Journal{"a.OnEnable", "a.Start"}));
    // The component gets its first Update in the same frame as its Start, and the three disabled
    // frames added none.
    EXPECT_EQ(r->updates, 1);
}

TEST(CoreLifecycle, ComponentAddedAtRunTimeWakesAtOnceAndStartsBeforeItsFirstUpdate) {
    Journal j;
    World w([&](Scene& s) { s.create("a"); });
    w.frames(1);
    w.scene().find("a")->addComponent<Recorder>(&j, "late");
    // No frame has run since the component was added, so addComponent itself made these two calls.
    EXPECT_EQ(j, (Journal{"late.Awake", "late.OnEnable"}));
    w.frames(1);
    auto start = std::find(j.begin(), j.end(), "late.Start");
    auto update = std::find(j.begin(), j.end(), "late.Update");
    ASSERT_NE(start, j.end());
    // Both iterators point into the same journal, so the smaller one is the earlier call.
    EXPECT_LT(start, update);
}

TEST(CoreLifecycle, DestroyHappensAtTheEndOfTheFrame) {
    Journal j;
    GameObject* doomed = nullptr;
    World w([&](Scene& s) {
        doomed = &s.create("doomed");
        doomed->addComponent<Recorder>(&j, "d");
        s.create("child", doomed).addComponent<Recorder>(&j, "c");
    });
    w.frames(1);
    // A Ref notices when its object is gone, whereas the raw pointer would dangle after the frame.
    Ref<GameObject> ref(doomed);
    w.scene().destroy(*doomed);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    j.clear();
    w.frames(1);
    EXPECT_FALSE(ref);
    // Destroying the parent takes the child along: the whole subtree is disabled first, parent
    // before child, and only then destroyed.
    EXPECT_EQ(only(j, {"OnDisable", "OnDestroy"}),
              (Journal{"d.OnDisable", "c.OnDisable", "d.OnDestroy", "c.OnDestroy"}));
    EXPECT_EQ(w.scene().find("child"), nullptr);
}

TEST(CoreLifecycle, UnloadDisablesEverythingBeforeDestroying) {
    Journal j;
    World w([&](Scene& s) {
        s.create("a").addComponent<Recorder>(&j, "a");
        s.create("b").addComponent<Recorder>(&j, "b");
    });
    w.frames(1);
    j.clear();
    w.engine.scenes().load(1);
    EXPECT_EQ(w.scene().number(), 0) << "a load waits for the end of the frame";
    w.frames(1);
    EXPECT_EQ(w.scene().number(), 1);
    EXPECT_EQ(only(j, {"OnDisable", "OnDestroy"}),
              (Journal{"a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy"}));
}

TEST(CoreLifecycle, HierarchyKeepsWorldPoses) {
    World w([](Scene& s) { s.create("a"); });
    GameObject& parent = w.scene().create("parent");
    GameObject& child = w.scene().create("child");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    child.transform().setPosition({10, 0, 5});
    // Reparenting keeps the world pose and recomputes the local one. The child lies 5 along world
    // +Z from the parent, whose yaw turns its own +X to world -Z, so the local position becomes
    // (-5, 0, 0).
    child.setParent(&parent);
    EXPECT_NEAR(glm::distance(child.transform().position(), glm::vec3(10, 0, 5)), 0.0f, 1e-5f);
    EXPECT_NEAR(child.transform().localPosition().x, -5.0f, 1e-5f)
        << "+90 degrees of yaw turns forward (+Z) to the right (+X)";

    const auto before = child.transform().version();
    // The local offset stays (-5, 0, 0) and the yaw still turns it to (0, 0, 5), now measured from
    // the origin.
    parent.transform().setLocalPosition({0, 0, 0});
    EXPECT_GT(child.transform().version(), before) << "moving a parent moves its children";
    EXPECT_NEAR(glm::distance(child.transform().position(), glm::vec3(0, 0, 5)), 0.0f, 1e-5f);
}

TEST(CoreLifecycle, EulerAnglesRoundTrip) {
    // pitch, yaw, roll in degrees, read back in [0, 360)
    struct Case {
        glm::vec3 in, out;
    } cases[] = {
        {{0, 90, 0}, {0, 90, 0}},      // a plain turn
        {{0, -90, 0}, {0, 270, 0}},    // negative angles read back as their positive twin
        {{30, 45, 10}, {30, 45, 10}},  // all three axes at once
        {{0, 360, 0}, {0, 0, 0}},      // a full turn is no turn
    };
    for (const auto& c : cases) {
        // The comparison does not wrap, so a result just below 360 would fail where 0 is expected.
        glm::vec3 got = quatToEuler(eulerToQuat(c.in));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], c.out[i], 1e-3f) << "in " << c.in.x << "," << c.in.y << "," << c.in.z;
    }
}

namespace {
/// Asks for an immediate scene change from inside the frame.
class EagerLoader : public Behaviour<EagerLoader> {
public:
    static constexpr const char* typeName = "EagerLoader";
    // Called while the scene is still updating its components, so even loadNow has to wait, or the
    // objects after this one would be freed under the loop.
    void Update() override { engine().scenes().loadNow(1); }
};
}  // namespace

TEST(CoreLifecycle, ASceneChangeAskedForMidFrameWaitsForTheFrameToEnd) {
    Journal j;
    World w([&](Scene& s) {
        s.create("loader").addComponent<EagerLoader>();
        s.create("after").addComponent<Recorder>(&j, "after");
    });
    w.frames(1);
    EXPECT_EQ(w.scene().number(), 1);
    // The component after the loader still ran its Update on a live scene.
    EXPECT_NE(std::find(j.begin(), j.end(), "after.Update"), j.end());
    // The unload belongs to the same single frame, after the updates.
    EXPECT_NE(std::find(j.begin(), j.end(), "after.OnDestroy"), j.end());
}
