// A scenario that moves a real slider: its value-change event fires as a drag's would.
#include <gtest/gtest.h>

#include <sstream>

#include "app/ScenarioRunner.h"
#include "app/UiNames.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiWidgets.h"

using namespace blinker;

namespace {

// A listener that records what the slider's event delivers: the last value and the number of
// calls, so a repeated event shows up even when the value is the same.
class VolumeMenu : public Behaviour<VolumeMenu> {
public:
    static constexpr const char* typeName = "VolumeMenu";
    Ref<Slider> SoundSlider;
    // Starts outside the slider's 0 to 1 range, so a handler that never ran cannot pass for one
    // that heard a real value.
    float heard = -1;
    int changes = 0;
    void SoundChanged(float v) {
        heard = v;
        ++changes;
    }
    static void reflect(Reflect<VolumeMenu, ClassInfo>& r) {
        // The event binding and the script's paths find these members by the strings given here,
        // so a rename must be made in all three places.
        r.method("SoundChanged", &VolumeMenu::SoundChanged);
        r.field("SoundSlider", &VolumeMenu::SoundSlider)
            .field("heard", &VolumeMenu::heard)
            .field("changes", &VolumeMenu::changes);
    }
};

}  // namespace

TEST(ScenarioUiNames, WritingASliderValueFiresItsChangeEventOnlyOnChange) {
    Log::get().setEcho(false);
    std::ostringstream out, err;
    ScenarioRunner runner(
        [](Engine& engine, ScenarioNames& names) {
            registerUiNames(engine, names);
            engine.scenes().registerScene(1, [](Scene& scene) {
                GameObject& canvas = makeCanvas(scene, "Canvas");
                auto& menu = canvas.addComponent<VolumeMenu>();
                Slider& slider = makeSlider(canvas, "Sound", UiLayout{}, 0, 1, 1);
                slider.onValueChanged.add(scene, menu, "SoundChanged", Binding::EventValue{});
                menu.SoundSlider = &slider;
            });
        },
        out, err);
    // The slider starts at 1. Writing 0.25 fires once, writing 0.25 again leaves the count at 1,
    // and 7 is clamped to the maximum, so the handler hears 1 and the count becomes 2.
    const ScenarioReport report = runner.runText("slider.json", R"({"steps": [
        {"load": 1},
        {"set": "VolumeMenu.SoundSlider.value", "value": 0.25},
        {"expect": {"VolumeMenu.heard": 0.25, "VolumeMenu.changes": 1, "VolumeMenu.SoundSlider.value": 0.25}},
        {"set": "VolumeMenu.SoundSlider.value", "value": 0.25},
        {"expect": {"VolumeMenu.changes": 1}},
        {"set": "VolumeMenu.SoundSlider.value", "value": 7},
        {"expect": {"VolumeMenu.heard": 1, "VolumeMenu.changes": 2}}
    ]})");
    EXPECT_EQ(report.exitCode(), 0) << err.str();
}
