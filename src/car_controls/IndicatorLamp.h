// The indicator lamp of the chosen car: which element of a scene's lamp lists
// holds it, and the Animator parameter that makes it blink. Scene 2 keeps
// cars 4 and 5 in swapped elements.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/GameObject.h"

namespace blinker {

enum class DrivingScene { Parking, DriftStunt };
enum class Side { Left, Right };

/// The lamp element of car `car` in that scene; nothing outside 0..5.
std::optional<int> indicatorLampElement(std::int64_t car, DrivingScene scene);

/// Sets the side's blink parameter of car `car`'s lamp, found in `lamps` (the
/// scene's IndicatorLeft or IndicatorRight). A car outside 0..5 changes nothing;
/// a lamp without an Animator is a set-up fault of the scene.
void setIndicatorLamp(RefList<GameObject>& lamps, std::int64_t car, Side side, bool value, DrivingScene scene);

/// Whether that lamp blinks now (its blink parameter is set). A car outside 0..5,
/// or a lamp without an Animator, has no lamp that blinks.
bool indicatorLampBlinking(const RefList<GameObject>& lamps, std::int64_t car, Side side, DrivingScene scene);

}  // namespace blinker
