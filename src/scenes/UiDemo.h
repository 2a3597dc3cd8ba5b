// A screen with one of each UI piece, dressed as one of the game's (its title, a
// level, coins, the garage), for the showcase scene and for checking
// the look by eye. It calls these registered methods of the handler it is given
// (a missing one is a build error of the scene, as for any binding):
//   DemoClick()          the Play button was clicked
//   DemoSlider(float)    the volume slider moved to a new value
//   DemoDrag(float)      the steering area was dragged by this many reference pixels
//   DemoDragEnd(float)   the drag ended, having moved this far in all
#pragma once

#include "platform/core/GameObject.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class Scene;

/// Keeps the demo alive: counts clicks, turns the wheel with the drag and lets
/// it spring back, fills the bar from the slider.
class UiDemoDriver : public Behaviour<UiDemoDriver> {
public:
    static constexpr const char* typeName = "UiDemoDriver";

    Ref<Text> status;
    Ref<UiImage> wheel;
    Ref<UiImage> progress;
    Ref<DragArea> steering;
    int clicks = 0;

    void Clicked();
    void Volume(float value);
    void Update() override;

    static void reflect(Reflect<UiDemoDriver, ClassInfo>& r) {
        r.method("Clicked", &UiDemoDriver::Clicked).method("Volume", &UiDemoDriver::Volume);
        r.field("status", &UiDemoDriver::status).field("wheel", &UiDemoDriver::wheel);
        r.field("progress", &UiDemoDriver::progress).field("steering", &UiDemoDriver::steering);
        r.field("clicks", &UiDemoDriver::clicks);
    }
};

/// Builds the demo canvas in `scene`; returns the canvas object.
GameObject& buildUiDemo(Scene& scene, Component& handlerTarget);

}  // namespace blinker
