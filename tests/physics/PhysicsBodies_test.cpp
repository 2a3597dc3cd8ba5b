// Rigidbodies and boxes as the game moves them: gravity, drag, forces, bodies
// added at run time, compound shapes, ray casts, and refused inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

using namespace blinker;

namespace {

// Fifty frames of this length make one second, which is how the frame counts below are to be read.
constexpr float kStep = 0.02f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Owns an engine with one scene, built and loaded before the constructor returns, so a test starts
// with its objects in place. The log is shared between tests: echo is off while a Rig lives and
// the destructor turns it back on.
struct Rig {
    Engine engine;
    explicit Rig(const std::function<void(Scene&)>& build) {
        Log::get().setEcho(false);
        // Drops messages left by earlier tests, which would otherwise show up in this rig's first
        // log().
        Log::get().take();
        engine.scenes().registerScene(0, build);
        engine.scenes().loadNow(0);
    }
    ~Rig() { Log::get().setEcho(true); }
    Scene& scene() { return *engine.scene(); }
    PhysicsWorld& physics() { return PhysicsWorld::of(scene()); }
    // The first object of that name wins. An unknown name fails the test but still returns an
    // object, the sink, so that the calling expression can go on.
    GameObject& object(const char* name) {
        for (const auto& owned : scene().objects())
            if (owned->name() == name) return *owned;
        ADD_FAILURE() << "no object " << name;
        return GameObject::sink();
    }
    Rigidbody& rb(const char* name) { return *object(name).getComponent<Rigidbody>(); }
    glm::vec3 at(const char* name) { return object(name).transform().position(); }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine.frame(kStep);
    }
    /// Everything logged since the last call, one line each.
    std::string log() {
        std::string all;
        for (const std::string& line : Log::get().take()) all += line + "\n";
        return all;
    }
};

// Without a Rigidbody such a box is static; tests add one to the returned object to make it
// dynamic. A scale on the object's transform multiplies the size.
GameObject& box(Scene& s, const char* name, glm::vec3 position, glm::vec3 size = {1, 1, 1}, bool trigger = false) {
    GameObject& o = s.create(name);
    o.transform().setPosition(position);
    auto& c = o.addComponent<BoxCollider>();
    c.setSize(size);
    c.setIsTrigger(trigger);
    return o;
}

struct TriggerCount : public Behaviour<TriggerCount> {
    static constexpr const char* typeName = "TriggerCount";
    std::vector<std::string> entered;
    void OnTriggerEnter(GameObject& other) override { entered.push_back(other.name()); }
};

// With gravity and angular drag out of the way, what a test applies can be compared with values
// worked out by hand.
Rigidbody& floating(GameObject& o, float mass = 1.0f) {
    auto& rb = o.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setMass(mass);
    rb.setAngularDrag(0);
    return rb;
}

}  // namespace

// ---- bodies at rest sleep, and wake to whatever moves them ------------------------

