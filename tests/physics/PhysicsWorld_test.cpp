// The world as a whole: the same scene gives the same result bit for bit, and
// a big scene that stands still costs nothing per box.
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

using namespace blinker;

namespace {

// Both tests step their engine by this fixed amount instead of a clock, so frame counts alone
// decide how much time passes: the 240 frames of a pile run are 4.8 s. Each builds its scene in a
// callback registered as scene 0, loads it with loadNow, and only then looks objects up or calls
// frame.
constexpr float kStep = 0.02f;

class Journal : public Behaviour<Journal> {
public:
    static constexpr const char* typeName = "PhysicsJournal";
    // Not owned. It must be set before the first event, since note() uses it unchecked, and the
    // vector must outlive the scene.
    std::vector<std::string>* lines = nullptr;
    void OnTriggerEnter(GameObject& o) override { note("enter", o); }
    void OnTriggerExit(GameObject& o) override { note("exit", o); }
    void OnCollisionEnter(const Collision& c) override { note("hit", c.other); }

private:
    void note(const char* what, GameObject& o) {
        // Names are written, not handles or addresses, because those may differ between two runs
        // that behave alike. The step count makes an event that comes one step late show up as a
        // different line, in the form "95 Arm hit Crate2".
        lines->push_back(std::to_string(PhysicsWorld::of(*scene()).stepCount()) + " " + gameObject().name() + " " +
                         what + " " + o.name());
    }
};

GameObject& box(Scene& s, const std::string& name, glm::vec3 position, glm::vec3 size = {1, 1, 1}) {
    GameObject& o = s.create(name);
    o.transform().setPosition(position);
    o.addComponent<BoxCollider>().setSize(size);
    return o;
}

/// A tumbling pile, a sweeping kinematic arm, a trigger and a body added late:
/// everything whose order could leak into the result.
struct PileRun {
    std::vector<std::string> journal;
    std::vector<float> poses;

