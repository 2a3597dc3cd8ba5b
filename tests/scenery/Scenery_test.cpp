/*
 * Drives small scene behaviours through an engine one frame at a time and checks the rotations,
 * texture offsets, label text and log output they leave behind. Each test describes its scene in a
 * lambda handed to Stage, which loads it during construction, so pointers captured by reference
 * are filled before the test goes on. Tests then advance time in fixed steps, which makes the
 * expected numbers a matter of counting frames.
 */
#include <gtest/gtest.h>

#include "car_controls/ThirdPersonCarTrigger.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GraphicsSettings.h"
#include "scenery/FPSCounter.h"
#include "scenery/SteadySpin.h"
#include "scenery/TextureScroll.h"

using namespace blinker;

namespace {

struct Stage {
    Engine engine;
    explicit Stage(std::function<void(Scene&)> build) {
        Log::get().setEcho(false);
        engine.scenes().registerScene(0, std::move(build));
        engine.scenes().loadNow(0);
    }
    // Adding 0.5 before the cast rounds to the nearest whole frame, as 0.02f is not exactly 0.02:
    // 1.0 s gives 50 frames and 1.02 s gives 51.
    void seconds(double s, float dt = 0.02f) {
        for (int i = 0; i < static_cast<int>(s / dt + 0.5); ++i) engine.frame(dt);
    }
};

}  // namespace

TEST(SceneryRotation, TurnsAboutItsOwnAxisAtItsSpeed) {
    // speed | axis            | after 1 s, the object's forward and up point to
    // (the turned axis itself stays put; the other two turn a quarter about it)
    struct Case {
        float speed;
        SteadySpin::Axis axis;
        glm::vec3 forward;
        glm::vec3 up;
        const char* intent;
    } cases[] = {
        {90, SteadySpin::Axis::Y, {1, 0, 0}, {0, 1, 0}, "a quarter turn a second to the right about its vertical axis"},
        {-90, SteadySpin::Axis::Y, {-1, 0, 0}, {0, 1, 0}, "a negative speed turns the other way"},
        {90, SteadySpin::Axis::X, {0, -1, 0}, {0, 0, 1}, "about X the nose goes down and the roof comes forward"},
        {90, SteadySpin::Axis::Z, {0, 0, 1}, {-1, 0, 0}, "about Z the nose stays put and the roof rolls to the left"},
        {-90, SteadySpin::Axis::Z, {0, 0, 1}, {1, 0, 0}, "and the other way about Z, to the right"},
        {90, static_cast<SteadySpin::Axis>(7), {0, 0, 1}, {0, 1, 0}, "an axis outside the enumeration turns nothing"},
    };
    for (const auto& c : cases) {
        GameObject* prop = nullptr;
        Stage stage([&](Scene& s) {
            prop = &s.create("prop");
            auto& r = prop->addComponent<SteadySpin>();
            r.speed = c.speed;
            r.axis = c.axis;
        });
        stage.engine.frame(0.02f);  // the first frame runs Start; turning begins with the first Update
        const glm::quat start = prop->transform().localRotation();
        EXPECT_NEAR(glm::length(start * glm::vec3(0, 0, 1) - glm::vec3(0, 0, 1)), 0.0f, 0.05f);
        // 50 updates of 0.02 s at 90 degrees a second make the quarter turn. The 0.06 tolerance is
        // about 3.4 degrees, while one frame turns 1.8.
        stage.seconds(1.0);
        const glm::vec3 forward = prop->transform().forward();
        EXPECT_NEAR(glm::distance(forward, c.forward), 0.0f, 0.06f) << c.intent;
        EXPECT_NEAR(glm::distance(prop->transform().up(), c.up), 0.0f, 0.06f) << c.intent;
    }
}

