// `blinker --autoplay`: the autopilot plays levels from the menu, headless or
// in a window, and prints one JSON line per level on standard output.
#pragma once

#include <iosfwd>
#include <string>

#include "app/Cli.h"

namespace blinker {

struct AutopilotResult;

/// One level's result as its JSON line (no newline): mode, level, outcome,
/// gameTime, coins, barrierTouches, ruleGains, ruleLosses, driftPoints, timeLeft.
std::string autoplayLine(const AutopilotResult& result);

/// Plays what options.autoplay names; 0 when every level played was won,
/// 1 when one was not (or could not start).
int runAutoplay(const CliOptions& options, std::ostream& out, std::ostream& err);

}  // namespace blinker
