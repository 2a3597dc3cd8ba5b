// Trigger and collision events from real Bullet bodies in a real engine, and the
// safety of callbacks that change the scene while events are being delivered.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

using namespace blinker;

namespace {

constexpr float kStep = 0.02f;

/// What one object heard, in order.
struct Heard {
    std::string what;  // "enter", "stay", "exit", "hit"
    std::string other;
    std::uint64_t step = 0;
    glm::vec3 otherPosition{0.0f};
    glm::vec3 relativeVelocity{0.0f};
    glm::vec3 point{0.0f};
};

class Recorder : public Behaviour<Recorder> {
public:
    static constexpr const char* typeName = "PhysicsEventRecorder";

    std::vector<Heard> heard;
    std::vector<std::string>* journal = nullptr;  // shared, to see the order across objects
    std::function<void(Recorder&, const std::string&, GameObject&)> react;

    void OnTriggerEnter(GameObject& other) override { note("enter", other); }
    void OnTriggerStay(GameObject& other) override { note("stay", other); }
    void OnTriggerExit(GameObject& other) override { note("exit", other); }
    void OnCollisionEnter(const Collision& c) override {
        note("hit", c.other);
        heard.back().relativeVelocity = c.relativeVelocity;
        heard.back().point = c.point;
    }

    int count(const std::string& what) const {
        int n = 0;
        for (const Heard& h : heard) n += h.what == what;
        return n;
    }
    const Heard* first(const std::string& what) const {
        for (const Heard& h : heard)
            if (h.what == what) return &h;
        return nullptr;
    }
    /// "E" for enter, "S" for stay, "X" for exit, "H" for a hit: the shape of the sequence.
    std::string shape() const {
        std::string s;
        for (const Heard& h : heard)
            s += h.what == "enter" ? 'E' : h.what == "stay" ? 'S' : h.what == "exit" ? 'X' : 'H';
        return s;
    }

private:
    void note(const std::string& what, GameObject& other) {
        Heard h;
        h.what = what;
        h.other = other.name();
        h.step = PhysicsWorld::of(*scene()).stepCount();
        h.otherPosition = other.transform().position();
        heard.push_back(h);
        if (journal) journal->push_back(gameObject().name() + ":" + what + ":" + other.name());
        if (react) react(*this, what, other);
    }
};

/// Moves its object by a fixed amount each physics step, through its transform.
class Mover : public Behaviour<Mover> {
public:
    static constexpr const char* typeName = "PhysicsTestMover";
    glm::vec3 perStep{0.0f};
    void FixedUpdate() override { transform().setPosition(transform().position() + perStep); }
};

/// A running engine with one scene built by the given function.
struct Rig {
    Engine engine;
    explicit Rig(const std::function<void(Scene&)>& build) {
        Log::get().setEcho(false);
        engine.scenes().registerScene(0, build);
        engine.scenes().loadNow(0);
    }
    ~Rig() { Log::get().setEcho(true); }
    Scene& scene() { return *engine.scene(); }
    PhysicsWorld& physics() { return PhysicsWorld::of(scene()); }
    GameObject& object(const char* name) {
        GameObject* o = nullptr;
        for (const auto& owned : scene().objects())
            if (owned->name() == name) o = owned.get();
        EXPECT_NE(o, nullptr) << name;
        return o ? *o : GameObject::sink();
    }
    Recorder& recorder(const char* name) { return *object(name).getComponent<Recorder>(); }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine.frame(kStep);
    }
};

GameObject& box(Scene& s, const char* name, glm::vec3 position, glm::vec3 size, bool trigger = false) {
    GameObject& o = s.create(name);
    o.transform().setPosition(position);
    auto& c = o.addComponent<BoxCollider>();
    c.setSize(size);
    c.setIsTrigger(trigger);
    o.addComponent<Recorder>();
    return o;
}

Rigidbody& body(GameObject& o, bool kinematic = false, bool gravity = true) {
    auto& rb = o.addComponent<Rigidbody>();
    rb.setIsKinematic(kinematic);
    rb.setUseGravity(gravity);
    return rb;
}

}  // namespace

