// The six cars on a flat floor with real Bullet: how fast they pull, how they
// stop, slide, reverse and take the stunt boost, preset by preset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "VehicleTestSupport.h"

using namespace blinker;
using namespace blinker::vehicletest;

namespace {

constexpr float G = 9.81f;
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

std::string logged() {
    std::string all;
    for (const std::string& line : Log::get().take()) all += line + "\n";
    return all;
}

}  // namespace

// ---- pulling away and stopping -----------------------------------------------

TEST(VehicleDriving, FullThrottleForFiveSecondsReachesEachCarsBandAndTheBrakesStopIt) {
    struct Case {
        int car;
        int preset;
        float slowest;  // km/h after 5 s
        float fastest;
    };
    // car, preset, the band of speeds after 5 s of full throttle from rest
    const Case cases[] = {
        {0, 0, 66, 82},    // hatchback, balanced: a light front-driver that pulls steadily
        {1, 0, 82, 100},   // saloon, balanced: traction control tames its rear
        {2, 0, 115, 142},  // sports car, balanced: clearly the quickest
        {3, 0, 88, 110},   // muscle car, balanced: torque held back to what the rear can take
        {4, 0, 76, 93},    // SUV, balanced: heavy, but all four wheels pull
        {5, 0, 72, 88},    // pickup, balanced: heavy and short-geared
        {0, 1, 66, 82},    // hatchback, arcade
        {1, 1, 82, 100},   // saloon, arcade
        {2, 1, 115, 142},  // sports car, arcade
        {3, 1, 88, 110},   // muscle car, arcade
        {4, 1, 76, 93},    // SUV, arcade
        {5, 1, 72, 88},    // pickup, arcade
        {0, 2, 66, 84},    // hatchback, drift set-up: driven at the rear as well
        {1, 2, 82, 102},   // saloon, drift: no traction control, spins a little
        {2, 2, 118, 148},  // sports car, drift
        {3, 2, 86, 110},   // muscle car, drift: the front helps it put the torque down
        {4, 2, 76, 93},    // SUV, drift
        {5, 2, 62, 78},    // pickup, drift: its light rear spins
        {0, 3, 64, 80},    // hatchback, simulation
        {1, 3, 62, 82},    // saloon, simulation: wheelspin costs a launch without traction control
        {2, 3, 78, 100},   // sports car, simulation: the same, more so
        {3, 3, 66, 86},    // muscle car, simulation: a smoky start
        {4, 3, 76, 93},    // SUV, simulation: four-wheel drive does not need the help
        {5, 3, 72, 88},    // pickup, simulation
        {0, 4, 66, 82},    // hatchback, road set-up
        {1, 4, 82, 100},   // saloon, road
        {2, 4, 115, 142},  // sports car, road
        {3, 4, 88, 110},   // muscle car, road
        {4, 4, 76, 93},    // SUV, road
        {5, 4, 72, 88},    // pickup, road
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("car " + std::to_string(c.car) + ", preset " + std::to_string(c.preset));
        TestGround ground(c.car, c.preset);
        ground.run(5.0f, {0.0f, 1.0f, 0.0f, 0.0f});
        const float kmh = ground.kmh();
        EXPECT_GE(kmh, c.slowest);
        EXPECT_LE(kmh, c.fastest);
        EXPECT_NEAR(ground.position().x, 0.0f, 0.5f) << "a straight launch stays straight";

        const glm::vec3 from = ground.position();
        int frames = 0;
        while (ground.kmh() > 0.5f && frames < 500) {
            ground.run(Frame, {0.0f, 0.0f, 1.0f, 0.0f});
            ++frames;
        }
        const float metres = glm::length(ground.position() - from);
        const float ms = kmh / 3.6f;
        EXPECT_LT(ground.kmh(), 0.5f) << "stopped";
        EXPECT_LE(metres, ms * ms / (2.0f * 0.75f * G)) << "at least 0.75 g on average";
        EXPECT_GE(metres, ms * ms / (2.0f * 1.6f * G)) << "no more than tyres can give";
        EXPECT_NEAR(ground.position().x, 0.0f, 1.0f) << "braking hard stays in lane";
        EXPECT_GT(ground.up().y, 0.99f);
    }
}

