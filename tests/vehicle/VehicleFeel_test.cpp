// How the cars feel to drive, car by car, measured in game time by scripted and
// closed-loop drivers: a drift that is the driver's to hold and straightens
// when let go, a road set-up that scrubs at full lock, reverse that waits, the
// grip of each surface, kerbs that do not tip a car, and the way back onto the
// road for a car that is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "VehicleTestSupport.h"
#include "platform/vehicle/CarRecovery.h"

using namespace blinker;
using namespace blinker::vehicletest;

namespace {

// The order matches the car index passed to TestGround and Brink, so the name in a trace is the
// car under test. The later checks on cars 4 and 5 rely on the same numbering for the SUV and the
// pickup.
const char* const CarNames[] = {"hatchback", "saloon", "sports", "muscle", "suv", "pickup"};

}  // namespace

// ---- preset 2: drifting ----------------------------------------------------------

TEST(VehicleFeelDrift, ASlideLetGoStraightensWithinOneAndAHalfSecondsOffTheThrottleAndThreeOnIt) {
    for (int car = 0; car < 6; ++car) {
        SCOPED_TRACE(CarNames[car]);
        float most = 0.0f;
        // The call reports the largest slip through its last argument. The second call is given
        // the same variable, so the check on the flick must stay between the two and judges the
        // throttle-off run alone.
        const float off = slideLetGo(car, 100.0f, 0.0f, most);
        EXPECT_GT(most, 12.0f) << "the flick really threw the rear out";
        EXPECT_LE(off, 1.5f);
        const float on = slideLetGo(car, 100.0f, 1.0f, most);
        EXPECT_LE(on, 3.0f);

        // A lane change at 150 with the wheel then centred never leaves the car sideways.
        TestGround g(car, 2);
        g.controller->setSpeed(150.0f);
        float late = 0.0f;
        g.runWhile(4.0f, [&](int f) {
            // A step is 0.02 s, so the wheel is half over one way for 0.5 s, half over the other
            // way for 0.5 s, then centred. The input fields are steer, throttle, brake and
            // handbrake, in that order.
            const float steer = f < 25 ? 0.5f : f < 50 ? -0.5f : 0.0f;
            g.controller->setDriverInput({steer, f < 50 ? 0.5f : 0.0f, 0.0f, 0.0f});
            // The wheel is centred at step 50, and sampling starts 75 steps or 1.5 s later. The
            // maximum covers the rest of the 4 s run, so a car that straightens and then swings
            // out again still fails.
            if (f >= 125) late = std::max(late, std::fabs(g.controller->slipAngle()));
            return true;
        });
        EXPECT_LT(late, 10.0f) << "1.5 s after the lane change";
    }
}

TEST(VehicleFeelDrift, ADriftHeldWithCounterSteerAndThrottleKeepsItsAngleAndItsSpeed) {
    for (int car = 0; car < 6; ++car) {
        SCOPED_TRACE(CarNames[car]);
        TestGround g(car, 2);
        g.controller->setSpeed(65.0f);
        DriftDriver driver;
        driver.target = 25.0f;
        // The extreme starting values make the first sample replace both fastest and slowest.
        float from = 0.0f, slipSum = 0.0f, fastest = 0.0f, slowest = 1e9f;
        int held = -1, samples = 0, drifting = 0;
        g.runWhile(8.0f, [&](int f) {
            // The driver works from the slip measured at this step, so the input follows each
            // car's own behaviour instead of replaying a fixed script.
            g.controller->setDriverInput(driver.next(g.controller->slipAngle(), f));
            // Steps on which the driver is not holding advance neither held nor samples, which
            // keeps the entry into the slide out of the averages.
            if (!driver.holding) return true;
            ++held;
            // The first half second of holding is left to settle. The speed at held step 25
            // becomes the reference for the speed band, and sampling starts on the step after it.
            if (held == 25) from = g.controller->speed();
            if (held > 25) {
                slipSum += std::fabs(g.controller->slipAngle());
                ++samples;
                drifting += g.controller->drifting() ? 1 : 0;
                fastest = std::max(fastest, g.controller->speed());
                slowest = std::min(slowest, g.controller->speed());
            }
            // Held steps 26 to 275 are the samples, 250 of them, which makes 5 s. Returning false
            // ends the run early once they are in.
            return held < 275;
        });
        // The run stops at 8 s whether or not the driver has finished, so a late entry leaves
        // fewer samples. Asking for more than 200 means at least 4 s were measured, and being an
        // ASSERT it also keeps the mean below from dividing by zero.
        ASSERT_GT(samples, 200);
        EXPECT_NEAR(slipSum / samples, 25.0f, 3.0f) << "the angle the driver holds";
        EXPECT_EQ(drifting, samples) << "one unbroken drift for 5 s";
        // The band is relative to the speed once settled: from 60 km/h the car must stay between
        // 51 and 69 throughout, not just at the end.
        EXPECT_LE(fastest, from * 1.15f) << "no speed gained in a held drift";
        EXPECT_GE(slowest, from * 0.85f) << "nor lost";
        EXPECT_GT(g.up().y, 0.95f);
    }
}

