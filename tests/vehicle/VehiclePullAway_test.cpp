// Parking manoeuvres on the road preset: a car standing with the wheel turned
// pulls away, forwards and backwards, and a reverse on full lock keeps its drive.
#include <gtest/gtest.h>

#include <cmath>

#include "VehicleTestSupport.h"

using namespace blinker;
using namespace blinker::vehicletest;

TEST(VehiclePullAway, AStandingCarWithTheWheelTurnedPullsAwayAndReversesOnFullLock) {
    for (int car = 0; car < 6; ++car) {
        for (const Gear gear : {Gear::Drive, Gear::Reverse}) {
            for (const float steer : {0.8f, -1.0f}) {
                SCOPED_TRACE(testing::Message()
                             << "car " << car << (gear == Gear::Reverse ? " reverse" : " drive") << " steer " << steer);
                TestGround g(car, 4);
                g.controller->setGear(gear);
                float slowest = 1e9f;
                g.runWhile(5.0f, [&](int f) {
                    g.controller->setDriverInput({steer, 0.5f, 0.0f, 0.0f});
                    if (f >= 100) slowest = std::min(slowest, std::fabs(g.controller->forwardSpeed()));
                    return true;
                });
                EXPECT_GT(slowest, 2.0f) << "km/h, from 2 s on: the car must roll while the wheel is turned";
            }
        }
    }
}
