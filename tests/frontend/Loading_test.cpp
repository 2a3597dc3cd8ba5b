// The splash's timing, the loading bar's fill and its percentage label.
#include "FrontendTestSupport.h"
#include "frontend/LoadingBarFill.h"
#include "frontend/LoadingPercentLabel.h"
#include "platform/ui/UiBuild.h"

using namespace blinker;
using namespace blinker::frontendtest;

// The constructor has already run one frame of 0.02 s, so the checks fall at 3.46 s and 3.56 s, on
// either side of 3.5 s.
TEST(Splash, TheMenuLoadsThreeAndAHalfSecondsAfterTheSplashStarts) {
    Game game(0);
    EXPECT_EQ(game.sceneNumber(), 0);
    game.advance(3.44f);
    EXPECT_EQ(game.sceneNumber(), 0);
    game.advance(0.1f);
    EXPECT_EQ(game.sceneNumber(), 1);
    EXPECT_NE(game.scene().findComponent<MenuManager>(), nullptr);
}

TEST(Loading, ThePercentageRoundsHalvesToTheEvenNeighbour) {
    struct Case {
        float value;
        const char* text;
    };
    // Eighths are exact in binary, so these are true ties: 12.5 goes down to 12 and 37.5 up to 38.
    // Values above 1 are not cut off here, so 1.5 reads 150%.
    const Case cases[] = {
        {0.0f, "0%"},    {0.125f, "12%"},  {0.375f, "38%"}, {0.5f, "50%"},  {0.625f, "62%"},
        {0.875f, "88%"}, {0.999f, "100%"}, {1.0f, "100%"},  {1.5f, "150%"},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadingPercentLabel::percentText(c.value), c.text) << c.value;
}

TEST(Loading, TheBarFillsOnceAtHalfAUnitASecondAndStops) {
    Engine engine;
    Scene& scene = *[&] {
        engine.scenes().registerScene(7, [](Scene& s) {
            GameObject& canvas = makeCanvas(s, "Canvas");
            Slider& bar = makeSlider(canvas, "Bar", UiLayout::fill(), 0.0f, 1.0f, 0.0f);
            bar.gameObject().addComponent<LoadingBarFill>();
            Text& label = makeText(canvas, "Label", UiLayout::fill(), "");
            LoadingPercentLabel& pass = label.gameObject().addComponent<LoadingPercentLabel>();
            // Passes the slider's new value on to the label, so the label changes whenever the bar
            // does.
            bar.onValueChanged.add(s, pass, "UpdateProgress", Binding::EventValue{});
        });
        engine.scenes().loadNow(7);
        return engine.scenes().current();
    }();
    LoadingBarFill& run = *scene.findComponent<LoadingBarFill>();
    Text& label = *scene.find("Label")->getComponent<Text>();
    // Each frame lasts a whole second and adds 0.5, so the full mark is reached in the second and
    // passed in the third.
    const float wanted[] = {0.5f, 1.0f, 1.0f, 1.0f};  // the third reading, 1.5, shows as full
    for (float value : wanted) {
        engine.frame(1.0f);
        EXPECT_FLOAT_EQ(run.slider->value, value);
    }
    EXPECT_FALSE(run.b);
    EXPECT_EQ(run.time, 0.0f);
    // The label reads 100% and not 150%, so it was given the value the slider holds and not the
    // running sum.
    EXPECT_EQ(label.text, "100%");
    // Shown again, it stays where it stopped.
    run.gameObject().setActive(false);
    run.gameObject().setActive(true);
    engine.frame(1.0f);
    EXPECT_FLOAT_EQ(run.slider->value, 1.0f);
}

TEST(Loading, TheMenusLoadingPanelCountsUpWhileItWaitsForTheScene) {
    Game game;
    game.menu().DriftModeLevels(0);
    GameObject& panel = *game.menu().loadingPanel;
    Text& percent = *panel.findChild("Percent")->getComponent<Text>();
    game.advance(1.0f);
    EXPECT_EQ(percent.text, "50%");
    // At 2.1 s the menu scene must still be loaded, since percent refers to a text inside it.
    game.advance(1.1f);
    EXPECT_EQ(percent.text, "100%");
}
