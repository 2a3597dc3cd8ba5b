// The stunt checkpoint return: the marker a return puts the car on, by the
// stunt level and the checkpoints passed (`returnPlace`, one of the stunt
// levels' facts in levels/LevelFacts.h). Two routines use it: the button's
// `GamePlay2::Reagain` and the return volume's `PlayerStunt::BackToPso`; they
// differ only on stunt level 4 before its first checkpoint.
#pragma once

#include "levels/LevelFacts.h"