TEST(VehicleFeelDrift, WithoutCounterSteerTheThrottleHoldsNoDrift) {
    // A handbrake entry, then full lock into the turn and full throttle: no endless donut.
    for (int car = 0; car < 6; ++car) {
        SCOPED_TRACE(CarNames[car]);
        TestGround g(car, 2);
        g.controller->setSpeed(50.0f);
        int sideways = 0;
        g.runWhile(5.0f, [&](int f) {
            g.controller->setDriverInput({-1.0f, 1.0f, 0.0f, f < 25 ? 1.0f : 0.0f});
            // The handbrake is released at step 25 and counting begins at step 150, so the car has
            // 2.5 s to come out of the slide while lock and throttle stay full on. One step over
            // the limit after that fails the test.
            if (f >= 150 && std::fabs(g.controller->slipAngle()) > 25.0f) ++sideways;
            return true;
        });
        EXPECT_EQ(sideways, 0) << "steps past 25 deg of slip in the last 2 s";
    }
}

// A car pulling away, or leaving a spin, with the wheel centred: at low speed the
// straightening must not rock the rear from side to side into a slide it never
// leaves (full throttle crept at 15 km/h, drifting, with the rear at +-28 deg).
TEST(VehicleFeelDrift, FullThrottleFromAStandOrOutOfASlowSpinPullsAwayStraight) {
    struct Case {
        const char* name;
        int car;
        float yaw;          // the heading the car stands at (deg)
        float spinFromKmh;  // 0: from a stand; else a handbrake spin at this speed first
    };
    const Case cases[] = {
        {"hatchback facing north", 0, 0.0f, 0.0f},  {"hatchback facing east", 0, 90.0f, 0.0f},
        {"hatchback facing west", 0, 270.0f, 0.0f}, {"sports facing east", 2, 90.0f, 0.0f},
        {"pickup facing east", 5, 90.0f, 0.0f},     {"pickup facing west", 5, 270.0f, 0.0f},
        {"hatchback spun at 30", 0, 0.0f, 30.0f},   {"hatchback spun at 50", 0, 0.0f, 50.0f},
        {"pickup spun at 30", 5, 0.0f, 30.0f},      {"pickup spun at 50, facing east", 5, 90.0f, 50.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TestGround g(k.car, 2);
        // The car is turned after the ground has been built, so it is settled again in its new
        // heading before any speed or input is given.
        g.car->transform().setEulerAngles({0.0f, k.yaw, 0.0f});
        g.settle();
        // The spin is 1.5 s of full lock with half throttle and the handbrake on, then 1 s with no
        // input. The pull-away then begins from whatever motion the spin has left, not from a
        // clean stand.
        if (k.spinFromKmh > 0.0f) {
            g.controller->setSpeed(k.spinFromKmh);
            g.run(1.5f, {-1.0f, 0.5f, 0.0f, 1.0f});
            g.run(1.0f, DriverInput{});
        }
        g.run(2.0f, {0.0f, 1.0f, 0.0f, 0.0f});
        // A rear that rocks from side to side passes through zero slip, so the single slip reading
        // at the end could miss it. A car creeping at 15 km/h fails here instead.
        EXPECT_GT(g.controller->speed(), 30.0f) << "2 s of full throttle";
        EXPECT_FALSE(g.controller->drifting());
        EXPECT_LT(std::fabs(g.controller->slipAngle()), 3.0f);
    }
}

TEST(VehicleFeelDrift, TheHandbrakeStartsADriftAt40To60AndACounterSteerCatchesIt) {
    for (int car = 0; car < 6; ++car) {
        for (float kmh : {40.0f, 60.0f}) {
            SCOPED_TRACE(std::string(CarNames[car]) + " at " + std::to_string(int(kmh)));
            TestGround g(car, 2);
            g.controller->setSpeed(kmh);
            bool drifted = false;
            int counter = -1, caught = -1;
            g.runWhile(4.0f, [&](int f) {
                const float slip = g.controller->slipAngle();
                // The run has two phases. While counter is negative the car is being thrown into
                // the slide; afterwards counter holds the step at which that ended and the driver
                // only tries to catch it.
                if (counter < 0) {
                    drifted = drifted || g.controller->drifting();
                    // The entry ends once slip passes 25 deg, or at step 76 if it never does, so a
                    // car that will not slide still reaches the checks and fails on drifted
                    // instead of spending the whole run on the handbrake.
                    if (std::fabs(slip) > 25.0f || f > 75) counter = f;
                    g.controller->setDriverInput({-1.0f, 0.3f, 0.0f, 1.0f});
                    return true;
                }
                // The catch is timed from the end of the entry. Slip falling below 10 deg 30 steps
                // later gives 0.6 s, inside the limit; 37 steps still pass at 0.74 s and 38 do
                // not.
                if (std::fabs(slip) < 10.0f) {
                    caught = f - counter;
                    return false;
                }
                // Steering takes the sign of the slip and grows with it: 10 deg gives half lock,
                // 20 deg or more gives full lock. It therefore eases off as the car straightens.
                g.controller->setDriverInput({std::clamp(slip / 20.0f, -1.0f, 1.0f), 0.2f, 0.0f, 0.0f});
                return true;
            });
            EXPECT_TRUE(drifted);
            // caught is still -1 if the 4 s run out first, and that would slip under the time
            // limit below, so it has to stop the test here.
            ASSERT_GE(caught, 0) << "caught";
            EXPECT_LE(caught * Frame, 0.75f) << "as quickly as before the straightening came in";
        }
    }
}

// ---- preset 4: the road set-up ------------------------------------------------------

TEST(VehicleFeelRoad, AFullLockTurnScrubsSpeedAndTheTallCarsLeanMost) {
    // Kept outside the loop because the last checks compare one car's lean with another's.
    float roll[6] = {};
    for (int car = 0; car < 6; ++car) {
        SCOPED_TRACE(CarNames[car]);
        for (float kmh : {45.0f, 60.0f, 90.0f}) {
            TestGround g(car, 4);
            g.controller->setSpeed(kmh);
            float atLock = 0.0f, fastest = 0.0f;
            g.runWhile(4.0f, [&](int f) {
                g.controller->setDriverInput({1.0f, 1.0f, 0.0f, 0.0f});
                // The throttle is full from the first step, so the car may gain a little while the
                // wheels are still turning. The baseline is taken at step 12, 0.24 s in, and that
                // early gain is held to 2 km/h separately.
                if (f == 12) atLock = g.controller->speed();  // the wheels have reached the lock
                if (f >= 12) fastest = std::max(fastest, g.controller->speed());
                return true;
            });
            EXPECT_LE(atLock, kmh + 2.0f);
            EXPECT_LE(fastest, atLock + 0.1f) << "at full lock from " << kmh << " km/h it gains no speed";
            EXPECT_LT(g.controller->speed(), kmh) << "it scrubs";
            EXPECT_GT(g.up().y, 0.98f);
        }
        // Parking pace: full lock turns tight without a slide and keeps rolling.
        TestGround slow(car, 4);
        slow.controller->setSpeed(8.0f);
        float slip = 0.0f;
        slow.runWhile(3.0f, [&](int) {
            // A light throttle keeps the car rolling against the drag of full lock; the speed
            // check below fails if the tyres scrub it to a halt.
            slow.controller->setDriverInput({1.0f, 0.15f, 0.0f, 0.0f});
            slip = std::max(slip, std::fabs(slow.controller->slipAngle()));
            return true;
        });
        EXPECT_LT(slip, 8.0f);
        EXPECT_GT(slow.controller->speed(), 4.0f);

        TestGround lean(car, 4);
        lean.controller->setSpeed(50.0f);
        lean.runWhile(3.0f, [&](int f) {
            lean.controller->setDriverInput({0.5f, 0.35f, 0.0f, 0.0f});
            // Only steps 101 to 149 of the 150 count, so the roll measured is that of the settled
            // turn, not the first lurch into it.
            if (f > 100) roll[car] = std::max(roll[car], std::fabs(rollDegrees(*lean.car)));
            return true;
        });
    }
    EXPECT_GT(roll[4], 3.5f) << "the SUV's lean shows";
    EXPECT_GT(roll[5], 3.5f) << "so does the pickup's";
    // Both conditions must hold: if car 2 leans 3 deg, the SUV must pass 4.5 and not merely the
    // 3.5 asked above.
    EXPECT_GT(roll[4], roll[2] * 1.5f) << "the SUV leans more than the coupe";
    EXPECT_GT(roll[5], roll[2] * 1.5f) << "the pickup leans more than the coupe";
}

// ---- reverse -------------------------------------------------------------------

TEST(VehicleFeelReverse, ReverseWaitsForTheCarToStandOnTheBrakeAndComesGently) {
    for (int car = 0; car < 6; ++car) {
        SCOPED_TRACE(CarNames[car]);
        TestGround g(car, 4);
        g.controller->setSpeed(50.0f);
        int stopped = -1, engaged = -1;
        float halfSecondLater = 0.0f;
        g.runWhile(5.0f, [&](int f) {
            g.controller->setDriverInput({0.0f, 0.0f, 1.0f, 0.0f});
            // kmh is signed and goes negative in reverse, so the size is compared. Each marker is
            // set once, at the first step that meets its condition, and later steps leave it
            // alone.
            if (stopped < 0 && std::fabs(g.kmh()) < 1.0f) stopped = f;
            if (engaged < 0 && g.controller->gear() == Gear::Reverse) engaged = f;
            // Reverse is due about 20 steps after the stop, so this reading at 25 steps falls
            // roughly 0.1 s into the backward drive.
            if (stopped >= 0 && f == stopped + 25) halfSecondLater = g.kmh();
            return true;
        });
        ASSERT_GE(engaged, 0);
        // The band admits a wait of 17 to 23 steps: 20 steps are exactly 0.4 s.
        EXPECT_NEAR((engaged - stopped) * Frame, 0.4f, 0.06f) << "standing on the brake about 0.4 s";
        EXPECT_GT(halfSecondLater, -3.0f) << "half a second after the stop it has barely begun to back";
        EXPECT_LT(g.kmh(), -15.0f) << "but it does back up";

        // From rest: once in reverse, 20 km/h backwards takes longer than first gear forwards.
        TestGround back(car, 4), ahead(car, 4);
        int backSteps = 0, aheadSteps = 0;
        // The wait for reverse is capped at 100 steps, 2 s, so a gearbox that never engages it
        // fails the test instead of hanging it.
        while (back.controller->gear() != Gear::Reverse && backSteps < 100)
            back.run(Frame, {0.0f, 0.0f, 1.0f, 0.0f}), ++backSteps;
        // The wait is dropped from the count, leaving only the time spent accelerating for the
        // comparison with first gear.
        backSteps = 0;
        while (back.kmh() > -20.0f && backSteps < 400) back.run(Frame, {0.0f, 0.0f, 1.0f, 0.0f}), ++backSteps;
        while (ahead.kmh() < 20.0f && aheadSteps < 400) ahead.run(Frame, {0.0f, 1.0f, 0.0f, 0.0f}), ++aheadSteps;
        // If first gear needs 100 steps to reach 20 km/h, reverse must need more than 115.
        EXPECT_GT(backSteps, aheadSteps * 1.15f);
        back.run(4.0f, {0.0f, 0.0f, 1.0f, 0.0f});
        EXPECT_NEAR(-back.kmh(), back.controller->settings().maxReverseKmh, 3.0f) << "and settles at its cap";
    }
}

// ---- surfaces ------------------------------------------------------------------

TEST(VehicleFeelSurface, EachSurfaceSetsTheTyresGripAndRollingDrag) {
    struct Case {
        Surface surface;
        float leastStop, mostStop;  // m from 60 km/h, brakes full on
        float leastCoastLoss;       // km/h lost coasting 3 s from 60
    };
    // surface, braking distance band from 60 km/h, least coasting loss in 3 s
    const Case cases[] = {
        {Surface::Asphalt, 11.0f, 16.0f, 1.0f},   // the reference
        {Surface::Concrete, 11.5f, 17.0f, 1.0f},  // a shade less bite
        {Surface::Kerb, 12.0f, 18.0f, 1.5f},      // painted
        {Surface::Dirt, 17.0f, 26.0f, 5.0f},      // loose
        {Surface::Grass, 20.0f, 30.0f, 7.0f},     // slides soonest, drags most
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(surfaceName(c.surface)));
        TestGround g(1, 4);
        Scene& s = *g.engine.scenes().current();
        // The car already stands on the floor when its surface changes, so it is settled again to
        // let the wheels pick up the new one.
        s.find("Floor")->getComponent<BoxCollider>()->setSurface(c.surface);
        g.settle();
        // Everything below depends on this: a wheel still reporting the old surface would make the
        // distances those of another case.
        for (const Wheel& w : g.controller->wheels()) EXPECT_EQ(w.surface(), c.surface);
        g.controller->setSpeed(60.0f);
        const glm::vec3 from = g.position();
        // The loop ends at 0.5 km/h and not at a full stop. Holding the brake at a standstill
        // selects reverse, and backing up would spoil the distance measured from the starting
        // point.
        int frames = 0;
        while (g.kmh() > 0.5f && frames < 400) g.run(Frame, {0.0f, 0.0f, 1.0f, 0.0f}), ++frames;
        // As a scale for the bands: 60 km/h is 16.7 m/s, so stopping in 14 m means an average
        // braking of about 9.9 m/s2.
        const float stop = glm::length(g.position() - from);
        EXPECT_GE(stop, c.leastStop);
        EXPECT_LE(stop, c.mostStop);

        // Neutral takes the engine out of the coast, so the loss is not engine braking. No
        // throttle is given either, since in automatic selection that would put the gearbox back
        // in drive.
        g.controller->setGear(Gear::Neutral);
        g.controller->setSpeed(60.0f);
        g.run(3.0f, {});
        EXPECT_GE(60.0f - g.kmh(), c.leastCoastLoss);
    }
}

