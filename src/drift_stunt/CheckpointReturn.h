// The stunt checkpoint return: the marker a return puts the car on, by the
// stunt level and the checkpoints passed, and the steps both returns share.
// Two routines use it: the button's `GamePlay2::Reagain` and the return
// volume's `PlayerStunt::BackToPso`; each holds the car its own way, and their
// tables differ only on stunt level 4 before its first checkpoint.
#pragma once

#include <cstdint>
#include <optional>

namespace blinker {

class Component;
class GamePlay2;
class PlayerStunt;

enum class ReturnBy { Button, Volume };

struct ReturnPlace {
    enum class List { Start, Return };
    List list;  ///< Start: `GamePlay2::StuntLevelsPlayersPos`; Return: `PlayerStunt::CarsPosAtCheckpoint`
    int index;
    bool operator==(const ReturnPlace&) const = default;
};

/// Nothing when the car is not moved.
std::optional<ReturnPlace> returnPlace(std::int64_t stuntLevel, std::int64_t checkpoints, ReturnBy by);

/// After the hold: the driving controls hide and the throttle goes to zero, and
/// `returner`'s own "Canvason" releases the car 1 s later.
void hideControlsForReturn(Component& returner, GamePlay2& gp);
/// Puts the selected car (and the follow camera at once) on the marker of the
/// return table for the stored stunt level; a combination outside it leaves the car.
void moveToReturnPlace(GamePlay2& gp, PlayerStunt& stunt, std::int64_t checkpoints, ReturnBy by);

}  // namespace blinker
