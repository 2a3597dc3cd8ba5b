/*
 * Runs tweens in a small live scene and checks where the objects end up as game time advances.
 * Most tests build a TweenWorld, step it one frame so the scene is live, start moves or rotations
 * through Tweens, then advance the clock and compare transforms. The running() count shows whether
 * finished, replaced or orphaned tweens have been dropped. The last test uses its own scene with a
 * Watcher to pin down where in the frame the tween step falls.
 */
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>

#include <glm/gtx/vector_angle.hpp>

#include "../core/CoreTestSupport.h"

using namespace blinker;
using namespace blinker::testing;

namespace {

// The member order matters: world comes last, so the null initialisers of parent and child have
// already run before its builder can fill them. The builder captures this, so a copied or moved
// TweenWorld would still write to the old object.
struct TweenWorld {
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    World world{[this](Scene& s) {
        parent = &s.create("parent");
        parent->transform().setPosition({10, 0, 0});
        // The child keeps local position zero, which puts it at x = 10 in the world. World and
        // local targets therefore give different results.
        child = &s.create("child", parent);
    }};
    Tweens& tweens() { return Tweens::of(world.scene()); }
};

/// Angle between two orientations (degrees), whichever sign their quaternions carry.
float angleBetween(const glm::quat& a, const glm::quat& b) {
    // The dot product is the cosine of half the angle: 90 degrees apart gives 0.7071, whose acos
    // is 45, doubled to 90. Rounding can push the dot just above 1, where acos returns NaN, so it
    // is capped first.
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))));
}

/// Notes where an object stood when LateUpdate ran.
struct Watcher : Behaviour<Watcher> {
    static constexpr const char* typeName = "Watcher";
    GameObject* watched = nullptr;
    // Starts at -1, a value the watched object never has, so a LateUpdate that did not run cannot
    // pass for a position of 0.
    float seenInLateUpdate = -1;
    void LateUpdate() override { seenInLateUpdate = watched->transform().localPosition().x; }
};

}  // namespace