// ---- kerbs ---------------------------------------------------------------------

TEST(VehicleFeelKerb, NoCarRollsOverSlidingSidewaysIntoAKerbBelow100) {
    for (int car = 0; car < 6; ++car) {
        for (float height : {0.2f, 0.25f}) {
            for (float kmh : {40.0f, 60.0f, 80.0f, 95.0f}) {
                SCOPED_TRACE(std::string(CarNames[car]) + ", " + std::to_string(height) + " m at " +
                             std::to_string(int(kmh)));
                TestGround g(car, 4);
                addKerb(*g.engine.scenes().current(), 4.0f, height);
                g.engine.frame(Frame);
                // The car points along z and is launched along x, so it meets the kerb broadside.
                // The body takes m/s: 40 km/h becomes 11.1.
                g.body->setVelocity({kmh / 3.6f, 0.0f, 0.0f});
                float lowest = 1.0f;
                g.runWhile(4.0f, [&](int) {
                    g.controller->setDriverInput({});
                    // The height of the up vector is 1 upright, 0 on the side and -1 on the roof.
                    // The limit of 0.3 is a tilt of about 73 deg, and keeping the lowest value
                    // catches a car that tips and falls back.
                    lowest = std::min(lowest, g.up().y);
                    return true;
                });
                EXPECT_GT(lowest, 0.3f) << "never on its side";
                // A recovery would set the car upright again, so none may have taken part in the
                // result.
                EXPECT_EQ(g.car->getComponent<CarRecovery>()->recoveries(), 0);
            }
        }
    }
}

