// What the game fixes per level index, beyond each level file's shape: the
// parking levels' town, notices, traffic light, zebra crossing and finish; the
// drift levels' arrow stretches, countdowns and planes; the stunt levels'
// checkpoint returns and set-up. This is the one place each of these is
// written. The judges and controllers look it up by the stored level (any
// stored value, also one no file exists for), the scene builders place the
// shared objects by it, and the level sets hold their files to it
// (docs/LEVELS.md).
#pragma once

#include <cstdint>
#include <optional>

namespace blinker {

// ---- Parking (scene 2) ------------------------------------------------------

/// A rule notice: the element of `ParkingController.RuleFollowNotification` and how long it shows.
struct RuleNotice {
    int notice;
    float seconds;
};

/// A zebra crossing's people and signal: `ZebraCrossingPeoples[standFirst..standFirst+3]`
/// (the first two stand at the kerb, the last two cross), `ZebraGO[signal]`.
struct ZebraCrossing {
    int level;
    int standFirst;
    int signal;
    float goAfter;  ///< (s) from the car entering "ZebraTrigger" to the signal's "Go"
    int walkFirst() const { return standFirst + 2; }
};

struct ParkingLevelFacts {
    static constexpr int LevelCount = 10;
    static constexpr int PedestriansPerZebra = 4;
    static constexpr int TrafficLightLevels[3] = {1, 6, 9};  ///< `TrafficRuleJudge.TrafficPos` 0, 1, 2
    static constexpr int TrafficCarLevel = 1;
    static constexpr int BoomBarrierLevel = 5;
    /// In the order of `ZebraCrossingPeoples`.
    static constexpr ZebraCrossing Zebras[2] = {{2, 0, 1, 7.0f}, {6, 4, 0, 3.0f}};

    /// 0: Track1 (levels 0-4), 1: Track2 (every later level).
    static int townOf(std::int64_t level);
    /// The car takes its start marker's scale.
    static bool scalesCar(std::int64_t level);
    /// The reverse-parking cars' bodies are solid.
    static bool reverseParkColliders(std::int64_t level);
    /// The car stops at its first touch of "FinalPoint".
    static bool frozenFinish(std::int64_t level);
    /// Shown on entering "Notification" / "NotificationSecond"; nothing on the other levels.
    static std::optional<RuleNotice> firstNotice(std::int64_t level);
    static std::optional<RuleNotice> secondNotice(std::int64_t level);
    /// Which of `TrafficLightLevels` the level is; nothing on a level without the light.
    static std::optional<int> trafficLightPlace(std::int64_t level);
    static const ZebraCrossing* zebraOf(std::int64_t level);
};

// ---- Drift (scene 3) --------------------------------------------------------

/// The stretch of `DriftJudge::Arrows` one drift level uses.
struct ArrowStretch {
    int first;
    int last;
};
/// Levels 0..9; nothing for another level.
std::optional<ArrowStretch> arrowStretch(std::int64_t driftLevel);
/// How many arrows the ten levels use together.
inline constexpr int ArrowCount = 68;

/// How the countdown warns under 11 s.
enum class CountdownWarning {
    RedAndBeep,  ///< the red background and, once a level, the beep
    Red,         ///< the red background alone
    RedUnderSix  ///< the red background under 6 s, off above 6 s
};

struct CountdownRule {
    float start;  ///< (s)
    CountdownWarning warning;
    bool refills;  ///< every checkpoint sets it back to `start`
};

/// The elements of `DriftStuntController.AirportPlanes` a level's "Plane1" and "Plane2" paths fill.
struct PlaneSlots {
    int first;
    int second;
};

struct DriftLevelFacts {
    static constexpr int LevelCount = 10;
    /// The timed levels' countdown; nothing for the others.
    static std::optional<CountdownRule> countdown(std::int64_t level);
    /// The airport levels' planes; nothing for the others.
    static std::optional<PlaneSlots> planes(std::int64_t level);
};

// ---- Stunt (scene 3) --------------------------------------------------------

enum class ReturnBy { Button, Volume };

/// Where a checkpoint return puts the car.
struct ReturnPlace {
    enum class List { Start, Return };
    List list;  ///< Start: `DriftStuntController::StuntLevelsPlayersPos`; Return: `StuntJudge::CarsPosAtCheckpoint`
    int index;
    bool operator==(const ReturnPlace&) const = default;
};

/// The marker a return puts the car on, by the stunt level and the checkpoints
/// passed; nothing when the car is not moved. The button and the return volume
/// differ only on stunt level 4 before its first checkpoint.
std::optional<ReturnPlace> returnPlace(std::int64_t stuntLevel, std::int64_t checkpoints, ReturnBy by);

/// A car weighed down for one level's jumps.
struct CarWeighting {
    int car;  ///< the element of `DriftStuntController.DriftCars`
    float mass;
    float downForce;
};

struct StuntLevelFacts {
    static constexpr int LevelCount = 10;
    /// The level under whose object `DriftStuntController.StuntHide` sits; that level switches it off.
    static constexpr int StuntHideLevel = 1;
    static std::optional<CarWeighting> carWeighting(std::int64_t level);
};

}  // namespace blinker
