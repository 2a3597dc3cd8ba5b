// A stunt ramp's solid boxes follow the face it is drawn with, rolled or not, and a
// rolled ramp leaves no gap under its raised side.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/mat4x4.hpp>
#include <string>

#include "levels/LevelFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "scenes/DriftStuntContent.h"

using namespace blinker;

namespace {

struct RampRig {
    Engine engine;
    explicit RampRig(const Ramp& ramp) {
        Log::get().setEcho(false);
        engine.scenes().registerScene(0, [ramp](Scene& s) {
            GameObject& ground = s.create("Ground");
            ground.transform().setPosition({0, -0.5f, 0});
            ground.addComponent<BoxCollider>().setSize({200, 1, 200});
            buildRamp(s, s.create("Level"), ramp);
        });
        engine.scenes().loadNow(0);
        engine.frame(0.02f);
    }
    ~RampRig() { Log::get().setEcho(true); }
    PhysicsWorld& physics() { return PhysicsWorld::of(*engine.scene()); }
    GameObject* named(const std::string& name) {
        for (const auto& owned : engine.scene()->objects())
            if (owned->name() == name) return owned.get();
        return nullptr;
    }
};

}  // namespace

TEST(RampShape, TheCarDrivesOnTheFaceItSees) {
    struct Case {
        const char* intent;
        Ramp ramp;
    };
    const Case cases[] = {
        {"a jump, not rolled", {{0, 0, 0}, 30, 0, {6, 1.5f, 8}}},
        {"a flat banked slab lifted to meet the road", {{2, 1.3f, -3}, -40, -12, {12, 0.002f, 10}}},
        {"a rolled wedge sunk at its foot", {{0, -1.3f, 0}, 0, 12, {12, 2.7f, 35}}},
        {"a steep half-pipe panel", {{0, 2.0f, 0}, 90, 48, {4, 0.002f, 20}}},
    };
    for (const Case& c : cases) {
        RampRig rig(c.ramp);
        GameObject* body = rig.named("RampBody");
        ASSERT_NE(body, nullptr) << c.intent;
        const glm::mat4 drawn = body->transform().worldMatrix();
        // Points on the drawn wedge's face (the unit wedge rises from its front-bottom edge
        // to its back-top edge), away from its rims.
        for (float across : {-0.4f, -0.2f, 0.0f, 0.2f, 0.4f}) {
            for (float up : {0.05f, 0.3f, 0.6f, 0.9f}) {
                const glm::vec3 onFace = drawn * glm::vec4(across, up - 0.5f, up - 0.5f, 1.0f);
                const auto hit = rig.physics().raycast(onFace + glm::vec3(0, 10, 0), {0, -1, 0}, 30);
                ASSERT_TRUE(hit.has_value()) << c.intent;
                EXPECT_NEAR(hit->point.y, std::max(onFace.y, 0.0f), 0.01f)
                    << c.intent << " at " << across << ", " << up;
            }
        }
    }
}

TEST(RampShape, ARolledRampStandsOnASkirtReachingTheGround) {
    // Lifted 1.25 m at its raised (right, +x) edge: a ray just above the ground, from
    // beyond that edge, meets the ramp's side instead of passing under it.
    RampRig rig({{0, 0.0f, 0}, 0, 12, {12, 0.002f, 10}});
    const auto hit = rig.physics().raycast({20, 0.1f, 5}, {-1, 0, 0}, 30);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->name(), "RampSkirt");
    EXPECT_GT(hit->point.x, 5.0f);
}