// ---- the way back --------------------------------------------------------------

namespace {

/// A 60 m long road that ends in nothing, with a car on it.
struct Brink {
    Engine engine;
    // The scene owns the car and its components. These three are borrowed pointers, null until the
    // load in the constructor has built the scene.
    GameObject* car = nullptr;
    CarController* controller = nullptr;
    CarRecovery* recovery = nullptr;

    explicit Brink(int carIndex) {
        Log::get().setEcho(false);
        // Chosen before the scene is loaded, so the car is built with this set-up already in
        // force.
        engine.service<VehicleSettings>().selectPreset(4);
        engine.scenes().registerScene(0, [&](Scene& s) {
            GameObject& road = s.create("Road");
            // With a length of 60 centred on z = 20 the road runs from -10 to 50, and its top lies
            // at y = 0. The car starts at z = 0 with 50 m ahead of it.
            road.transform().setPosition({0.0f, -0.5f, 20.0f});
            road.addComponent<BoxCollider>().setSize({10.0f, 1.0f, 60.0f});
            car = &s.create("Car");
            car->transform().setPosition({0.0f, 0.02f, 0.0f});
            controller = &buildCar(*car, catalogue().carSettingsFor(carIndex));
            recovery = car->getComponent<CarRecovery>();
        });
        engine.scenes().loadNow(0);
        run(1.0f, {});
    }
    ~Brink() { Log::get().setEcho(true); }
    void run(float seconds, const DriverInput& in) {
        // Rounded, because the float division may land just under a whole number and truncating
        // would then lose a step. run(Frame, ...) gives exactly one step, which the recovery test
        // uses to look at the car after each.
        for (int i = 0; i < int(std::lround(seconds / Frame)); ++i) {
            controller->setDriverInput(in);
            engine.frame(Frame);
        }
    }
};

}  // namespace