TEST(VehicleDriving, TheSportsCarIsTheFastestAndTheSuvTheHeaviestAndHighest) {
    float quickest = 0.0f;
    int quickestCar = -1;
    for (int car = 0; car < CarCatalogue::CarCount; ++car) {
        TestGround ground(car, 4);
        ground.run(5.0f, {0.0f, 1.0f, 0.0f, 0.0f});
        if (ground.kmh() > quickest) {
            quickest = ground.kmh();
            quickestCar = car;
        }
    }
    EXPECT_EQ(quickestCar, 2);
    const auto& cars = catalogue().cars();
    ASSERT_EQ(cars.size(), 6u);
    for (int car : {0, 1, 2, 3, 5}) {
        EXPECT_GT(cars[4].settings.mass, cars[std::size_t(car)].settings.mass) << "car " << car;
        EXPECT_GT(cars[4].settings.centerOfMass.y, cars[std::size_t(car)].settings.centerOfMass.y) << "car " << car;
    }
    for (int car : {0, 1, 3, 4, 5})
        EXPECT_GT(cars[2].settings.maxSpeedKmh, cars[std::size_t(car)].settings.maxSpeedKmh) << "car " << car;
}

// ---- sliding -----------------------------------------------------------------

TEST(VehicleDriving, HandbrakeTurnDriftsOnTheLoosePresetAndAGentleCurveDoesNotOnTheRoadPreset) {
    struct Case {
        int car;
    };
    // car: each kind must slide on purpose under preset 2 and never by accident under preset 4
    const Case cases[] = {
        {0},  // hatchback: front-driven of its own
        {1},  // saloon
        {2},  // sports car: the most grip to break
        {3},  // muscle car
        {4},  // SUV: high centre of mass, all-wheel drive
        {5},  // pickup: long wheelbase
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("car " + std::to_string(c.car));
        {
            TestGround ground(c.car, 2);
            ground.controller->setSpeed(60.0f);
            bool drifted = false;
            ground.runWhile(1.5f, [&](int) {
                ground.controller->setDriverInput({-1.0f, 0.0f, 0.0f, 1.0f});
                drifted = drifted || ground.controller->drifting();
                return true;
            });
            EXPECT_TRUE(drifted) << "preset 2, handbrake turn at 60 km/h";
            EXPECT_GT(ground.up().y, 0.95f);
        }
        {
            TestGround ground(c.car, 4);
            ground.controller->setSpeed(40.0f);
            bool drifted = false;
            float most = 0.0f;
            ground.runWhile(3.0f, [&](int) {
                ground.controller->setDriverInput({0.3f, 0.3f, 0.0f, 0.0f});
                drifted = drifted || ground.controller->drifting();
                most = std::max(most, std::fabs(ground.controller->slipAngle()));
                return true;
            });
            EXPECT_FALSE(drifted) << "preset 4, gentle curve at 40 km/h; largest slip " << most << " deg";
            EXPECT_GT(ground.controller->speed(), 30.0f) << "it kept going round";
        }
    }
}

TEST(VehicleDriving, AFullKeySlalomAt130StaysComposedOnEveryPreset) {
    struct Case {
        int preset;
        float mostSlip;  // deg at the rear axle
    };
    // preset, the largest rear slip a keyboard slalom may provoke
    const Case cases[] = {
        {0, 14.0f},  // balanced: a touch of rear movement
        {1, 11.0f},  // arcade: planted
        {2, 25.0f},  // drift: the rear swings, but comes back each time
        {3, 22.0f},  // simulation: lively, still catchable
        {4, 10.0f},  // road: planted
    };
    for (const Case& c : cases) {
        for (int car = 0; car < CarCatalogue::CarCount; ++car) {
            SCOPED_TRACE("preset " + std::to_string(c.preset) + ", car " + std::to_string(car));
            TestGround ground(car, c.preset);
            ground.controller->setSpeed(130.0f);
            float most = 0.0f, lowestUp = 1.0f;
            ground.runWhile(6.0f, [&](int frame) {
                // Full left and full right for half a second each, as a key press gives.
                const float steer = (frame / 25) % 2 == 0 ? 1.0f : -1.0f;
                ground.controller->setDriverInput({steer, 0.6f, 0.0f, 0.0f});
                most = std::max(most, std::fabs(ground.controller->slipAngle()));
                lowestUp = std::min(lowestUp, ground.up().y);
                return true;
            });
            EXPECT_LT(most, c.mostSlip);
            EXPECT_GT(lowestUp, 0.99f) << "little body roll, no lifted wheels";
            EXPECT_GT(ground.controller->speed(), 100.0f) << "no spin that scrubs the speed off";
        }
    }
}

// ---- engine, gears, pedals ---------------------------------------------------

