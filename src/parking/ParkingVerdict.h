// What a parking judge decided, told on the engine's event bus next to the log
// line that says the same ("CoinsAdds", "coins deducted", "Touch", "Fail"), so
// a listener (the autopilot's count of rules) need not read the log.
#pragma once

namespace blinker {

enum class ParkingVerdict {
    RuleKept,    ///< a traffic rule kept: coins are added ("CoinsAdds")
    RuleBroken,  ///< a traffic rule broken: coins are taken ("coins deducted")
    Touch,       ///< a barrier touch the car survives ("Touch")
    Fail,        ///< the last touch, a speed breaker taken too fast, a pedestrian hit ("Fail")
};

}  // namespace blinker