// A crate that has come to rest on the floor is no longer simulated; each way game
// code can move it, and a body sliding into it, brings it back at once.
TEST(PhysicsSleep, ARestingBodyWakesToEveryWayGameCodeOrAnotherBodyMovesIt) {
    struct Case {
        const char* nudge;
        std::function<void(Rig&)> apply;
    };
    const Case cases[] = {
        {"impulse",
         [](Rig& r) {
             r.rb("Crate").addImpulse({3, 0, 0});
         }},
        {"force",
         [](Rig& r) {
             r.rb("Crate").addForce({300, 0, 0});
         }},
        {"velocity",
         [](Rig& r) {
             r.rb("Crate").setVelocity({2, 0, 0});
         }},
        {"teleport aside",
         [](Rig& r) {
             r.object("Crate").transform().setPosition({0, 3, 5});
         }},
        {"gravity off and a push",
         [](Rig& r) {
             r.rb("Crate").setUseGravity(false);
             r.rb("Crate").setVelocity({0, 1, 0});
         }},
        {"another body slides in",
         [](Rig& r) {
             r.rb("Slider").setVelocity({14, 0, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nudge);
        Rig rig([](Scene& s) {
            box(s, "Floor", {0, -0.5f, 0}, {40, 1, 40});
            box(s, "Crate", {0, 0.5f, 0}).addComponent<Rigidbody>();
            box(s, "Slider", {-6, 0.5f, 0}).addComponent<Rigidbody>();
        });
        rig.run(50 * 4);  // well past Bullet's two seconds at rest
        const glm::vec3 rest = rig.at("Crate");
        c.apply(rig);
        rig.run(10);
        const glm::vec3 nudged = rig.at("Crate");
        rig.run(40);
        EXPECT_GT(glm::length(rig.at("Crate") - rest), 0.2f) << "the crate moved";
        EXPECT_GT(glm::length(rig.at("Crate") - nudged), 0.01f) << "and is simulated, not only placed";
    }
}

// A trigger riding on a body at rest sleeps with it, yet still meets what comes by.
TEST(PhysicsSleep, ATriggerOnASleepingBodyStillMeetsAMovingOne) {
    Rig rig([](Scene& s) {
        box(s, "Floor", {0, -0.5f, 0}, {40, 1, 40});
        GameObject& lamp = box(s, "Lamp", {0, 3.0f, 0}, {0.6f, 6.0f, 0.6f}, true);
        floating(lamp, 80.0f);
        lamp.addComponent<TriggerCount>();
        box(s, "Car", {-8, 0.5f, 0}, {1.8f, 1, 4}).addComponent<Rigidbody>();
    });
    rig.run(50 * 4);
    rig.rb("Car").setVelocity({8, 0, 0});
    // The gap between car and lamp is 8 - 0.9 - 0.3 = 6.8 m, about 0.85 s at the starting speed;
    // two seconds leave room for friction.
    rig.run(100);
    const std::vector<std::string>& entered = rig.object("Lamp").getComponent<TriggerCount>()->entered;
    // Other names may be in the list, as the lamp's box also touches the floor at y = 0. Just the
    // car is counted, and its whole pass must give one entry.
    EXPECT_EQ(std::count(entered.begin(), entered.end(), "Car"), 1);
}

// ---- gravity, drag, forces ------------------------------------------------------

TEST(PhysicsBodies, GravityOffKeepsABodyExactlyStillWhileItsNeighbourFalls) {
    Rig rig([](Scene& s) {
        floating(box(s, "Still", {0, 5, 0}));
        box(s, "Falling", {3, 5, 0}).addComponent<Rigidbody>();
    });
    rig.run(50);
    EXPECT_EQ(rig.at("Still"), glm::vec3(0, 5, 0));
    EXPECT_EQ(rig.rb("Still").velocity(), glm::vec3(0));
    // One second of free fall: v = g t, y drop about g t^2 / 2.
    EXPECT_NEAR(rig.rb("Falling").velocity().y, -9.81f, 0.01f);
    // Stepping the velocity before the position, as Bullet does, gives a drop of 9.81 x 0.0004 x
    // 1275 = 5.00 m instead of 4.905. The tolerance has to cover that tenth of a metre.
    EXPECT_NEAR(rig.at("Falling").y, 5 - 0.5f * 9.81f, 0.15f);
}

TEST(PhysicsBodies, TurningGravityOffMidFallKeepsTheVelocityItHad) {
    Rig rig([](Scene& s) { box(s, "Ball", {0, 50, 0}).addComponent<Rigidbody>(); });
    rig.run(25);
    rig.rb("Ball").setUseGravity(false);
    // The reference is read one frame after the switch, so both samples belong to steps without
    // gravity and can be compared exactly.
    rig.run(1);
    const glm::vec3 v = rig.rb("Ball").velocity();
    rig.run(25);
    EXPECT_EQ(rig.rb("Ball").velocity(), v);
}

TEST(PhysicsBodies, DragSlowsABodyByOneOverOnePlusDragTimesStepEachStep) {
    struct Case {
        float drag;
        const char* why;
    };
    const Case cases[] = {
        // drag   why
        {0.0f, "no drag: the speed is kept"},
        {1.0f, "a car's usual drag"},
        {5.0f, "heavy drag: still no overshoot past zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Rig rig([&](Scene& s) {
            Rigidbody& rb = floating(box(s, "Puck", {0, 0, 0}));
            rb.setDrag(c.drag);
            rb.setVelocity({10, 0, 0});
        });
        rig.run(50);
        const float expected = 10.0f * std::pow(1.0f / (1.0f + c.drag * kStep), 50.0f);
        EXPECT_NEAR(rig.rb("Puck").velocity().x, expected, expected * 1e-4f + 1e-6f);
        EXPECT_GT(rig.rb("Puck").velocity().x, 0.0f);
    }
}

TEST(PhysicsBodies, ForcesAndImpulsesChangeVelocityByTheirMode) {
    struct Case {
        ForceMode mode;
        glm::vec3 amount;
        glm::vec3 velocity;  // after one step, on a 2 kg body
        const char* why;
    };
    const Case cases[] = {
        // mode                        amount        velocity after one step    why
        {ForceMode::Force, {10, 0, 0}, {10.0f / 2 * kStep, 0, 0}, "newtons over one step: F/m dt"},
        {ForceMode::Acceleration, {5, 0, 0}, {5 * kStep, 0, 0}, "acceleration ignores mass"},
        {ForceMode::Impulse, {4, 0, 0}, {2, 0, 0}, "newton-seconds: I/m at once"},
        {ForceMode::VelocityChange, {0, 0, 3}, {0, 0, 3}, "velocity change ignores mass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Rig rig([](Scene& s) { floating(box(s, "Sled", {0, 0, 0}), 2.0f); });
        rig.rb("Sled").addForce(c.amount, c.mode);
        rig.run(1);
        const glm::vec3 v = rig.rb("Sled").velocity();
        EXPECT_NEAR(v.x, c.velocity.x, 1e-5f);
        EXPECT_NEAR(v.y, c.velocity.y, 1e-5f);
        EXPECT_NEAR(v.z, c.velocity.z, 1e-5f);
        rig.run(1);
        EXPECT_NEAR(glm::length(rig.rb("Sled").velocity() - v), 0.0f, 1e-5f) << "a force lasts one step only";
    }
}

TEST(PhysicsBodies, OffCentreForceTurnsTheBody) {
    Rig rig([](Scene& s) { floating(box(s, "Plank", {0, 0, 0}, {4, 0.2f, 1})); });
    // The torque is (2, 0, 0) x (0, 10, 0) = (0, 0, 20), hence the spin about +z.
    rig.rb("Plank").addForceAtPosition({0, 10, 0}, {2, 0, 0}, ForceMode::Impulse);
    rig.run(1);
    // Pushed up at its +x end: it rises and spins about +z.
    EXPECT_GT(rig.rb("Plank").velocity().y, 0.0f);
    EXPECT_GT(rig.rb("Plank").angularVelocity().z, 0.5f);
}

TEST(PhysicsBodies, TeleportingADynamicBodyKeepsItsVelocity) {
    Rig rig([](Scene& s) { floating(box(s, "Car", {0, 0, 0})).setVelocity({3, 0, 0}); });
    rig.run(10);
    // The jump must not be taken for motion: the body goes on at 3 m/s from the new place,
    // reaching 100 + 3 x 0.2 = 100.6.
    rig.object("Car").transform().setPosition({100, 0, 0});
    rig.run(10);
    EXPECT_NEAR(rig.at("Car").x, 100 + 3 * 10 * kStep, 1e-3f);
    EXPECT_NEAR(rig.rb("Car").velocity().x, 3.0f, 1e-5f);
}

TEST(PhysicsBodies, MovePositionCarriesAKinematicBodyAndItsTransformFollows) {
    Rig rig([](Scene& s) { box(s, "Lift", {0, 0, 0}).addComponent<Rigidbody>().setIsKinematic(true); });
    rig.rb("Lift").movePosition({0, 0.1f, 0});
    rig.run(1);
    EXPECT_NEAR(rig.at("Lift").y, 0.1f, 1e-6f);
    EXPECT_NEAR(rig.rb("Lift").velocity().y, 0.1f / kStep, 1e-3f);
    rig.run(3);
    EXPECT_NEAR(rig.at("Lift").y, 0.1f, 1e-6f) << "kinematic: nothing but its moves carries it";
}

TEST(PhysicsBodies, RigidbodyAddedAtRunTimeTakesItsBoxAndLands) {
    Rig rig([](Scene& s) {
        box(s, "Floor", {0, -0.5f, 0}, {20, 1, 20});
        box(s, "Crate", {0, 5, 0});
    });
    rig.run(10);
    EXPECT_EQ(rig.at("Crate"), glm::vec3(0, 5, 0)) << "a box without a body is static";
    // The static box has to become the body's shape here. Falling 4.5 m takes just under a second,
    // so 100 frames leave about as long again to settle.
    rig.object("Crate").addComponent<Rigidbody>();
    rig.run(100);
    // It rests on the floor: its own box joined the body and meets the floor.
    EXPECT_NEAR(rig.at("Crate").y, 0.5f, 0.03f);
}

TEST(PhysicsBodies, RigidbodyWithoutABoxFallsThroughEverything) {
    Rig rig([](Scene& s) {
        box(s, "Floor", {0, -0.5f, 0}, {20, 1, 20});
        GameObject& ghost = s.create("Ghost");
        ghost.transform().setPosition({0, 2, 0});
        ghost.addComponent<Rigidbody>();
    });
    rig.run(50);
    EXPECT_LT(rig.at("Ghost").y, -2.0f);
    // Put back into the path of the ray, between its start at y = 10 and the floor, so that a hit
    // on the ghost would come first.
    rig.object("Ghost").transform().setPosition({0, 5, 0});
    rig.run(1);
    const auto hit = rig.physics().raycast({0, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Floor") << "its stand-in box is never hit";
}

TEST(PhysicsBodies, ChildBoxesShapeTheBody) {
    Rig rig([](Scene& s) {
        box(s, "Floor", {0, -0.5f, 0}, {20, 1, 20});
        GameObject& car = s.create("Car");
        car.transform().setPosition({0, 3, 0});
        // The body is added while the car has no box yet and the chassis is parented afterwards,
        // so the shape has to be gathered from the children later than this call.
        car.addComponent<Rigidbody>();
        // The only box hangs 1 m below the car's origin.
        box(s, "Chassis", {0, 2, 0}, {2, 0.5f, 4}).setParent(&car);
    });
    rig.run(100);
    // It rests on the chassis: origin = floor top + half the chassis + 1 m.
    EXPECT_NEAR(rig.at("Car").y, 0.25f + 1.0f, 0.03f);
    EXPECT_NEAR(rig.at("Chassis").y, 0.25f, 0.03f);
}

TEST(PhysicsBodies, BodySpinsAboutItsCentreOfMass) {
    Rig rig([](Scene& s) {
        Rigidbody& rb = floating(box(s, "Hammer", {0, 0, 0}));
        // The centre of mass is 1 m below the origin, so spinning carries the origin round a
        // circle of radius 1. At pi rad/s fifty frames make the half turn; spinning about its
        // origin, the body would stay at y = 0.
        rb.setCenterOfMass({0, -1, 0});
        rb.setAngularVelocity({0, 0, glm::pi<float>()});
    });
    rig.run(50);
    // Half a turn about (0, -1, 0) takes the origin to (0, -2, 0).
    const glm::vec3 p = rig.at("Hammer");
    EXPECT_NEAR(p.x, 0.0f, 0.05f);
    EXPECT_NEAR(p.y, -2.0f, 0.05f);
}

TEST(PhysicsBodies, MovedStaticBoxIsFollowedByTheBodyOnIt) {
    Rig rig([](Scene& s) {
        box(s, "Platform", {0, -0.5f, 0}, {4, 1, 4});
        box(s, "Crate", {0, 0.5f, 0}).addComponent<Rigidbody>();
    });
    rig.run(20);
    EXPECT_NEAR(rig.at("Crate").y, 0.5f, 0.02f);
    // The platform's top drops from 0 to -10, and 10 m take about 1.43 s to fall, within the two
    // seconds run. A collision box left behind would hold the crate at 0.5.
    rig.object("Platform").transform().setPosition({0, -10.5f, 0});
    rig.run(100);
    EXPECT_NEAR(rig.at("Crate").y, -9.5f, 0.05f) << "it fell onto the platform where it went";
}

// ---- ray casts ----------------------------------------------------------------

TEST(PhysicsRaycast, FindsTheNearestSolidBoxAlongTheRay) {
    Rig rig([](Scene& s) {
        box(s, "Floor", {0, -0.5f, 0}, {20, 1, 20});
        box(s, "Zone", {0, 2, 0}, {2, 2, 2}, true);
        GameObject& wide = box(s, "Wide", {10, 1, 0});
        wide.transform().setLocalScale({4, 2, 4});  // a 4 x 2 x 4 box, top at y = 2
        GameObject& car = s.create("Car");
        car.transform().setPosition({-5, 1, 0});
        floating(car);
        box(s, "Roof", {-5, 1.5f, 0}, {2, 0.2f, 2}).setParent(&car);
        box(s, "Away", {0, 50, 0}).setActive(false);
    });
    rig.run(1);
    struct Case {
        glm::vec3 origin;
        glm::vec3 direction;
        float maxDistance;
        bool hitTriggers;
        const char* object;  // nullptr: no hit
        float distance;
        const char* why;
    };
    const Case cases[] = {
        // origin         direction    max    triggers  object   distance  why
        {{0, 10, 0}, {0, -1, 0}, 100, false, "Floor", 10.0f, "triggers are looked through"},
        {{0, 10, 0}, {0, -1, 0}, 100, true, "Zone", 7.0f, "unless asked for"},
        {{0, 10, 0}, {0, -1, 0}, 9.9f, false, nullptr, 0, "the floor is past the reach"},
        {{0, 10, 0}, {0, -2, 0}, kInf, false, "Floor", 10.0f, "direction length and infinity are fine"},
        {{10, 10, 0}, {0, -1, 0}, 100, false, "Wide", 8.0f, "the box is scaled with its object"},
        {{11.9f, 10, 0}, {0, -1, 0}, 100, false, "Wide", 8.0f, "still on its scaled top"},
        {{-5, 10, 0}, {0, -1, 0}, 100, false, "Roof", 8.4f, "the child box of a body names itself"},
        {{0, 60, 0}, {0, -1, 0}, 20, false, nullptr, 0, "a box on an inactive object is not there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto hit = rig.physics().raycast(c.origin, c.direction, c.maxDistance, c.hitTriggers);
        if (!c.object) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->object->name(), c.object);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit->point.y, c.origin.y - c.distance, 1e-3f);
        EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
    }
    const auto roof = rig.physics().raycast({-5, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(roof.has_value());
    EXPECT_EQ(roof->rigidbody, &rig.rb("Car"));
}

TEST(PhysicsRaycast, SeesBoxesEnabledMovedOrActivatedSinceTheLastStep) {
    Rig rig([](Scene& s) {
        box(s, "Post", {0, 0, 0}).setActive(false);
        box(s, "Crate", {5, 0, 0});
    });
    rig.run(1);
    EXPECT_FALSE(rig.physics().raycast({0, 10, 0}, {0, -1, 0}, 20));
    rig.object("Post").setActive(true);
    // No frame runs between activation and this cast, so the box cannot wait for the next step to
    // be counted.
    EXPECT_TRUE(rig.physics().raycast({0, 10, 0}, {0, -1, 0}, 20)) << "activation counts at once";
    rig.object("Crate").transform().setPosition({5, 3, 0});
    // The move is given one frame before the cast. The top is then at 3.5, so the distance is 6.5;
    // the old place would give 9.5.
    rig.run(1);
    const auto hit = rig.physics().raycast({5, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 6.5f, 1e-3f) << "a moved static box is where its transform is";
}

// ---- refused inputs -------------------------------------------------------------

TEST(PhysicsRefusals, BadNumbersAreLoggedAndRefusedAndTheWorldRunsOn) {
    struct Case {
        const char* name;
        std::function<void(Rig&)> act;
        std::function<void(Rig&)> check;  // the state the bad input must not have changed
        const char* logged;
    };
    auto massIsOne = [](Rig& r) { EXPECT_EQ(r.rb("Body").mass(), 1.0f); };
    auto sizeIsOne = [](Rig& r) { EXPECT_EQ(r.object("Body").getComponent<BoxCollider>()->size(), glm::vec3(1)); };
    auto stillMoving = [](Rig& r) { EXPECT_NEAR(r.rb("Body").velocity().x, 1.0f, 1e-6f); };
    auto nothing = [](Rig&) {};
    const Case cases[] = {
        // name                           act check        logged
        {"zero mass", [](Rig& r) { r.rb("Body").setMass(0); }, massIsOne, "mass"},
        {"negative mass", [](Rig& r) { r.rb("Body").setMass(-3); }, massIsOne, "mass"},
        {"NaN mass", [](Rig& r) { r.rb("Body").setMass(kNaN); }, massIsOne, "mass"},
        {"zero size",
         [](Rig& r) {
             r.object("Body").getComponent<BoxCollider>()->setSize({0, 1, 1});
         },
         sizeIsOne, "size"},
        {"negative size",
         [](Rig& r) {
             r.object("Body").getComponent<BoxCollider>()->setSize({1, -1, 1});
         },
         sizeIsOne, "size"},
        {"NaN size",
         [](Rig& r) {
             r.object("Body").getComponent<BoxCollider>()->setSize({1, 1, kNaN});
         },
         sizeIsOne, "size"},
        {"NaN velocity",
         [](Rig& r) {
             r.rb("Body").setVelocity({kNaN, 0, 0});
         },
         stillMoving, "velocity"},
        {"infinite force",
         [](Rig& r) {
             r.rb("Body").addForce({kInf, 0, 0});
         },
         stillMoving, "force"},
        {"NaN drag", [](Rig& r) { r.rb("Body").setDrag(kNaN); }, stillMoving, "drag"},
        {"ray without a direction",
         [](Rig& r) {
             EXPECT_FALSE(r.physics().raycast({0, 0, 0}, {0, 0, 0}, 5));
         },
         nothing, "raycast"},
        {"ray of NaN length",
         [](Rig& r) {
             EXPECT_FALSE(r.physics().raycast({0, 0, 0}, {1, 0, 0}, kNaN));
         },
         nothing, "raycast"},
        {"negative hold", [](Rig& r) { r.physics().holdTrigger(r.object("Body"), r.object("Other"), -2); }, nothing,
         "holdTrigger"},
        // Reflection writes go around the setters: the world checks what it reads.
        {"zero mass written as a field",
         [](Rig& r) {
             Node n = r.rb("Body").classInfo().findField("mass")->node(&r.rb("Body"));
             n.set(Value{0.0});
         },
         stillMoving, "mass"},
        {"object scaled to nothing",
         [](Rig& r) {
             r.object("Body").transform().setLocalScale({1, 0, 1});
         },
         nothing, "no usable size"},
        {"teleport to NaN",
         [](Rig& r) {
             r.object("Body").transform().setPosition({kNaN, 0, 0});
         },
         nothing, "non-finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig([](Scene& s) {
            floating(box(s, "Body", {0, 0, 0})).setVelocity({1, 0, 0});
            s.create("Other");
        });
        rig.run(1);
        rig.log();
        const ExpectSetupFaults refused;  // some refusals are set-up faults, the others errors
        c.act(rig);
        rig.run(5);
        EXPECT_NE(rig.log().find(c.logged), std::string::npos);
        c.check(rig);
        const glm::vec3 p = rig.at("Body");
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "the body stays usable";
    }
}
