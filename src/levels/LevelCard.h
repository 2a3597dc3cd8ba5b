// The card a level shows at its start: its mode, number and name over its goal,
// e.g. "Drift 5 · Tight clock" over "Reach the finish before the clock runs out
// — 1:05 on the clock". The name and goal come from the level file; a timed
// drift level's clock is added from its `clock`.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "levels/LevelFile.h"

namespace blinker {

/// The most characters a goal may have: the card shows it in one line.
inline constexpr std::size_t GoalLength = 60;

struct LevelCardText {
    std::string title;  ///< "Drift 5 · Tight clock"
    std::string goal;   ///< the file's goal, and the clock on a timed level
};

/// The card of level `index` (0 based; shown from 1) of its file's mode.
LevelCardText levelCardText(const LevelFile& level, int index);

/// "1:05" for 65 s.
std::string clockText(float seconds);

/// What is wrong with a goal as a card line ("" when nothing): one line, not empty, at most GoalLength characters.
std::string goalFault(std::string_view goal);

/// A level of a set needs a name and a goal for its card; each missing one is
/// added to `errors` as "file: field: what".
void checkCardTexts(const LevelFile& level, std::vector<std::string>& errors);

}  // namespace blinker