// ---- triggers ---------------------------------------------------------------

TEST(PhysicsTriggers, FallingBodyEntersStaysEveryStepThenExits) {
    Rig rig([](Scene& s) {
        box(s, "Zone", {0, 0, 0}, {4, 1, 4}, true);
        body(box(s, "Box", {0, 3, 0}, {0.5f, 0.5f, 0.5f}));
    });
    rig.run(100);

    const Recorder& zone = rig.recorder("Zone");
    const Recorder& box = rig.recorder("Box");
    // Enter once, Stay on every step between, Exit once: never Stay on the first step.
    const std::string s = zone.shape();
    ASSERT_GE(s.size(), 4u) << s;
    EXPECT_EQ(s, "E" + std::string(s.size() - 2, 'S') + "X");
    EXPECT_EQ(box.shape(), s);
    const Heard* enter = zone.first("enter");
    const Heard* exit = zone.first("exit");
    EXPECT_EQ(exit->step - enter->step - 1, std::uint64_t(zone.count("stay")));
    for (std::size_t i = 1; i < zone.heard.size(); ++i) EXPECT_EQ(zone.heard[i].step, zone.heard[i - 1].step + 1);

    // Each side hears the other, at the same step.
    for (const Heard& h : zone.heard) EXPECT_EQ(h.other, "Box");
    for (const Heard& h : box.heard) EXPECT_EQ(h.other, "Zone");
    EXPECT_EQ(box.first("enter")->step, enter->step);
    // The box really overlapped the zone when it entered, and had left it when it exited.
    EXPECT_LT(enter->otherPosition.y, 0.5f + 0.25f);
    EXPECT_GT(enter->otherPosition.y, -0.75f);
    EXPECT_LT(exit->otherPosition.y, -0.5f - 0.25f);
}

TEST(PhysicsTriggers, KinematicBodyMovedByItsTransformEntersStaysExits) {
    Rig rig([](Scene& s) {
        box(s, "Zone", {0, 0, 0}, {2, 2, 2}, true);
        GameObject& gate = box(s, "Gate", {-4.1f, 0, 0}, {0.5f, 0.5f, 0.5f});
        body(gate, true);
        gate.addComponent<Mover>().perStep = {0.25f, 0, 0};
    });
    rig.run(40);  // ends at x = +5.9

    // It overlaps at x = -1.1, -0.85, ... +1.15 (ten steps) and is out at +1.4.
    // A kinematic body is seen where its transform put it in that same step.
    const Recorder& zone = rig.recorder("Zone");
    EXPECT_EQ(zone.shape(), "ESSSSSSSSSX");
    EXPECT_EQ(rig.recorder("Gate").shape(), zone.shape());
    EXPECT_NEAR(zone.first("enter")->otherPosition.x, -1.1f, 1e-4f);
    EXPECT_NEAR(zone.first("exit")->otherPosition.x, 1.4f, 1e-4f);
}

