// The gearbox and the engine on their own: what the selector does with the
// pedals, when gears change, and what torque comes out.
#include <gtest/gtest.h>

#include <string>

#include "platform/vehicle/Transmission.h"
#include "platform/vehicle/VehicleEngine.h"

using namespace blinker;

TEST(VehicleGearbox, TheSelectorFollowsThePedalsOnlyWhereTheSettingsAllow) {
    struct Case {
        bool autoSelect;
        bool autoReverse;
        bool running;
        Gear start;
        bool byPedal;  // start reached by holding the brake rather than the button
        float speed;   // forward m/s
        float throttle;
        float brake;
        Gear expected;
        bool swapped;  // the brake pedal drives
    };
    // auto select, auto reverse, engine, start gear, by pedal, speed, throttle, brake -> gear, pedals swapped
    const Case cases[] = {
        {true, true, true, Gear::Drive, false, 0.0f, 0.0f, 1.0f, Gear::Reverse,
         true},                                                                        // brake at a standstill reverses
        {true, true, true, Gear::Drive, false, 5.0f, 0.0f, 1.0f, Gear::Drive, false},  // while rolling it only brakes
        {true, true, true, Gear::Drive, false, 0.0f, 1.0f, 1.0f, Gear::Drive, false},  // both pedals: no change
        {true, false, true, Gear::Drive, false, 0.0f, 0.0f, 1.0f, Gear::Drive, false},  // auto reverse off
        {true, true, false, Gear::Drive, false, 0.0f, 0.0f, 1.0f, Gear::Drive, false},  // no engine, no reverse
        {true, true, true, Gear::Reverse, true, 0.0f, 1.0f, 0.0f, Gear::Drive, false},  // throttle ends a pedal reverse
        {true, true, true, Gear::Reverse, true, -4.0f, 1.0f, 0.0f, Gear::Reverse, true},  // not while still reversing
        {false, true, true, Gear::Reverse, true, 0.0f, 1.0f, 0.0f, Gear::Drive,
         false},  // manual, but the pedal chose R
        {true, false, true, Gear::Reverse, false, 0.0f, 1.0f, 0.0f, Gear::Drive,
         false},  // auto: throttle leaves the R button
        {false, false, true, Gear::Reverse, false, 0.0f, 1.0f, 0.0f, Gear::Reverse,
         false},  // manual R: the throttle drives back
        {false, true, true, Gear::Reverse, false, 0.0f, 0.0f, 1.0f, Gear::Reverse,
         false},  // manual R, brake: stays, brake brakes
        {true, true, true, Gear::Neutral, false, 0.0f, 1.0f, 0.0f, Gear::Drive,
         false},  // auto: throttle leaves neutral
        {false, true, true, Gear::Neutral, false, 0.0f, 1.0f, 0.0f, Gear::Neutral, false},  // manual neutral stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("start " + std::to_string(int(c.start)) + ", speed " + std::to_string(c.speed) + ", throttle " +
                     std::to_string(c.throttle) + ", brake " + std::to_string(c.brake));
        Transmission box;
        if (c.byPedal) {
            for (int i = 0; i < 25; ++i) box.update({0.0f, 0.0f, 0.0f, 1.0f, true, true, true}, 0.02f);
            ASSERT_TRUE(box.pedalsSwapped());
        } else {
            box.setGear(c.start);
        }
        ASSERT_EQ(box.gear(), c.start);
        GearboxDemand d;
        d.forwardSpeed = c.speed;
        d.throttle = c.throttle;
        d.brake = c.brake;
        d.autoSelect = c.autoSelect;
        d.autoReverse = c.autoReverse;
        d.engineRunning = c.running;
        for (int i = 0; i < 25; ++i) box.update(d, 0.02f);  // half a second: past the wait for reverse
        EXPECT_EQ(box.gear(), c.expected);
        EXPECT_EQ(box.pedalsSwapped(), c.swapped);
        EXPECT_EQ(box.ratio() < 0.0f, c.expected == Gear::Reverse);
    }
}

TEST(VehicleGearbox, GearsClimbWithTheRoadSpeedComeBackDownAndNeverHunt) {
    Transmission box;
    GearboxDemand d;
    d.throttle = 1.0f;
    int highest = 1, changes = 0, last = box.gearIndex();
    // 0 to 240 km/h and back on a 0.32 m wheel, a little each step.
    for (int i = 0; i <= 3000; ++i) {
        const float kmh = i <= 1500 ? i * 0.16f : (3000 - i) * 0.16f;
        d.forwardSpeed = kmh / 3.6f;
        d.roadRpm = d.forwardSpeed / 0.32f * 60.0f / 6.2831853f;
        box.update(d, 0.02f);
        const int gear = box.gearIndex();
        if (i <= 1500)
            EXPECT_GE(gear, last) << "no change down while speeding up, at " << kmh << " km/h";
        else
            EXPECT_LE(gear, last) << "no change up while slowing, at " << kmh << " km/h";
        EXPECT_LE(std::abs(gear - last), 1);
        changes += gear != last;
        highest = std::max(highest, gear);
        last = gear;
    }
    EXPECT_EQ(highest, int(TransmissionSettings{}.gearRatios.size()));
    EXPECT_EQ(box.gearIndex(), 1);
    EXPECT_EQ(changes, 2 * (highest - 1)) << "each gear once up and once down";
}

