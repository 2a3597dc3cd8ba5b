// The frame-rate readout in the game's scenes: hidden until a player asks for
// it with F3 or the settings' switch, then shown in every scene until asked
// again; the choice is stored.
#include "scenery/FrameRateReadout.h"

#include "../frontend/FrontendTestSupport.h"
#include "../parking/ParkingSceneSupport.h"
#include "platform/render/GraphicsSettings.h"

namespace blinker {
namespace {

using FrameRateReadoutTest = ParkingSceneTest;

TEST_F(FrameRateReadoutTest, F3ShowsTheReadoutAndF3HidesItAgain) {
    engine().service<GraphicsSettings>().setTargetFrameRate(0);  // unpaced, as the autopilot runs
    load(0);
    FrameRateReadout& readout = *engine().scene()->findComponent<FrameRateReadout>();
    GameObject& text = *readout.readout;
    frames(3);
    EXPECT_FALSE(text.activeInHierarchy()) << "off by default";
    EXPECT_EQ(engine().service<GraphicsSettings>().targetFrameRate(), 0) << "a hidden counter sets no frame rate";
    tapKey(Key::F3);
    EXPECT_TRUE(text.activeInHierarchy());
    EXPECT_EQ(store().getInt(keys::ShowFps), 1);
    frames(1);
    EXPECT_EQ(text.getComponent<Text>()->text, "FPS: 50.0");
    tapKey(Key::F3);
    EXPECT_FALSE(text.activeInHierarchy());
    EXPECT_EQ(store().getInt(keys::ShowFps), 0);
}

TEST(FrameRateSwitch, TheSettingsSwitchTurnsTheReadoutOnForEveryScene) {
    frontendtest::Game game;
    game.menu().SettingBtn();
    game.frames(1);
    GameObject* button = nullptr;  // the switch on the settings card
    for (const auto& owned : game.scene().objects())
        if (owned->name() == "FrameRate" && owned->getComponent<Button>()) button = owned.get();
    ASSERT_NE(button, nullptr);
    FrameRateReadout& readout = *game.scene().findComponent<FrameRateReadout>();
    EXPECT_EQ(readout.switchText->text, "OFF");
    button->getComponent<Button>()->onClick.invoke();
    EXPECT_EQ(readout.switchText->text, "ON");
    EXPECT_TRUE(readout.readout->activeInHierarchy());
    EXPECT_EQ(game.store().getInt(keys::ShowFps), 1);

    ASSERT_TRUE(game.engine.scenes().loadNow(ParkingSceneNumber));
    game.frames(1);
    EXPECT_TRUE(game.scene().findComponent<FrameRateReadout>()->readout->activeInHierarchy())
        << "the next scene shows it too";
}

}  // namespace
}  // namespace blinker
