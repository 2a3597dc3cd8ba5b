// The stunt checkpoint return: the steps both returns share. The marker a
// return puts the car on comes from the return table (`returnPlace`, one of the
// stunt levels' facts in levels/LevelFacts.h). Two routines use it: the
// button's `DriftStuntController::Reagain` and the return volume's `StuntJudge::BackToPso`;
// each holds the car its own way, and their tables differ only on stunt level 4
// before its first checkpoint.
#pragma once

#include <cstdint>

#include "levels/LevelFacts.h"

namespace blinker {

class Component;
class DriftStuntController;
class StuntJudge;

/// After the hold: the driving controls hide and the throttle goes to zero, and
/// `returner`'s own "Canvason" releases the car 1 s later.
void hideControlsForReturn(Component& returner, DriftStuntController& gp);
/// Puts the selected car (and the follow camera at once) on the marker of the
/// return table for the stored stunt level; a combination outside it leaves the car.
void moveToReturnPlace(DriftStuntController& gp, StuntJudge& stunt, std::int64_t checkpoints, ReturnBy by);

}  // namespace blinker
