// Stunt ground: a box ramp and a wall. Cars must fly straight, land on their
// wheels and survive a crash without the physics blowing up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "VehicleTestSupport.h"

using namespace blinker;
using namespace blinker::vehicletest;

TEST(VehicleStunt, RampJumpsLandOnTheWheelsAndAWallStopsTheCarInOnePiece) {
    struct Case {
        float kmh;
        float lowestApex;  // m: the car really flew
    };
    // take-off speed, the least height it must reach
    const Case cases[] = {
        {60.0f, 3.0f},   // a hop
        {100.0f, 4.5f},  // a jump: the nose would drop without levelling
        {150.0f, 7.5f},  // a long flight, then straight into the wall
    };
    for (const Case& c : cases) {
        for (int car = 0; car < CarCatalogue::CarCount; ++car) {
            SCOPED_TRACE(std::to_string(int(c.kmh)) + " km/h, car " + std::to_string(car));
            RampGround ground(car);
            ground.controller->setSpeed(c.kmh);
            float apex = 0.0f, lowestUp = 1.0f;
            bool finite = true;
            for (int i = 0; i < 400; ++i) {
                ground.controller->setDriverInput({0.0f, 0.5f, 0.0f, 0.0f});
                ground.engine.frame(Frame);
                const glm::vec3 p = ground.car->transform().position();
                finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
                apex = std::max(apex, p.y);
                lowestUp = std::min(lowestUp, ground.car->transform().up().y);
            }
            EXPECT_TRUE(finite);
            EXPECT_GT(apex, c.lowestApex);
            EXPECT_GT(lowestUp, 0.9f) << "level through take-off, flight and landing";
            int down = 0;
            for (const Wheel& w : ground.controller->wheels()) down += w.grounded() ? 1 : 0;
            EXPECT_EQ(down, 4) << "back on all four wheels";
            EXPECT_LT(std::fabs(ground.car->transform().position().x), 3.0f) << "it flew straight";
            EXPECT_LT(ground.car->transform().position().z, 200.0f) << "the wall held";
        }
    }
}