TEST(PhysicsTriggers, OnlyPairsWithARigidbodyGetTriggerEvents) {
    enum class Zone { StaticTrigger, TriggerOnKinematic, TriggerOnDynamic, StaticSolid };
    enum class Visitor { Dynamic, Kinematic, StaticSolid, StaticTrigger, DynamicWithOwnTrigger };
    struct Case {
        const char* name;
        Zone zone;
        Visitor visitor;
        bool events;
    };
    const Case cases[] = {
        // name                                   zone                      visitor                          events
        // The usual case: a body drives into a zone.
        {"dynamic body into static trigger", Zone::StaticTrigger, Visitor::Dynamic, true},
        // Kinematic bodies take part in triggers too.
        {"kinematic body into static trigger", Zone::StaticTrigger, Visitor::Kinematic, true},
        // Two static boxes never make a pair, even when one is moved by hand.
        {"static solid into static trigger", Zone::StaticTrigger, Visitor::StaticSolid, false},
        {"static trigger into static trigger", Zone::StaticTrigger, Visitor::StaticTrigger, false},
        // A trigger riding on a body meets static boxes.
        {"static solid into kinematic's trigger", Zone::TriggerOnKinematic, Visitor::StaticSolid, true},
        {"static solid into dynamic's trigger", Zone::TriggerOnDynamic, Visitor::StaticSolid, true},
        // A body's own trigger box meets a solid static box.
        {"body's own trigger into static solid", Zone::StaticSolid, Visitor::DynamicWithOwnTrigger, true},
        // Solid against solid is a collision, never a trigger event.
        {"kinematic body into static solid", Zone::StaticSolid, Visitor::Kinematic, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig([&](Scene& s) {
            GameObject& zone = box(s, "Zone", {0, 0, 0}, {2, 2, 2}, c.zone != Zone::StaticSolid);
            if (c.zone == Zone::TriggerOnKinematic) body(zone, true);
            if (c.zone == Zone::TriggerOnDynamic) body(zone, false, false);
            const bool trigger = c.visitor == Visitor::StaticTrigger || c.visitor == Visitor::DynamicWithOwnTrigger;
            GameObject& v = box(s, "Visitor", {-4, 0, 0}, {0.5f, 0.5f, 0.5f}, trigger);
            if (c.visitor == Visitor::Dynamic || c.visitor == Visitor::DynamicWithOwnTrigger) {
                body(v, false, false).setVelocity({12.5f, 0, 0});
            } else {
                if (c.visitor == Visitor::Kinematic) body(v, true);
                v.addComponent<Mover>().perStep = {0.25f, 0, 0};
            }
        });
        rig.run(40);
        const Recorder& zone = rig.recorder("Zone");
        EXPECT_EQ(zone.count("enter"), c.events ? 1 : 0) << zone.shape();
        EXPECT_EQ(zone.count("exit"), c.events ? 1 : 0) << zone.shape();
        EXPECT_EQ(rig.recorder("Visitor").count("enter"), c.events ? 1 : 0);
        if (!c.events) {
            EXPECT_EQ(zone.count("stay"), 0);
        }
    }
}

TEST(PhysicsTriggers, AnObjectWithTwoBoxesIsOnePair) {
    Rig rig([](Scene& s) {
        box(s, "Zone", {0, 0, 0}, {4, 1, 4}, true);
        GameObject& twin = box(s, "Twin", {0, 3, 0}, {0.4f, 0.4f, 0.4f});
        twin.addComponent<BoxCollider>().setCenter({0.8f, 0, 0});  // a second box beside the first
        body(twin);
    });
    rig.run(100);
    const Recorder& zone = rig.recorder("Zone");
    EXPECT_EQ(zone.count("enter"), 1) << zone.shape();
    EXPECT_EQ(zone.count("exit"), 1) << zone.shape();
}

TEST(PhysicsTriggers, ChildBoxesSpeakForTheirBodyAndARidingTriggerForItself) {
    std::vector<std::string> journal;
    Rig rig([&](Scene& s) {
        box(s, "Zone", {0, 0, 0}, {6, 1, 6}, true);
        GameObject& car = s.create("Car");
        car.transform().setPosition({0, 3, 0});
        car.addComponent<Recorder>();
        body(car);
        GameObject& shell = box(s, "Shell", {0, 3, 0}, {1, 0.5f, 2});
        shell.setParent(&car);
        GameObject& sensor = box(s, "Sensor", {0, 3, 1.5f}, {0.5f, 0.5f, 0.5f}, true);
        sensor.setParent(&car);
    });
    rig.run(100);
    const Recorder& zone = rig.recorder("Zone");
    std::vector<std::string> entered;
    for (const Heard& h : zone.heard)
        if (h.what == "enter") entered.push_back(h.other);
    // The solid shell is part of the car's body: the zone meets "Car". The
    // trigger on the car is a side of its own.
    EXPECT_EQ(entered, (std::vector<std::string>{"Car", "Sensor"}));
    EXPECT_EQ(rig.recorder("Car").count("enter"), 1);
    EXPECT_EQ(rig.recorder("Sensor").count("enter"), 1);
    EXPECT_EQ(rig.recorder("Shell").count("enter"), 0);
}

TEST(PhysicsTriggers, LeavingTheWorldInsideATriggerEndsThePairWithoutExitUnlessTheObjectStays) {
    enum class Act { Deactivate, Destroy, DisableBox };
    struct Case {
        const char* name;
        const char* target;  // which object is acted on
        Act act;
        const char* heard;  // what the remaining side hears in the next steps
        bool canComeBack;
    };
    const Case cases[] = {
        // name                         target   act               heard  comes back
        // An inactive object's pairs end silently; activated again it enters again.
        {"deactivate the visitor", "Body", Act::Deactivate, "", true},
        {"deactivate the zone", "Zone", Act::Deactivate, "", true},
        // A destroyed object lives to the end of the frame (one more Stay), and
        // is never handed to a callback after.
        {"destroy the visitor", "Body", Act::Destroy, "S", false},
        {"destroy the zone", "Zone", Act::Destroy, "S", false},
        // A disabled box on an active object: the overlap ends normally.
        {"disable the visitor's box", "Body", Act::DisableBox, "X", true},
        {"disable the zone's box", "Zone", Act::DisableBox, "X", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig([](Scene& s) {
            box(s, "Zone", {0, 0, 0}, {4, 4, 4}, true);
            body(box(s, "Body", {0, 0, 0}, {1, 1, 1}), true);
        });
        rig.run(5);
        ASSERT_EQ(rig.recorder("Zone").shape(), "ESSSS");
        const std::string other = std::string(c.target) == "Zone" ? "Body" : "Zone";
        GameObject& target = rig.object(c.target);
        Recorder& remaining = rig.recorder(other.c_str());
        remaining.heard.clear();
        if (c.act == Act::Deactivate) target.setActive(false);
        if (c.act == Act::Destroy) rig.scene().destroy(target);
        if (c.act == Act::DisableBox) target.getComponent<BoxCollider>()->setEnabled(false);
        rig.run(5);
        EXPECT_EQ(remaining.shape(), c.heard);
        if (!c.canComeBack) continue;
        if (c.act == Act::Deactivate) target.setActive(true);
        if (c.act == Act::DisableBox) target.getComponent<BoxCollider>()->setEnabled(true);
        rig.run(2);
        EXPECT_EQ(remaining.shape(), std::string(c.heard) + "ES");
    }
}

TEST(PhysicsTriggers, DeactivatedAndReactivatedBetweenStepsEntersAgain) {
    Rig rig([](Scene& s) {
        box(s, "Zone", {0, 0, 0}, {4, 4, 4}, true);
        body(box(s, "Body", {0, 0, 0}, {1, 1, 1}), true);
    });
    rig.run(3);
    GameObject& b = rig.object("Body");
    b.setActive(false);
    b.setActive(true);
    rig.run(1);
    EXPECT_EQ(rig.recorder("Zone").shape(), "ESSE");
}

TEST(PhysicsTriggers, TriggerTurnedSolidStopsTriggeringAndStartsBlocking) {
    Rig rig([](Scene& s) {
        box(s, "Slab", {0, 0, 0}, {10, 1, 10}, true);
        body(box(s, "Box", {0, 3, 0}, {1, 1, 1}));
    });
    rig.run(80);
    Recorder& slab = rig.recorder("Slab");
    ASSERT_EQ(slab.count("exit"), 1) << "the box falls through the trigger";
    ASSERT_LT(rig.object("Box").transform().position().y, -2.0f);

    slab.heard.clear();
    rig.object("Slab").getComponent<BoxCollider>()->setIsTrigger(false);
    GameObject& b = rig.object("Box");
    b.transform().setPosition({0, 3, 0});
    b.getComponent<Rigidbody>()->setVelocity({0, 0, 0});
    rig.run(100);
    // Now it lands and rests on the slab's top face.
    EXPECT_NEAR(b.transform().position().y, 0.5f + 0.5f, 0.03f);
    EXPECT_EQ(slab.shape(), "H");
    EXPECT_EQ(slab.heard[0].other, "Box");
}

TEST(PhysicsTriggers, BoxesThatAreNotInTheWorldNeitherTriggerNorBlock) {
    enum class Off { DisabledFloor, InactiveFloor, DisabledTrigger, InactiveTrigger };
    struct Case {
        const char* name;
        Off off;
    };
    const Case cases[] = {
        // name                            what is out of the world
        {"disabled solid floor", Off::DisabledFloor},
        {"solid floor on inactive object", Off::InactiveFloor},
        {"disabled trigger", Off::DisabledTrigger},
        {"trigger on inactive object", Off::InactiveTrigger},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool trigger = c.off == Off::DisabledTrigger || c.off == Off::InactiveTrigger;
        Rig rig([&](Scene& s) {
            GameObject& thing = box(s, "Thing", {0, 0, 0}, {10, 1, 10}, trigger);
            if (c.off == Off::DisabledFloor || c.off == Off::DisabledTrigger)
                thing.getComponent<BoxCollider>()->setEnabled(false);
            else
                thing.setActive(false);
            body(box(s, "Box", {0, 3, 0}, {1, 1, 1}));
        });
        rig.run(80);
        EXPECT_LT(rig.object("Box").transform().position().y, -5.0f);
        EXPECT_EQ(rig.recorder("Box").shape(), "");
        EXPECT_EQ(rig.object("Thing").getComponent<Recorder>()->shape(), "");
    }
}

// ---- collisions -------------------------------------------------------------

TEST(PhysicsCollisions, FallingBoxHitsFloorOnceAndBothSidesHearIt) {
    Rig rig([](Scene& s) {
        box(s, "Floor", {0, 0, 0}, {20, 1, 20});
        body(box(s, "Crate", {0, 5.5f, 0}, {1, 1, 1}));
    });
    rig.run(150);

    const Recorder& crate = rig.recorder("Crate");
    const Recorder& floor = rig.recorder("Floor");
    ASSERT_EQ(crate.shape(), "H") << "resting on the floor is one contact, not many";
    ASSERT_EQ(floor.shape(), "H");
    EXPECT_EQ(crate.heard[0].other, "Floor");
    EXPECT_EQ(floor.heard[0].other, "Crate");
    EXPECT_EQ(crate.heard[0].step, floor.heard[0].step);

    // Dropped 4.5 m: it meets the floor at about sqrt(2 g h) = 9.4 m/s, and the
    // floor (still) minus the crate (falling) points up for the crate.
    const glm::vec3 v = crate.heard[0].relativeVelocity;
    EXPECT_NEAR(v.y, std::sqrt(2 * 9.81f * 4.5f), 0.6f);
    EXPECT_NEAR(v.x, 0, 1e-3f);
    EXPECT_NEAR(v.z, 0, 1e-3f);
    EXPECT_EQ(floor.heard[0].relativeVelocity, -v);
    EXPECT_NEAR(crate.heard[0].point.y, 0.5f, 0.25f);
    EXPECT_EQ(crate.heard[0].point, floor.heard[0].point);

    EXPECT_NEAR(rig.object("Crate").transform().position().y, 1.0f, 0.02f);
    EXPECT_NEAR(glm::length(rig.object("Crate").getComponent<Rigidbody>()->velocity()), 0.0f, 0.05f);
}

TEST(PhysicsCollisions, HeadOnBodiesEachGetTheOtherMinusTheirOwnVelocity) {
    Rig rig([](Scene& s) {
        body(box(s, "Left", {-2, 0, 0}, {1, 1, 1}), false, false).setVelocity({2, 0, 0});
        body(box(s, "Right", {2, 0, 0}, {1, 1, 1}), false, false).setVelocity({-2, 0, 0});
    });
    rig.run(60);
    const Recorder& left = rig.recorder("Left");
    const Recorder& right = rig.recorder("Right");
    ASSERT_EQ(left.count("hit"), 1);
    ASSERT_EQ(right.count("hit"), 1);
    EXPECT_NEAR(left.first("hit")->relativeVelocity.x, -4.0f, 1e-3f);
    EXPECT_NEAR(right.first("hit")->relativeVelocity.x, 4.0f, 1e-3f);
    EXPECT_NEAR(left.first("hit")->point.x, 0.0f, 0.1f);
    // They bounced or stopped: neither passed through the other.
    EXPECT_LT(rig.object("Left").transform().position().x, rig.object("Right").transform().position().x - 0.9f);
}

TEST(PhysicsCollisions, KinematicBodyMovedByTransformPushesADynamicOne) {
    Rig rig([](Scene& s) {
        box(s, "Floor", {0, -0.5f, 0}, {40, 1, 40});
        body(box(s, "Crate", {0, 0.5f, 0}, {1, 1, 1}));
        GameObject& plough = box(s, "Plough", {-3, 0.6f, 0}, {1, 1, 3});
        body(plough, true);
        plough.addComponent<Mover>().perStep = {0.05f, 0, 0};  // 2.5 m/s
    });
    rig.run(150);  // the plough ends at x = 4.5
    const float x = rig.object("Crate").transform().position().x;
    EXPECT_GT(x, 4.5f + 0.5f);
    // A kinematic body reports the velocity its moves gave it.
    EXPECT_NEAR(rig.object("Plough").getComponent<Rigidbody>()->velocity().x, 2.5f, 1e-3f);
    // The pushed crate slides ahead and is caught up with again: each touch is
    // a hit for both, and kinematic against static is none (nothing dynamic).
    const Recorder& plough = rig.recorder("Plough");
    ASSERT_GE(plough.count("hit"), 1);
    for (const Heard& h : plough.heard) EXPECT_EQ(h.other, "Crate");
    int crateHeardPlough = 0;
    for (const Heard& h : rig.recorder("Crate").heard) crateHeardPlough += h.other == "Plough";
    EXPECT_EQ(crateHeardPlough, plough.count("hit"));
}

// ---- callbacks that change the scene ------------------------------------------

TEST(PhysicsDispatch, CallbackThatDestroysTheOtherObjectIsSafe) {
    Rig rig([](Scene& s) {
        GameObject& zone = box(s, "Zone", {0, 0, 0}, {4, 1, 4}, true);
        zone.getComponent<Recorder>()->react = [](Recorder& self, const std::string& what, GameObject& other) {
            if (what == "enter") self.scene()->destroy(other);
        };
        for (int i = 0; i < 3; ++i) body(box(s, "Coin", {float(i) * 0.1f, 2, 0}, {0.5f, 0.5f, 0.5f}));
    });
    rig.run(60);
    const Recorder& zone = rig.recorder("Zone");
    EXPECT_EQ(zone.shape(), "EEE");  // each coin enters once and is gone: no Stay, no Exit
    EXPECT_EQ(rig.scene().find("Coin"), nullptr);
}

TEST(PhysicsDispatch, CallbackThatDeactivatesTheOtherStopsItsCalls) {
    Rig rig([](Scene& s) {
        GameObject& zone = box(s, "Zone", {0, 0, 0}, {4, 4, 4}, true);
        zone.getComponent<Recorder>()->react = [](Recorder&, const std::string& what, GameObject& other) {
            if (what == "enter") other.setActive(false);
        };
        body(box(s, "Body", {0, 0, 0}, {1, 1, 1}), true);
    });
    rig.run(5);
    // The zone is the lower side and hears first; the body is inactive by its turn.
    EXPECT_EQ(rig.recorder("Zone").shape(), "E");
    EXPECT_EQ(rig.recorder("Body").shape(), "");
}

TEST(PhysicsDispatch, CallbacksMayDestroyTheirOwnObjectAndAddBodies) {
    Rig rig([](Scene& s) {
        box(s, "Floor", {0, -0.5f, 0}, {20, 1, 20});
        GameObject* crate = &box(s, "Crate", {5, 4, 0}, {1, 1, 1});  // static until given a body
        GameObject& mine = box(s, "Mine", {0, 0.25f, 0}, {1, 0.5f, 1}, true);
        mine.getComponent<Recorder>()->react = [crate](Recorder& self, const std::string& what, GameObject& other) {
            if (what != "enter") return;
            self.scene()->destroy(self.gameObject());
            self.scene()->destroy(other);
            crate->addComponent<Rigidbody>();
            self.scene()->create("Spawned").addComponent<BoxCollider>();
        };
        body(box(s, "Car", {0, 2, 0}, {1, 1, 1}));
    });
    rig.run(100);
    EXPECT_EQ(rig.scene().find("Mine"), nullptr);
    EXPECT_EQ(rig.scene().find("Car"), nullptr);
    EXPECT_NEAR(rig.object("Crate").transform().position().y, 0.5f, 0.03f) << "the crate fell to the floor";
    EXPECT_TRUE(rig.physics().raycast({0, 5, 0}, {0, -1, 0}, 10).has_value());
}

// ---- injected events ----------------------------------------------------------

TEST(PhysicsInjection, SendTriggerReachesBothSidesFirstAThenB) {
    struct Case {
        TriggerPhase phase;
        const char* word;
    };
    const Case cases[] = {
        // phase                  what each side hears
        {TriggerPhase::Enter, "enter"},
        {TriggerPhase::Stay, "stay"},
        {TriggerPhase::Exit, "exit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        std::vector<std::string> journal;
        Rig rig([&](Scene& s) {
            // Plain objects with no physics at all: injection needs none.
            for (const char* name : {"Gate", "Car"}) s.create(name).addComponent<Recorder>().journal = &journal;
        });
        rig.physics().sendTrigger(c.phase, rig.object("Car"), rig.object("Gate"));
        const std::string w = c.word;
        EXPECT_EQ(journal, (std::vector<std::string>{"Car:" + w + ":Gate", "Gate:" + w + ":Car"}));
    }
}

TEST(PhysicsInjection, SendTriggerSkipsAnInactiveReceiver) {
    Rig rig([](Scene& s) {
        s.create("Gate").addComponent<Recorder>();
        s.create("Car").addComponent<Recorder>();
    });
    rig.object("Gate").setActive(false);
    rig.physics().sendTrigger(TriggerPhase::Enter, rig.object("Gate"), rig.object("Car"));
    EXPECT_EQ(rig.recorder("Gate").shape(), "");
    EXPECT_EQ(rig.recorder("Car").shape(), "E");
}

TEST(PhysicsInjection, HoldTriggerSendsStayOnEachOfTheNextSteps) {
    std::vector<std::string> journal;
    Rig rig([&](Scene& s) {
        for (const char* name : {"Pad", "Car"}) s.create(name).addComponent<Recorder>().journal = &journal;
    });
    rig.run(2);
    const std::uint64_t start = rig.physics().stepCount();
    rig.physics().holdTrigger(rig.object("Pad"), rig.object("Car"), 3);
    rig.run(6);
    const Recorder& pad = rig.recorder("Pad");
    ASSERT_EQ(pad.shape(), "SSS");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pad.heard[i].step, start + 1 + i);
    EXPECT_EQ(rig.recorder("Car").shape(), "SSS");
    EXPECT_EQ(journal.front(), "Pad:stay:Car");
    EXPECT_EQ(journal[1], "Car:stay:Pad");
}

TEST(PhysicsInjection, SendCollisionGivesEachSideTheVelocityFromItsOwnView) {
    Rig rig([](Scene& s) {
        s.create("Wall").addComponent<Recorder>();
        s.create("Car").addComponent<Recorder>();
    });
    rig.physics().sendCollision(rig.object("Car"), rig.object("Wall"), {0, 0, -12});
    const Recorder& car = rig.recorder("Car");
    const Recorder& wall = rig.recorder("Wall");
    ASSERT_EQ(car.shape(), "H");
    ASSERT_EQ(wall.shape(), "H");
    EXPECT_EQ(car.heard[0].other, "Wall");
    EXPECT_EQ(wall.heard[0].other, "Car");
    EXPECT_EQ(car.heard[0].relativeVelocity, glm::vec3(0, 0, -12));
    EXPECT_EQ(wall.heard[0].relativeVelocity, glm::vec3(0, 0, 12));
}