TEST(Tweens, EasingsStartAtZeroEndAtOneAndSineIsHalfwayAtHalfTime) {
    struct Row {
        Ease ease;
        float half;  // value at t = 0.5
    } rows[] = {
        {Ease::InOutSine, 0.5f},
        {Ease::Default, 0.75f},  // ease out: ahead of the clock
        {Ease::Linear, 0.5f},
    };
    for (const Row& row : rows) {
        EXPECT_FLOAT_EQ(easeValue(row.ease, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(easeValue(row.ease, 1.0f), 1.0f);
        EXPECT_NEAR(easeValue(row.ease, 0.5f), row.half, 1e-5);
        EXPECT_FLOAT_EQ(easeValue(row.ease, 3.0f), 1.0f) << "past the end it holds";
    }
    // Linear and InOutSine share the same start, middle and end, so only an off-centre sample
    // tells them apart.
    EXPECT_LT(easeValue(Ease::InOutSine, 0.1f), 0.1f) << "sine in-out starts slowly";
}

TEST(Tweens, MovesWorldOrLocalPositionOverItsDurationOnScaledTime) {
    struct Row {
        Space space;
        glm::vec3 target;
        glm::vec3 worldAtEnd;
    } rows[] = {
        {Space::World, {4, 2, 0}, {4, 2, 0}}, {Space::Local, {4, 2, 0}, {14, 2, 0}},  // under the parent at x = 10
    };
    for (const Row& row : rows) {
        TweenWorld w;
        w.world.frames(1);
        w.tweens().move(*w.child, row.space, row.target, 2.0f, Ease::InOutSine);
        w.world.seconds(1.0);
        // The start is given in the row's own space. Halfway is then (7, 1, 0) in the world row
        // and (2, 1, 0) in the local row.
        const glm::vec3 start = row.space == Space::World ? glm::vec3(10, 0, 0) : glm::vec3(0);
        const glm::vec3 half =
            row.space == Space::World ? w.child->transform().position() : w.child->transform().localPosition();
        EXPECT_NEAR(glm::length(half - glm::mix(start, row.target, 0.5f)), 0.0f, 1e-3) << "halfway at half time";
        w.world.seconds(1.0);
        EXPECT_NEAR(glm::length(w.child->transform().position() - row.worldAtEnd), 0.0f, 1e-4);
        EXPECT_EQ(w.tweens().running(), 0u);
    }

    TweenWorld slow;
    slow.world.frames(1);
    // One second at half scale advances the tween by 0.5 of its 1 second, so the linear move to 8
    // has reached 4.
    slow.world.engine.time().setTimeScale(0.5f);
    slow.tweens().move(*slow.child, Space::Local, {0, 0, 8}, 1.0f, Ease::Linear);
    slow.world.seconds(1.0);
    EXPECT_NEAR(slow.child->transform().localPosition().z, 4.0f, 1e-3) << "half the game time passed";
}

TEST(Tweens, RotatesTheShortWayRound) {
    TweenWorld w;
    w.world.frames(1);
    w.child->transform().setLocalEulerAngles({0, 350, 0});
    w.tweens().rotate(*w.child, Space::Local, {0, 10, 0}, 1.0f, Ease::Linear);
    w.world.seconds(0.5);
    // Through 0, not back through 180: halfway is yaw 0.
    EXPECT_LT(angleBetween(w.child->transform().localRotation(), eulerToQuat({0, 0, 0})), 0.1f);
    w.world.seconds(0.5);
    EXPECT_LT(angleBetween(w.child->transform().localRotation(), eulerToQuat({0, 10, 0})), 0.01f);

    // The camera's shot of the opening: three angles at once, exact at the end.
    w.tweens().rotate(*w.child, Space::World, {27.905f, -103.113f, 17.767f}, 0.5f, Ease::InOutSine);
    // Runs past the 0.5 second duration, so the last step overshoots the end and must still land
    // on the target.
    w.world.seconds(0.6);
    EXPECT_LT(angleBetween(w.child->transform().rotation(), eulerToQuat({27.905f, -103.113f, 17.767f})), 0.01f);
}

TEST(Tweens, ZeroSecondsJumpsAtOnceInTheCall) {
    TweenWorld w;
    w.world.frames(1);
    w.tweens().move(*w.child, Space::Local, {14.68f, 6.91f, 16.73f}, 0.0f, Ease::InOutSine);
    w.tweens().rotate(*w.child, Space::Local, {0, 90, 0}, 0.0f);
    // No frame has run since the two calls, so these values can only have been set inside the
    // calls themselves.
    EXPECT_EQ(w.child->transform().localPosition(), glm::vec3(14.68f, 6.91f, 16.73f));
    EXPECT_LT(angleBetween(w.child->transform().localRotation(), eulerToQuat({0, 90, 0})), 0.01f);
    EXPECT_EQ(w.tweens().running(), 0u);
}

TEST(Tweens, ANewTweenOfTheSamePropertyReplacesTheRunningOne) {
    TweenWorld w;
    w.world.frames(1);
    // This tween's target is local zero, where the child already stands. If it outlived the jump
    // below, it would drag the child back from (5, 5, 5). The rotation on the same object must
    // carry on, because replacement goes by property and not by object.
    w.tweens().move(*w.child, Space::Local, {0, 0, 0}, 1.0f);
    w.tweens().rotate(*w.child, Space::Local, {0, 90, 0}, 1.0f);
    w.tweens().move(*w.child, Space::Local, {5, 5, 5}, 0.0f);  // a jump while the first runs
    w.world.seconds(1.2);
    EXPECT_EQ(w.child->transform().localPosition(), glm::vec3(5, 5, 5)) << "the older tween must not pull it back";
    EXPECT_LT(angleBetween(w.child->transform().localRotation(), eulerToQuat({0, 90, 0})), 0.01f)
        << "rotation untouched";
}

TEST(Tweens, ADestroyedObjectEndsItsTweensQuietly) {
    TweenWorld w;
    w.world.frames(1);
    w.tweens().move(*w.child, Space::World, {0, 9, 0}, 1.0f);
    w.tweens().rotate(*w.parent, Space::World, {0, 45, 0}, 1.0f);
    w.world.scene().destroy(*w.parent);  // the child goes with it
    w.world.seconds(1.5);
    EXPECT_EQ(w.tweens().running(), 0u);
    EXPECT_TRUE(Log::get().take().empty()) << "nothing to report";
}

TEST(Tweens, RunAfterLateUpdate) {
    Watcher* watcher = nullptr;
    GameObject* moved = nullptr;
    World world([&](Scene& s) {
        moved = &s.create("moved");
        watcher = &s.create("w").addComponent<Watcher>();
        watcher->watched = moved;
    });
    world.frames(1);
    // The tween is short enough to finish within the single frame that follows. In that frame
    // LateUpdate must still see 0, while the position read afterwards is already 1.
    Tweens::of(world.scene()).move(*moved, Space::Local, {1, 0, 0}, 0.02f, Ease::Linear);
    world.frames(1);
    EXPECT_FLOAT_EQ(watcher->seenInLateUpdate, 0.0f) << "LateUpdate ran before this frame's tween step";
    EXPECT_FLOAT_EQ(moved->transform().localPosition().x, 1.0f);
}