    void run() {
        Engine engine;
        engine.scenes().registerScene(0, [this](Scene& s) {
            box(s, "Floor", {0, -0.5f, 0}, {30, 1, 30}).addComponent<Journal>().lines = &journal;
            for (int i = 0; i < 8; ++i) {
                // The remainders stagger the stack so that it topples: crate 5 starts at x 0.6, y
                // 7.0, z 0.2.
                GameObject& b = box(s, "Crate" + std::to_string(i), {0.3f * (i % 3), 1.0f + 1.2f * i, 0.2f * (i % 2)});
                b.transform().setEulerAngles({13.0f * i, 29.0f * i, 7.0f * i});
                b.addComponent<Rigidbody>().setMass(1.0f + 0.5f * i);
                b.addComponent<Journal>().lines = &journal;
            }
            GameObject& arm = box(s, "Arm", {-6, 0.6f, 0}, {0.5f, 1, 6});
            arm.addComponent<Rigidbody>().setIsKinematic(true);
            arm.addComponent<Journal>().lines = &journal;
            GameObject& zone = box(s, "Zone", {3, 1, 0}, {2, 2, 4});
            zone.getComponent<BoxCollider>()->setIsTrigger(true);
            zone.addComponent<Journal>().lines = &journal;
            box(s, "Late", {2, 6, 1}).addComponent<Journal>().lines = &journal;
        });
        engine.scenes().loadNow(0);
        Scene& s = *engine.scene();
        for (int frame = 0; frame < 240; ++frame) {
            // Until this frame Late has a collider but no body, so its body joins a world that is
            // already running.
            if (frame == 60) s.find("Late")->addComponent<Rigidbody>();
            // The arm moves 0.06 per frame for 160 frames, 9.6 in all, which takes it from x = -6
            // through the crates near x = 0 and into the zone, which starts at x = 2.
            if (frame >= 80) {
                GameObject* arm = s.find("Arm");
                arm->transform().setPosition(arm->transform().position() + glm::vec3(0.06f, 0, 0));
            }
            engine.frame(kStep);
        }
        for (const auto& o : s.objects()) {
            const glm::vec3 p = o->transform().position();
            const glm::quat q = o->transform().rotation();
            // Seven floats per object, in the scene's own order, so a change in that order also
            // counts as a difference.
            poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
    }
};

}  // namespace

TEST(PhysicsDeterminism, SameSceneTwiceGivesBitIdenticalPosesAndEvents) {
    Log::get().setEcho(false);
    PileRun first;
    first.run();
    // Objects made in between take handle slots, so the second run's handles differ.
    std::vector<std::unique_ptr<GameObject>> clutter;
    // The clutter stays alive until the test ends, so its slots remain taken throughout the second
    // run.
    for (int i = 0; i < 37; ++i) clutter.push_back(std::make_unique<GameObject>(nullptr, "clutter"));
    PileRun second;
    second.run();
    // Restored before the first ASSERT, which would leave the test early and keep the echo off.
    Log::get().setEcho(true);

    // Must come before memcmp, which reads the first run's byte count from both buffers.
    ASSERT_EQ(first.poses.size(), second.poses.size());
    // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 count as different here.
    EXPECT_EQ(std::memcmp(first.poses.data(), second.poses.data(), first.poses.size() * sizeof(float)), 0);
    EXPECT_EQ(first.journal, second.journal);
    // The run did something worth comparing: the pile fell, the arm met it, the late body landed.
    EXPECT_GT(first.journal.size(), 10u);
    bool armHit = false;
    // The text must match what note() writes. Crates keep journals too, but only the arm's own
    // line is looked for.
    for (const std::string& line : first.journal) armHit |= line.find("Arm hit Crate") != std::string::npos;
    EXPECT_TRUE(armHit);
}

TEST(PhysicsIdle, StandingStillTwoThousandStaticBoxesCostNoPushes) {
    Log::get().setEcho(false);
    Engine engine;
    engine.scenes().registerScene(0, [](Scene& s) {
        for (int x = 0; x < 50; ++x)
            for (int z = 0; z < 40; ++z) box(s, "Block", {x * 2.0f, 0, z * 2.0f});
        GameObject& rack = s.create("Rack");
        // The rack has no collider itself; it is there to move its three shelves through their
        // parent.
        for (int i = 0; i < 3; ++i) box(s, "Shelf", {-10, float(i) * 2, 0}).setParent(&rack);
        // The crate's underside is at 0.5, exactly the top of the block at the origin, so it
        // starts at rest rather than falling.
        box(s, "Crate", {0, 1.0f, 0}).addComponent<Rigidbody>();
    });
    engine.scenes().loadNow(0);
    Scene& s = *engine.scene();
    PhysicsWorld& world = PhysicsWorld::of(s);

    engine.frame(kStep);
    EXPECT_EQ(world.stats().shapesBuilt, 2000 + 3 + 1);
    for (int i = 0; i < 5; ++i) engine.frame(kStep);
    // A copy, so the checks below all read the same frame, the last of the five.
    const PhysicsWorld::Stats idle = world.stats();
    EXPECT_EQ(idle.posesPushed, 0);
    EXPECT_EQ(idle.shapesBuilt, 0);
    EXPECT_EQ(idle.bodiesPulled, 1) << "only the crate is written back";
    EXPECT_EQ(idle.bulletObjects, 2000 + 3 + 1);

    // Moving one box pushes that box alone; moving a parent pushes its boxes.
    s.objects()[17]->transform().setPosition({-50, 0, -50});
    engine.frame(kStep);
    EXPECT_EQ(world.stats().posesPushed, 1);
    EXPECT_EQ(world.stats().shapesBuilt, 0);
    s.find("Rack")->transform().setPosition({0, 0, -30});
    engine.frame(kStep);
    EXPECT_EQ(world.stats().posesPushed, 3);
    // With nothing moved since, the count must drop back to zero: a move is pushed once, not on
    // every later frame.
    engine.frame(kStep);
    EXPECT_EQ(world.stats().posesPushed, 0);
    Log::get().setEcho(true);
}