TEST(SceneryRotation, TurnsInLocalSpaceUnderARotatedParent) {
    GameObject* wheel = nullptr;
    Stage stage([&](Scene& s) {
        GameObject& car = s.create("car");
        car.transform().setEulerAngles({0, 90, 0});  // the car faces +X
        wheel = &s.create("wheel", &car);
        auto& r = wheel->addComponent<SteadySpin>();
        r.speed = 90;
        r.axis = SteadySpin::Axis::X;
    });
    // One frame for Start, then 50 that turn the wheel by 90 degrees.
    stage.seconds(1.02);
    // A wheel rolling about its own axle: its forward dips down, and stays in the car's heading;
    // the axle itself keeps pointing across the car, and the wheel's top rolls ahead with the car.
    EXPECT_NEAR(glm::distance(wheel->transform().forward(), glm::vec3(0, -1, 0)), 0.0f, 0.06f);
    // With the car facing +X, its right side is -Z. A turn about the world's X axis instead would
    // move the axle away from there.
    EXPECT_NEAR(glm::distance(wheel->transform().right(), glm::vec3(0, 0, -1)), 0.0f, 0.06f);
    EXPECT_NEAR(glm::distance(wheel->transform().up(), glm::vec3(1, 0, 0)), 0.0f, 0.06f);
}

TEST(SceneryTexture, ScrollsTheMainTextureAndKeepsCountingWhileHidden) {
    MeshRenderer* renderer = nullptr;
    TextureScroll* scroll = nullptr;
    Stage stage([&](Scene& s) {
        GameObject& road = s.create("road");
        renderer = &road.addComponent<MeshRenderer>();
        scroll = &road.addComponent<TextureScroll>();
    });
    // 500 frames bring the offset to -5, so each adds -0.01, the first one included.
    stage.seconds(10.0);
    EXPECT_NEAR(scroll->uvOffset.x, -5.0f, 1e-3f);
    EXPECT_NEAR(scroll->uvOffset.y, 0.0f, 1e-6f);
    EXPECT_NEAR(renderer->material().textureOffset("_MainTex").x, -5.0f, 1e-3f) << "not wrapped";

    renderer->setEnabled(false);
    // The count runs on to -6 here while the material keeps -5; the one frame after showing it
    // again writes -6.01.
    stage.seconds(2.0);
    EXPECT_NEAR(renderer->material().textureOffset("_MainTex").x, -5.0f, 1e-3f) << "a hidden renderer is left alone";
    renderer->setEnabled(true);
    stage.seconds(0.02);
    EXPECT_NEAR(renderer->material().textureOffset("_MainTex").x, -6.01f, 1e-3f) << "and catches up when shown";
}

TEST(SceneryFps, ShowsTheRealFrameRateAndPinsSixty) {
    Text* label = nullptr;
    Stage stage([&](Scene& s) {
        GameObject& hud = s.create("hud");
        label = &hud.addComponent<Text>();
        hud.addComponent<FPSCounter>().fpsText = label;
    });
    // A value other than 60, so the later check proves that the counter itself changed it.
    stage.engine.service<GraphicsSettings>().setTargetFrameRate(30);
    stage.engine.time().setTimeScale(0);
    stage.engine.frame(1.0f / 60.0f);
    EXPECT_EQ(stage.engine.service<GraphicsSettings>().targetFrameRate(), 60);
    EXPECT_EQ(label->text, "FPS: 60.0") << "real time, whatever the time scale";
    // 1 / 0.04 is 25, so the label follows the latest frame alone and is not averaged with the
    // earlier 60.
    stage.engine.frame(0.04f);
    EXPECT_EQ(label->text, "FPS: 25.0");
}

TEST(SceneryDoor, TheDoorButtonChangesNothing) {
    ThirdPersonCarTrigger* door = nullptr;
    Stage stage([&](Scene& s) { door = &s.create("door").addComponent<ThirdPersonCarTrigger>(); });
    const MethodInfo* button = door->classInfo().findMethod("CarDoorBtn");
    ASSERT_NE(button, nullptr);
    // Empties the log of anything written during setup, so the final check sees only what the
    // button call and the frames after it add.
    Log::get().take();
    button->call(*door, 0, 0);
    stage.seconds(0.1);
    EXPECT_TRUE(Log::get().take().empty());
}