TEST(VehicleDriving, AStoppedEngineGivesNoDriveButTheBrakesStillWork) {
    TestGround ground(1, 4);
    ground.controller->stopEngine();
    ground.run(2.0f, {0.0f, 1.0f, 0.0f, 0.0f});
    EXPECT_LT(std::fabs(ground.kmh()), 0.5f);
    EXPECT_FALSE(ground.controller->engineRunning());
    EXPECT_EQ(ground.controller->engineRpm(), 0.0f) << "the sound winds down to silence";

    ground.controller->setSpeed(60.0f);
    ground.run(4.0f, {0.0f, 0.0f, 1.0f, 0.0f});
    EXPECT_LT(std::fabs(ground.kmh()), 0.5f) << "brakes stop a car whose engine is off";

    ground.controller->startEngine();
    ground.run(2.0f, {0.0f, 1.0f, 0.0f, 0.0f});
    EXPECT_GT(ground.kmh(), 20.0f) << "started again, it drives";
}

TEST(VehicleDriving, ReverseComesFromTheRButtonOrFromHoldingTheBrakeWhenAutoReverseIsOn) {
    struct Case {
        bool autoGear;
        bool autoReverse;
        Gear button;  // pressed before driving
        DriverInput pedals;
        float slowest;  // forward km/h after 3 s, negative is backwards
        float fastest;
    };
    // auto gear, auto reverse, D/R button, pedals, band of forward speed after 3 s
    const Case cases[] = {
        {false, false, Gear::Reverse, {0, 1, 0, 0}, -40, -10},   // manual R: the throttle drives backwards
        {false, false, Gear::Drive, {0, 1, 0, 0}, 20, 90},       // manual D: forwards
        {false, false, Gear::Drive, {0, 0, 1, 0}, -0.5f, 0.5f},  // manual, brake at a standstill just holds
        {true, true, Gear::Drive, {0, 0, 1, 0}, -40, -10},       // auto reverse on: holding the brake reverses
        {true, false, Gear::Drive, {0, 0, 1, 0}, -0.5f, 0.5f},   // auto reverse off: the brake only holds
        {true, true, Gear::Reverse, {0, 1, 0, 0}, 20, 90},  // auto gear: throttle at a standstill goes forwards again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("autoGear ") + (c.autoGear ? "on" : "off") + ", autoReverse " +
                     (c.autoReverse ? "on" : "off"));
        TestGround ground(1, 4, [&](VehicleSettings& s) {
            s.autoGear = c.autoGear;
            s.autoReverse = c.autoReverse;
        });
        ground.controller->setGear(c.button);
        ground.run(3.0f, c.pedals);
        EXPECT_GE(ground.kmh(), c.slowest);
        EXPECT_LE(ground.kmh(), c.fastest);
        EXPECT_GE(ground.controller->speed(), 0.0f) << "speed() is a magnitude";
        EXPECT_NEAR(ground.controller->speed(), std::fabs(ground.kmh()), 1.0f);
    }
}

