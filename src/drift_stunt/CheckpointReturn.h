// The stunt checkpoint return: the marker a return puts the car on, by the
// stunt level and the checkpoints passed. Two routines use it: the button's
// `GamePlay2::Reagain` and the return volume's `PlayerStunt::BackToPso`; they
// differ only on stunt level 4 before its first checkpoint.
#pragma once

#include <cstdint>
#include <optional>

namespace blinker {

enum class ReturnBy { Button, Volume };

struct ReturnPlace {
    enum class List { Start, Return };
    List list;  ///< Start: `GamePlay2::StuntLevelsPlayersPos`; Return: `PlayerStunt::CarsPosAtCheckpoint`
    int index;
    bool operator==(const ReturnPlace&) const = default;
};

/// Nothing when the car is not moved.
std::optional<ReturnPlace> returnPlace(std::int64_t stuntLevel, std::int64_t checkpoints, ReturnBy by);

}  // namespace blinker