TEST(VehicleGearbox, ALightFootChangesUpSoonerThanAHeavyOne) {
    auto upAt = [](float throttle) {
        Transmission box;
        GearboxDemand d;
        d.throttle = throttle;
        for (float rpm = 100.0f; rpm < 4000.0f; rpm += 5.0f) {
            d.roadRpm = rpm;
            box.update(d, 0.02f);
            if (box.gearIndex() > 1)
                return rpm * TransmissionSettings{}.gearRatios[0] * TransmissionSettings{}.finalDrive;
        }
        return 0.0f;
    };
    const float light = upAt(0.2f), heavy = upAt(1.0f);
    EXPECT_LT(light, heavy - 1000.0f);
    EXPECT_NEAR(heavy, TransmissionSettings{}.shiftUpRpm, 100.0f);
    EXPECT_GT(light, TransmissionSettings{}.shiftDownRpm);
}

TEST(VehicleGearbox, MatchingARoadSpeedPicksAGearBelowTheUpShift) {
    Transmission box;
    box.matchRoadRpm(1400.0f);  // about 170 km/h on a 0.32 m wheel
    const TransmissionSettings s;
    const float rpm = 1400.0f * s.gearRatios[std::size_t(box.gearIndex() - 1)] * s.finalDrive;
    EXPECT_LT(rpm, s.shiftUpRpm);
    EXPECT_GT(box.gearIndex(), 3);
    EXPECT_TRUE(box.clutchEngaged()) << "no shift pause after a jump in speed";
}

TEST(VehicleEngineParts, TorqueFollowsTheCurveTheLimiterCutsItAndAStoppedEngineGivesNone) {
    EngineSettings s;
    s.maxTorque = 400.0f;
    s.minRpm = 1000.0f;
    s.maxRpm = 6000.0f;
    s.engineBraking = 50.0f;
    s.torqueCurve = {{0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.8f}};
    VehicleEngine engine(s);
    EXPECT_EQ(engine.output(3500.0f, 1.0f).driveTorque, 0.0f) << "not started";
    engine.start();
    EXPECT_NEAR(engine.output(3500.0f, 1.0f).driveTorque, 400.0f, 1e-3f);  // the peak
    EXPECT_NEAR(engine.output(2250.0f, 1.0f).driveTorque, 300.0f, 1e-3f);  // halfway up the first segment
    EXPECT_NEAR(engine.output(3500.0f, 0.5f).driveTorque, 200.0f, 1e-3f);  // half throttle
    EXPECT_EQ(engine.output(6000.0f, 1.0f).driveTorque, 0.0f) << "the limiter";
    EXPECT_NEAR(engine.output(6000.0f, 0.0f).dragTorque, 50.0f, 1e-3f) << "engine braking at the top, throttle shut";
    EXPECT_EQ(engine.output(3500.0f, 1.0f).dragTorque, 0.0f);

    EXPECT_TRUE(engine.setTorqueLimit(1000.0f, 3.0f * s.maxTorque));
    EXPECT_NEAR(engine.output(3500.0f, 1.0f).driveTorque, 1000.0f, 1e-3f);
    EXPECT_TRUE(engine.setTorqueLimit(1e30f, 3.0f * s.maxTorque));
    EXPECT_EQ(engine.torqueLimit(), 1200.0f);
    EXPECT_FALSE(engine.setTorqueLimit(std::numeric_limits<float>::quiet_NaN(), 1200.0f));
    EXPECT_EQ(engine.torqueLimit(), 1200.0f);
}

TEST(VehicleEngineParts, TheClutchHoldsLaunchRpmAndTheRpmWindsDownWhenStopped) {
    EngineSettings s;
    s.minRpm = 900.0f;
    s.launchRpm = 3000.0f;
    VehicleEngine engine(s);
    engine.start();
    EXPECT_EQ(engine.drivetrainRpm(0.0f, 1.0f, true), 3000.0f) << "pulling away at full throttle";
    EXPECT_EQ(engine.drivetrainRpm(0.0f, 0.0f, true), 900.0f) << "idle";
    EXPECT_EQ(engine.drivetrainRpm(4500.0f, 1.0f, true), 4500.0f) << "the wheels carry it once rolling";
    for (int i = 0; i < 100; ++i) engine.update(4500.0f, 0.02f);
    EXPECT_NEAR(engine.rpm(), 4500.0f, 1.0f);
    engine.stop();
    for (int i = 0; i < 200; ++i) engine.update(4500.0f, 0.02f);
    EXPECT_EQ(engine.rpm(), 0.0f);
}
