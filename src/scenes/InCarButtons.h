// In-car buttons both driving scenes lay over their driving controls in the
// same look: the indicator pair (a dashboard lamp, not a steering arrow), the
// camera view button, and the key hint of a mode's first drive. The scenes bind
// the handlers; these only build.
#pragma once

#include "platform/ui/UiBuild.h"

namespace blinker {

class Scene;

/// An indicator button: a dark lamp housing with the green turn-signal lamp,
/// pointing left or right, and its key cap. The on-button (shown while the
/// side is off) has a dim lamp; the off-button (shown while it is on) has the
/// lamp lit and blinking, as the lamp on the car does.
Button& makeIndicatorButton(GameObject& parent, std::string name, const UiLayout& layout, bool left, bool lit,
                            const char* key);

/// The mark over the road while a side blinks: the same turn-signal lamp.
UiImage& makeIndicatorMark(GameObject& parent, std::string name, const UiLayout& layout, bool left);

/// "VIEW": cycles the follow camera on `cameraRig` (its "CycleView"); key C, pad Y.
Button& makeCameraViewButton(Scene& scene, GameObject& parent, const UiLayout& layout, GameObject& cameraRig);

/// The key hint of the first drive in `mode` (0 parking, 1 drift, 2 stunt), under
/// `drvCanvas` so it comes with the driving controls; `moreKeys` is its second line.
GameObject& makeFirstDriveHint(GameObject& drvCanvas, int mode, const char* moreKeys);

}  // namespace blinker
