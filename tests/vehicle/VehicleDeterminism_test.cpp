// Same inputs, same car, bit for bit: two runs side by side, and a replay from
// a saved state.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "VehicleTestSupport.h"

using namespace blinker;
using namespace blinker::vehicletest;

namespace {

/// A lap's worth of everything: launch, a handbrake flick, throttle on the
/// slide, braking into reverse and back.
DriverInput script(int frame) {
    // The order is steer, throttle, brake, handbrake. The input depends on the frame number alone,
    // so a replay that starts at frame 200 gets exactly what the first run got there.
    if (frame < 150) return {0.0f, 1.0f, 0.0f, 0.0f};
    if (frame < 180) return {-1.0f, 0.2f, 0.0f, 1.0f};
    if (frame < 300) return {0.4f, 0.8f, 0.0f, 0.0f};
    if (frame < 420) return {0.0f, 0.0f, 1.0f, 0.0f};
    if (frame < 500) return {0.6f, 0.0f, 1.0f, 0.0f};
    return {-0.3f, 0.7f, 0.0f, 0.0f};
}

constexpr int Frames = 600;

// Drives frames from up to but not including to, setting the input before each step and hashing
// the pose after it. Comparing whole lists therefore catches a difference in any frame, even if
// the runs meet again later.
std::vector<std::uint64_t> drive(TestGround& ground, int from, int to) {
    std::vector<std::uint64_t> hashes;
    for (int f = from; f < to; ++f) {
        ground.controller->setDriverInput(script(f));
        ground.engine.frame(Frame);
        hashes.push_back(poseHash(*ground.car, *ground.body));
    }
    return hashes;
}

}  // namespace

TEST(VehicleDeterminism, TheSameScriptTwiceGivesBitEqualRuns) {
    for (int preset : {2, 4}) {
        SCOPED_TRACE("preset " + std::to_string(preset));
        TestGround first(3, preset);
        TestGround second(3, preset);
        const std::vector<std::uint64_t> a = drive(first, 0, Frames);
        const std::vector<std::uint64_t> b = drive(second, 0, Frames);
        EXPECT_EQ(a, b);
        // Two cars that never moved would match as well, so the run must end over 50 m from the
        // origin.
        EXPECT_GT(glm::length(first.position()), 50.0f) << "the script really drove somewhere";
    }
}

TEST(VehicleDeterminism, RestoringASavedStateReplaysTheRestBitForBit) {
    // Saved mid-slide, where wheel spin, gear and pedal ramps all matter.
    TestGround ground(2, 2);
    // Stops after frame 199, 20 frames past the end of the handbrake phase (150 to 179). The
    // hashes are not needed here.
    drive(ground, 0, 200);
    const CarState saved = ground.controller->saveState();
    ASSERT_TRUE(saved.hasBody);
    const std::vector<std::uint64_t> original = drive(ground, 200, Frames);

    ground.controller->restoreState(saved);
    EXPECT_EQ(drive(ground, 200, Frames), original);
    // A second replay from the same saved state shows that neither restoring nor driving on used
    // it up.
    ground.controller->restoreState(saved);
    EXPECT_EQ(drive(ground, 200, Frames), original) << "and again";
}

TEST(VehicleDeterminism, ASavedStateCarriesTheCarsOwnState) {
    TestGround ground(1, 4);
    ground.run(3.0f, {0.0f, 1.0f, 0.0f, 0.0f});
    const CarState moving = ground.controller->saveState();
    // From here on everything saved is changed on purpose: engine off, other down force, three
    // seconds of braking. Only a real restore can bring the old values back.
    ground.controller->stopEngine();
    ground.controller->setDownForce(100.0f);
    ground.run(3.0f, {0.0f, 0.0f, 1.0f, 0.0f});

    ground.controller->restoreState(moving);
    EXPECT_TRUE(ground.controller->engineRunning());
    EXPECT_EQ(ground.controller->downForce(), moving.downForce);
    // gearIndex() is one above the stored forward value: 0 stored reads as gear 1.
    EXPECT_EQ(ground.controller->gearIndex(), moving.transmission.forward + 1);
    EXPECT_EQ(ground.controller->driverInput().throttle, 1.0f);
    EXPECT_EQ(ground.body->velocity(), moving.velocity);
    // A single frame is far too short to reach 50 km/h from rest, so the speed must come from the
    // restored state.
    ground.run(Frame, {0.0f, 1.0f, 0.0f, 0.0f});
    EXPECT_GT(ground.kmh(), 50.0f) << "back at speed, not standing where the brakes left it";
}