TEST(VehicleFeelRecovery, ACarOffTheWorldOrOnItsRoofIsPutBackOnTheRoadFacingAlongIt) {
    for (int car = 0; car < 6; ++car) {
        SCOPED_TRACE(CarNames[car]);
        Brink b(car);
        ASSERT_NE(b.recovery, nullptr) << "every car gets the rule";
        // Off the end of the road at speed: it falls, and is put back on the road.
        float lowest = 0.0f;
        // Stops at the first recovery, or after 8 s if none comes, keeping the lowest point of the
        // fall on the way.
        for (int i = 0; i < 400 && b.recovery->recoveries() == 0; ++i) {
            b.run(Frame, {0.0f, 1.0f, 0.0f, 0.0f});
            lowest = std::min(lowest, b.car->transform().position().y);
        }
        ASSERT_EQ(b.recovery->recoveries(), 1);
        EXPECT_GT(lowest, -20.0f) << "caught soon after leaving the world";
        b.run(1.0f, {});
        const glm::vec3 at = b.car->transform().position();
        EXPECT_NEAR(at.y, 0.0f, 0.1f) << "on the road";
        EXPECT_LT(at.z, 50.0f) << "short of the brink";
        EXPECT_GT(b.car->transform().forward().z, 0.99f) << "facing along the road";
        EXPECT_GT(b.car->transform().up().y, 0.99f);
        EXPECT_LT(b.controller->speed(), 1.0f) << "at rest";

        // On its roof: 3 s later it is righted.
        b.car->transform().setPositionAndRotation({0.0f, 1.5f, 10.0f}, glm::angleAxis(3.14159f, glm::vec3(0, 0, 1)));
        // The count carries on from the fall, so 1 means nothing new has happened. Reading at 2.5
        // s and again at 3.5 s brackets the 3 s rule from both sides.
        b.run(2.5f, {});
        EXPECT_EQ(b.recovery->recoveries(), 1) << "not before 3 s";
        b.run(1.0f, {});
        EXPECT_EQ(b.recovery->recoveries(), 2);
        b.run(1.0f, {});
        EXPECT_GT(b.car->transform().up().y, 0.99f) << "righted";
    }
}

TEST(VehicleFeelRecovery, ASceneWithItsOwnRuleSwitchesItOff) {
    Brink b(2);
    // With the rule off the same drive off the brink ends below -20, a depth the test above shows
    // a car never reaches while the rule is on.
    b.recovery->setEnabled(false);
    b.run(6.0f, {0.0f, 1.0f, 0.0f, 0.0f});
    EXPECT_EQ(b.recovery->recoveries(), 0);
    EXPECT_LT(b.car->transform().position().y, -20.0f) << "left to the scene's own return";
}
