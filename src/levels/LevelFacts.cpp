/*
 * Answers what holds for a given parking, drift or stunt level from small fixed tables and a few
 * rules in code. The level comes in as a 64-bit value and is tested before it reaches an index, so
 * a stored value outside the tables gives false, null or nothing instead of a read past their end.
 * The town is the exception: every value has one. The tables do not change while the game runs, so
 * the lookups can be called in whatever order.
 */
#include "levels/LevelFacts.h"

namespace blinker {

namespace {

// Parking levels 0-9, one row each.
struct ParkingRow {
    bool scalesCar;
    bool reverseParkColliders;
    bool frozenFinish;
};
// The row's index is the level. Level 3, the fourth row, has solid reverse-parking cars and the
// frozen finish but keeps the car's own scale.
constexpr ParkingRow parkingRows[ParkingLevelFacts::LevelCount] = {
    {false, false, false}, {false, false, false}, {false, false, false}, {false, true, true}, {false, true, false},
    {true, true, false},   {true, false, false},  {true, false, false},  {true, true, true},  {true, true, true},
};
constexpr int LastTrack1Level = 4;

// The notices by stored level. Levels 11 and 12 have no file; a stored 11 or 12
// still shows its notice.
struct NoticeRow {
    std::int64_t level;
    RuleNotice notice;
};
// Searched by `level`, not indexed, so it may have gaps (3 and 10 show nothing) and run past the
// ten levels.
constexpr NoticeRow firstNotices[] = {
    {0, {1, 2.5f}}, {1, {3, 2.5f}}, {2, {4, 2.5f}}, {4, {2, 2.5f}},  {5, {1, 2.5f}},  {6, {3, 2.5f}},
    {7, {7, 2.0f}}, {8, {2, 2.0f}}, {9, {3, 2.0f}}, {11, {2, 2.0f}}, {12, {2, 2.0f}},
};
constexpr NoticeRow secondNotices[] = {
    {0, {2, 2.5f}}, {5, {1, 2.5f}}, {6, {4, 2.5f}}, {7, {1, 2.5f}}, {9, {1, 2.5f}}, {12, {2, 2.5f}},
};

// The first matching row wins, so a second row for the same level would never be found.
template <std::size_t N>
std::optional<RuleNotice> noticeOf(const NoticeRow (&rows)[N], std::int64_t level) {
    for (const NoticeRow& row : rows)
        if (row.level == level) return row.notice;
    return std::nullopt;
}

// The range is tested in 64 bits, before the value becomes an index.
const ParkingRow* parkingRow(std::int64_t level) {
    return level >= 0 && level < ParkingLevelFacts::LevelCount ? &parkingRows[level] : nullptr;
}

// Drift levels 0-9.
struct DriftRow {
    ArrowStretch arrows;
    std::optional<CountdownRule> countdown;
    std::optional<PlaneSlots> planes;
};
using W = CountdownWarning;
// The stretches include both ends and follow each other without a gap: level 3 ends at 19, level 4
// starts at 20, and 67 closes the 68 of `ArrowCount`. Lengthening one shifts every row after it.
const DriftRow driftRows[DriftLevelFacts::LevelCount] = {
    {{0, 3}, std::nullopt, std::nullopt},
    {{4, 7}, std::nullopt, std::nullopt},
    {{8, 12}, std::nullopt, std::nullopt},
    {{13, 19}, CountdownRule{90.0f, W::RedAndBeep, false}, std::nullopt},
    {{20, 26}, CountdownRule{65.0f, W::RedAndBeep, false}, std::nullopt},
    {{27, 34}, std::nullopt, std::nullopt},
    {{35, 43}, CountdownRule{16.0f, W::Red, true}, std::nullopt},
    {{44, 50}, CountdownRule{45.0f, W::RedAndBeep, false}, PlaneSlots{2, 3}},
    {{51, 58}, CountdownRule{55.0f, W::RedAndBeep, false}, PlaneSlots{0, 1}},
    {{59, 67}, CountdownRule{10.0f, W::RedUnderSix, true}, PlaneSlots{4, 5}},
};

const DriftRow* driftRow(std::int64_t level) {
    return level >= 0 && level < DriftLevelFacts::LevelCount ? &driftRows[level] : nullptr;
}

}  // namespace

// Has no bounds: 4 and every value below give 0, 5 and every value above give 1.
int ParkingLevelFacts::townOf(std::int64_t level) { return level <= LastTrack1Level ? 0 : 1; }

bool ParkingLevelFacts::scalesCar(std::int64_t level) {
    const ParkingRow* row = parkingRow(level);
    return row && row->scalesCar;
}

bool ParkingLevelFacts::reverseParkColliders(std::int64_t level) {
    const ParkingRow* row = parkingRow(level);
    return row && row->reverseParkColliders;
}

bool ParkingLevelFacts::frozenFinish(std::int64_t level) {
    const ParkingRow* row = parkingRow(level);
    return row && row->frozenFinish;
}

std::optional<RuleNotice> ParkingLevelFacts::firstNotice(std::int64_t level) { return noticeOf(firstNotices, level); }

std::optional<RuleNotice> ParkingLevelFacts::secondNotice(std::int64_t level) { return noticeOf(secondNotices, level); }

std::optional<int> ParkingLevelFacts::trafficLightPlace(std::int64_t level) {
    for (int place = 0; place < 3; ++place)
        if (TrafficLightLevels[place] == level) return place;
    return std::nullopt;
}

const ZebraCrossing* ParkingLevelFacts::zebraOf(std::int64_t level) {
    for (const ZebraCrossing& zebra : Zebras)
        if (zebra.level == level) return &zebra;
    return nullptr;
}

std::optional<ArrowStretch> arrowStretch(std::int64_t driftLevel) {
    const DriftRow* row = driftRow(driftLevel);
    return row ? std::optional(row->arrows) : std::nullopt;
}

// Nothing stands both for an untimed level and for one outside the table.
std::optional<CountdownRule> DriftLevelFacts::countdown(std::int64_t level) {
    const DriftRow* row = driftRow(level);
    return row ? row->countdown : std::nullopt;
}

std::optional<PlaneSlots> DriftLevelFacts::planes(std::int64_t level) {
    const DriftRow* row = driftRow(level);
    return row ? row->planes : std::nullopt;
}

// The return markers are shared out without overlap: 0..4 to level 4, 5..8 to level 9 and 9..12 to
// levels 5-8. Levels 0-3 ignore the checkpoint count.
std::optional<ReturnPlace> returnPlace(std::int64_t level, std::int64_t checkpoints, ReturnBy by) {
    using L = ReturnPlace::List;
    if (level >= 0 && level <= 3) return ReturnPlace{L::Start, int(level)};
    if (level == 4) {
        if (checkpoints == 0) return by == ReturnBy::Volume ? std::optional(ReturnPlace{L::Start, 4}) : std::nullopt;
        // The third checkpoint gives marker 2.
        if (checkpoints >= 1 && checkpoints <= 5) return ReturnPlace{L::Return, int(checkpoints) - 1};
        return std::nullopt;
    }
    // With no checkpoint passed the car is not moved, and the same goes for a count above 2.
    if (level >= 5 && level <= 8) {
        if (checkpoints == 1) return ReturnPlace{L::Start, int(level)};
        if (checkpoints == 2) return ReturnPlace{L::Return, int(level) + 4};  // markers 9..12
        return std::nullopt;
    }
    if (level == 9) {
        if (checkpoints == 1) return ReturnPlace{L::Start, 9};
        if (checkpoints >= 2 && checkpoints <= 5) return ReturnPlace{L::Return, int(checkpoints) + 3};  // markers 5..8
    }
    return std::nullopt;
}

std::optional<CarWeighting> StuntLevelFacts::carWeighting(std::int64_t level) {
    if (level == 4) return CarWeighting{0, 2000.0f, 100.0f};
    return std::nullopt;
}

}  // namespace blinker
