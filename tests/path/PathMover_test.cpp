// The path mover: along its points at its speed, facing its way, only while enabled.
#include "platform/path/PathMover.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace blinker {
namespace {

TEST(PathMover, MovesAlongItsWayOnlyWhileEnabled) {
    struct Case {
        const char* intent;
        std::vector<glm::vec3> points;
        bool loop;
        float speed, seconds;
        glm::vec3 at;
        float yaw;
    };
    // Distance is speed times time. Round the corner, 2 x 3 = 6 uses up the 4 along z and leaves 2
    // along x, facing +x, which is yaw 90. The loop covers 4 x 4.5 = 18; its perimeter of 16
    // includes the closing leg from the last point to the first, so it ends 2 into the first leg.
    const Case cases[] = {
        {"half way along a leg", {{0, 0, 0}, {0, 0, 10}}, false, 2, 2.5f, {0, 0, 5}, 0},
        {"round a corner, facing the new way", {{0, 0, 0}, {0, 0, 4}, {6, 0, 4}}, false, 2, 3, {2, 0, 4}, 90},
        {"stops at the end", {{0, 0, 0}, {0, 0, 4}}, false, 2, 10, {0, 0, 4}, 0},
        {"a loop comes back round", {{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 0}}, true, 4, 4.5f, {0, 0, 2}, 0},
        {"no speed, no move", {{0, 0, 0}, {0, 0, 4}}, false, 0, 3, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intent);
        Engine engine;
        engine.scenes().registerScene(0, [&](Scene& scene) {
            PathMover& mover = scene.create("Walker").addComponent<PathMover>();
            mover.points = c.points;
            mover.loop = c.loop;
            mover.speed = c.speed;
            mover.placeAtStart();
        });
        ASSERT_TRUE(engine.scenes().loadNow(0));
        GameObject& walker = *engine.scene()->find("Walker");
        // Adding 0.5 rounds the count before the cast, so 2.5 s gives 125 frames.
        for (int i = 0; i < static_cast<int>(c.seconds * 50 + 0.5f); ++i) engine.frame(0.02f);
        EXPECT_LT(glm::distance(walker.transform().position(), c.at), 0.05f);
        // A walker without speed is not checked for a heading.
        if (c.speed > 0) {
            EXPECT_NEAR(walker.transform().eulerAngles().y, c.yaw, 0.5f);
        }
        // Disabled, it stands.
        walker.getComponent<PathMover>()->setEnabled(false);
        const glm::vec3 stood = walker.transform().position();
        // One long frame would carry a walker at speed 2 a whole unit along a leg, so a mover
        // still running there would break the exact comparison.
        engine.frame(0.5f);
        EXPECT_EQ(walker.transform().position(), stood);
    }
}

}  // namespace
}  // namespace blinker