TEST(VehicleDriving, ReversingOnTheBrakePedalStopsOnTheThrottleAndTheBrakeLampsShowIt) {
    TestGround ground(0, 2);
    ground.run(2.0f, {0.0f, 0.0f, 1.0f, 0.0f});
    ASSERT_EQ(ground.controller->gear(), Gear::Reverse);
    EXPECT_LT(ground.kmh(), -5.0f);
    EXPECT_FALSE(ground.controller->brakeLampsOn()) << "the brake pedal is driving, not braking";

    ground.run(0.3f, {0.0f, 1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(ground.controller->brakeLampsOn()) << "the throttle brakes a car reversing on the brake pedal";
    ground.run(3.0f, {0.0f, 1.0f, 0.0f, 0.0f});
    EXPECT_EQ(ground.controller->gear(), Gear::Drive);
    EXPECT_GT(ground.kmh(), 10.0f);
    EXPECT_FALSE(ground.controller->brakeLampsOn());
    ground.run(0.3f, {0.0f, 0.0f, 1.0f, 0.0f});
    EXPECT_TRUE(ground.controller->brakeLampsOn());
}

TEST(VehicleDriving, ThrottleAbove1IsFullThrottle) {
    TestGround full(3, 4);
    TestGround hundred(3, 4);
    for (int i = 0; i < 150; ++i) {
        full.controller->setThrottle(1.0f);
        hundred.controller->setThrottle(100.0f);
        EXPECT_EQ(hundred.controller->driverInput().throttle, 1.0f);
        full.engine.frame(Frame);
        hundred.engine.frame(Frame);
    }
    EXPECT_EQ(poseHash(*full.car, *full.body), poseHash(*hundred.car, *hundred.body));
    hundred.controller->setHandbrake(100.0f);
    EXPECT_EQ(hundred.controller->driverInput().handbrake, 1.0f);
}

TEST(VehicleDriving, SetSpeedGivesTheSpeedAtOnceAlongTheCarsNose) {
    TestGround ground(1, 4);
    ground.car->transform().setEulerAngles({0.0f, 90.0f, 0.0f});  // nose along +X
    ground.settle();
    ground.body->setVelocity({0.0f, 0.0f, 3.0f});  // drifting sideways at 3 m/s
    ground.controller->setSpeed(50.0f);
    EXPECT_NEAR(ground.controller->forwardSpeed(), 50.0f, 1e-3f);
    EXPECT_NEAR(ground.body->velocity().x * 3.6f, 50.0f, 1e-2f);
    EXPECT_NEAR(ground.body->velocity().z, 3.0f, 1e-4f) << "only the forward part is set";
    ground.run(Frame, {});
    EXPECT_NEAR(ground.controller->forwardSpeed(), 50.0f, 1.5f) << "the wheels roll with it: no lurch";
    EXPECT_GE(ground.controller->gearIndex(), 2) << "the gearbox picked a gear for the new speed";
}

TEST(VehicleDriving, TheBoostLaunchesHardButKeepsToTheCapAndToItsWheels) {
    // The stunt boost: speed and torque 1000, down force 100, full throttle, a
    // 5000 kg body, and no gravity 4 s later.
    for (int car = 0; car < CarCatalogue::CarCount; ++car) {
        SCOPED_TRACE("car " + std::to_string(car));
        TestGround ground(car, 4);
        ground.run(1.0f, {0.0f, 1.0f, 0.0f, 0.0f});
        CarController& c = *ground.controller;
        const float cap = c.settings().maxSpeedKmh;
        c.setSpeed(1000.0f);
        c.setEngineTorque(1000.0f);
        c.setDownForce(100.0f);
        c.setThrottle(100.0f);
        ground.body->setMass(5000.0f);
        EXPECT_NEAR(c.speed(), cap, 0.01f) << "a hard launch: the car's top speed at once";
        EXPECT_LE(c.engineTorque(), c.settings().boostTorqueFactor * c.settings().engine.maxTorque);
        EXPECT_GT(c.engineTorque(), c.settings().engine.maxTorque);

        float fastest = 0.0f, lowestUp = 1.0f;
        ground.runWhile(10.0f, [&](int frame) {
            if (frame == 200) ground.body->setUseGravity(false);
            const float steer = frame > 250 && frame < 350 ? 0.5f : 0.0f;
            c.setDriverInput({steer, 1.0f, 0.0f, 0.0f});
            fastest = std::max(fastest, c.speed());
            lowestUp = std::min(lowestUp, ground.up().y);
            return true;
        });
        EXPECT_LE(fastest, cap + 1.0f);
        EXPECT_GT(c.speed(), cap * 0.8f) << "and it keeps going";
        EXPECT_GT(lowestUp, 0.95f) << "on its wheels through the turn";
        int down = 0;
        for (const Wheel& w : c.wheels()) down += w.grounded() ? 1 : 0;
        EXPECT_EQ(down, 4) << "down force holds it to the road without gravity";
        EXPECT_LT(ground.position().y, 0.5f);
    }
}

TEST(VehicleDriving, AHeavierBodyKeepsItsRideHeight) {
    // The game sets masses of its own (1350, 2000, 5000 kg): springs and brakes follow.
    TestGround light(0, 4);
    TestGround heavy(0, 4);
    heavy.body->setMass(5000.0f);
    heavy.settle();
    EXPECT_NEAR(heavy.position().y, light.position().y, 0.03f);
    heavy.controller->setSpeed(60.0f);
    int frames = 0;
    while (heavy.kmh() > 0.5f && frames < 200) {
        heavy.run(Frame, {0.0f, 0.0f, 1.0f, 0.0f});
        ++frames;
    }
    EXPECT_LT(frames * Frame, 3.0f) << "the brakes stop 5000 kg too";
}

TEST(VehicleDriving, AKinematicCarIsLeftWhereTheGameHoldsIt) {
    TestGround ground(2, 4);
    ground.body->setIsKinematic(true);
    const glm::vec3 at = ground.position();
    ground.run(1.0f, {1.0f, 1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(glm::length(ground.position() - at), 0.0f, 1e-4f);
    EXPECT_FALSE(ground.controller->drifting());
    ground.body->setIsKinematic(false);
    ground.run(2.0f, {0.0f, 1.0f, 0.0f, 0.0f});
    EXPECT_GT(ground.kmh(), 20.0f) << "released, it drives on";
}

// ---- settings and bad input --------------------------------------------------

TEST(VehicleDriving, TheEngineRunsFromTheStartOnlyWhenTheSettingSaysSo) {
    struct Case {
        bool runEngineAtStart;
        bool running;
    };
    // setting, engine running once the car is enabled
    const Case cases[] = {
        {true, true},    // drift and stunt scenes: the car idles from creation
        {false, false},  // parking scene: the engine waits for its start button
    };
    for (const Case& c : cases) {
        TestGround ground(0, 4, [&](VehicleSettings& s) { s.runEngineAtStart = c.runEngineAtStart; });
        EXPECT_EQ(ground.controller->engineRunning(), c.running);
        EXPECT_EQ(ground.controller->engineRpm() > 0.0f, c.running);
    }
}

TEST(VehicleDriving, APresetOutsideTheListIsLoggedOnceAndTheCurrentOneStays) {
    TestGround ground(0, 2);
    VehicleSettings& shared = ground.engine.service<VehicleSettings>();
    logged();
    const ExpectSetupFaults outsideTheList;
    shared.selectPreset(5);
    shared.selectPreset(5);
    shared.selectPreset(-1);
    EXPECT_EQ(shared.presetIndex(), 2);
    const std::string log = logged();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    EXPECT_NE(log.find("vehicle preset 5"), std::string::npos) << log;
    shared.selectPreset(4);
    EXPECT_EQ(shared.presetIndex(), 4);
    EXPECT_EQ(shared.preset().name, "Road");
}

TEST(VehicleDriving, NonsenseInputsNeverBreakTheCar) {
    TestGround ground(3, 2);
    CarController& c = *ground.controller;
    c.setDriverInput({NaN, NaN, NaN, NaN});
    EXPECT_EQ(c.driverInput().throttle, 0.0f);
    c.setDriverInput({-7.0f, 1e30f, -3.0f, std::numeric_limits<float>::infinity()});
    EXPECT_EQ(c.driverInput().steer, -1.0f);
    EXPECT_EQ(c.driverInput().throttle, 1.0f);
    EXPECT_EQ(c.driverInput().brake, 0.0f);
    EXPECT_EQ(c.driverInput().handbrake, 1.0f);

    c.setEngineTorque(1e30f);
    EXPECT_EQ(c.engineTorque(), c.settings().boostTorqueFactor * c.settings().engine.maxTorque);
    c.setEngineTorque(-50.0f);
    EXPECT_EQ(c.engineTorque(), 0.0f);
    c.setEngineTorque(NaN);
    EXPECT_EQ(c.engineTorque(), 0.0f) << "NaN is refused";
    c.setEngineTorque(1000.0f);
    c.setSpeed(NaN);
    c.setSpeed(-std::numeric_limits<float>::infinity());
    EXPECT_NEAR(c.forwardSpeed(), -c.settings().maxSpeedKmh, 0.01f);
    c.setDownForce(-1.0f);
    c.setDownForce(std::numeric_limits<float>::infinity());
    EXPECT_EQ(c.downForce(), c.settings().downForce);
    const std::string log = logged();
    EXPECT_NE(log.find("setSpeed"), std::string::npos) << log;
    EXPECT_NE(log.find("down force"), std::string::npos) << log;

    ground.run(3.0f, {1.0f, 1.0f, 0.0f, 0.0f});
    const glm::vec3 p = ground.position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_TRUE(std::isfinite(c.speed()));
    EXPECT_TRUE(std::isfinite(c.engineRpm()));
}

TEST(VehicleDriving, ACarWithoutABodyOrWheelsIsHarmless) {
    Engine engine;
    Log::get().setEcho(false);
    CarController* bare = nullptr;
    CarController* wheelless = nullptr;
    engine.scenes().registerScene(0, [&](Scene& s) {
        addFloor(s);
        bare = &s.create("No body").addComponent<CarController>();
        CarSettings none;
        none.wheels.clear();
        GameObject& box = s.create("No wheels");
        box.transform().setPosition({10.0f, 2.0f, 0.0f});
        wheelless = &buildCar(box, none);
    });
    engine.scenes().loadNow(0);
    bare->setDriverInput({1.0f, 1.0f, 0.0f, 0.0f});
    wheelless->setDriverInput({1.0f, 1.0f, 0.0f, 0.0f});
    for (int i = 0; i < 100; ++i) engine.frame(Frame);
    EXPECT_EQ(bare->speed(), 0.0f);
    bare->setSpeed(50.0f);
    EXPECT_FALSE(bare->saveState().hasBody);
    EXPECT_LT(wheelless->speed(), 1.0f) << "it fell on its belly and stays there";
    Log::get().take();
    Log::get().setEcho(true);
}
