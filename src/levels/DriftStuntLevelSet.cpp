/*
 * Loads the ten files of one mode and gathers everything wrong with them as text, instead of
 * stopping at the first error. Loading runs in two passes: each file is read by itself, and only
 * when all ten are good are they held against the tables of level facts. The second pass checks
 * what both modes share, then goes on to the drift or the stunt check. All of them append to the
 * same error list, and an empty list is what marks the set as usable.
 */
#include "levels/DriftStuntLevelSet.h"

#include "levels/LevelCard.h"
#include "levels/LevelFacts.h"
#include "levels/LevelLoader.h"
#include "levels/ParkingLevelSet.h"

namespace blinker {

namespace {

// Drops the padding std::to_string adds, for use in messages: 62.5 comes as "62.500000" and leaves
// as "62.5". For 100 the erasing stops at the point, so "100." loses only that and keeps its own
// zeros.
std::string number(float v) {
    std::string text = std::to_string(v);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

/// "levels 7, 8 and 9": the drift levels that have planes.
std::string airportLevels() {
    std::vector<int> levels;
    for (int i = 0; i < DriftLevelFacts::LevelCount; ++i)
        if (DriftLevelFacts::planes(i)) levels.push_back(i);
    std::string text = levels.size() == 1 ? "level " : "levels ";
    for (std::size_t k = 0; k < levels.size(); ++k) {
        if (k) text += k + 1 == levels.size() ? " and " : ", ";
        text += std::to_string(levels[k]);
    }
    return text;
}

}  // namespace

std::filesystem::path DriftStuntLevelSet::defaultDir(DriftStuntMode mode) {
    return LevelLoader::defaultDir() / modeName(mode);
}

// 0 stands for "no countdown", and checkDrift relies on that to tell timed levels from the others.
float DriftStuntLevelSet::clockOf(int level) {
    const auto countdown = DriftLevelFacts::countdown(level);
    return countdown ? countdown->start : 0.0f;
}

// Asks the return table about each checkpoint count from 0 to 5 and keeps the places that lie on
// the Return list. Two counts leading to the same marker would list it twice.
std::vector<int> DriftStuntLevelSet::returnMarkersOf(int level) {
    std::vector<int> markers;
    for (int count = 0; count <= 5; ++count)
        if (const auto place = returnPlace(level, count, ReturnBy::Volume);
            place && place->list == ReturnPlace::List::Return)
            markers.push_back(place->index);
    return markers;
}

// The counts run upward, so the last one with a return place wins: with places for 0, 1 and 3 the
// answer is 3. Levels below 4 give 0, whatever the table holds.
int DriftStuntLevelSet::stuntCheckpointsOf(int level) {
    int needed = 0;
    for (int count = 0; count <= 5; ++count)
        if (returnPlace(level, count, ReturnBy::Volume) && level >= 4) needed = count;
    return needed;
}

DriftStuntLevelSet DriftStuntLevelSet::load(const std::filesystem::path& dir, DriftStuntMode mode) {
    DriftStuntLevelSet set;
    set.mode_ = mode;
    bool allRead = true;
    for (int i = 0; i < LevelCount; ++i) {
        LevelLoad loaded = LevelLoader::load(dir / ParkingLevelSet::levelFileName(i));
        for (std::string& e : loaded.errors) set.errors_.push_back(std::move(e));
        if (loaded.level) set.levels_[i] = std::move(*loaded.level);
        allRead = loaded.ok() && allRead;
    }
    // Stops before the set's own checks, because a file that gave no level leaves a default
    // LevelFile in its slot, and that would add misleading messages about missing markers and
    // volumes.
    if (!allRead) return set;
    for (int i = 0; i < LevelCount; ++i) {
        const LevelFile& level = set.levels_[i];
        auto fault = [&](const std::string& field, const std::string& what) {
            set.errors_.push_back(level.file + ": " + field + ": " + what);
        };
        if (level.kind != LevelKind::Level) fault("kind", "wanted \"level\", got \"town\"");
        if (level.mode != modeName(mode))
            fault("mode", std::string("wanted \"") + modeName(mode) + "\", got \"" + level.mode + "\"");
        if (level.volumesTagged("FinalPoint") == 0)
            fault("volumes", "level " + std::to_string(i) + " needs a \"FinalPoint\" volume: its finish");
        // The marks are numbered from 1 and the cars from 0, so "TargetCar1" belongs to car 0; the
        // message names both.
        for (int car = 1; car <= 6; ++car)
            if (!level.marker("TargetCar" + std::to_string(car)))
                fault("markers", "needs a \"TargetCar" + std::to_string(car) + "\" marker: car " +
                                     std::to_string(car - 1) + "'s finish mark");
        checkCardTexts(level, set.errors_);
        mode == DriftStuntMode::Drift ? set.checkDrift(i) : set.checkStunt(i);
    }
    return set;
}

void DriftStuntLevelSet::checkDrift(int index) {
    const LevelFile& level = levels_[index];
    auto fault = [&](const std::string& field, const std::string& what) {
        errors_.push_back(level.file + ": " + field + ": " + what);
    };
    const ArrowStretch stretch = *arrowStretch(index);
    // Both ends of the stretch count: arrows 5 to 9 are 9 - 5 + 1 = 5 arrows.
    const std::size_t arrows = static_cast<std::size_t>(stretch.last - stretch.first + 1);
    const std::string n = std::to_string(index);
    if (level.arrows.size() != arrows)
        fault("arrows", "level " + n + " shows arrows " + std::to_string(stretch.first) + "-" +
                            std::to_string(stretch.last) + ": wanted " + std::to_string(arrows) + " arrows, got " +
                            std::to_string(level.arrows.size()));
    if (level.volumesTagged("CheckPoint") != arrows)
        fault("volumes", "level " + n + " wants one \"CheckPoint\" volume per arrow (" + std::to_string(arrows) +
                             "), got " + std::to_string(level.volumesTagged("CheckPoint")));
    if (level.volumesTagged("CarPark") == 0)
        fault("volumes", "level " + n + " needs a \"CarPark\" volume: the parking finish");
    const float clock = clockOf(index);
    // Compared exactly, without tolerance: the file has to hold the very value the countdown
    // starts from.
    if (clock > 0 && (!level.clock || *level.clock != clock))
        fault("clock", "level " + n + " is timed: wanted " + number(clock) +
                           (level.clock ? ", got " + number(*level.clock) : ", missing"));
    // A stray clock matters even without a countdown, since levelCardText shows whichever clock
    // the file has.
    if (clock == 0 && level.clock) fault("clock", "level " + n + " has no countdown: wanted no clock");
    const bool airport = DriftLevelFacts::planes(index).has_value();
    const bool hasPlanes = !level.pathsNamed("Plane1").empty() || !level.pathsNamed("Plane2").empty();
    // An airport level needs both paths and both trigger volumes; on other levels a single plane
    // path is already an error.
    if (airport) {
        for (const char* plane : {"Plane1", "Plane2"})
            if (level.pathsNamed(plane).empty())
                fault("paths", "level " + n + " needs a \"" + plane + "\" path: an airport plane's take-off");
        for (const char* tag : {"PlaneOnAir1", "PlaneOnAir2"})
            if (level.volumesTagged(tag) == 0)
                fault("volumes", "level " + n + " needs a \"" + tag + "\" volume: it starts a plane");
    } else if (hasPlanes) {
        fault("paths", "level " + n + " has planes: only " + airportLevels() + " start them");
    }
}

// Checks the return markers both ways: each one the table leads to has to exist, and each one in
// the file has to be led to.
void DriftStuntLevelSet::checkStunt(int index) {
    const LevelFile& level = levels_[index];
    auto fault = [&](const std::string& field, const std::string& what) {
        errors_.push_back(level.file + ": " + field + ": " + what);
    };
    const std::string n = std::to_string(index);
    for (int marker : returnMarkersOf(index))
        if (!level.marker("Return" + std::to_string(marker)))
            fault("markers", "level " + n + " needs a \"Return" + std::to_string(marker) +
                                 "\" marker: a checkpoint return leads there");
    for (const Marker& m : level.markers) {
        // Matches the start of the name only, so something like "ReturnX" is also looked at, and
        // reported as never used.
        if (m.name.rfind("Return", 0) != 0) continue;
        bool wanted = false;
        for (int marker : returnMarkersOf(index)) wanted = wanted || m.name == "Return" + std::to_string(marker);
        if (!wanted) fault("markers", "level " + n + " never returns to \"" + m.name + "\"");
    }
    const std::size_t needed = static_cast<std::size_t>(stuntCheckpointsOf(index));
    // A lower bound, unlike the exact checkpoint count of a drift level: extra volumes are
    // accepted, and with 0 needed this cannot fail.
    if (level.volumesTagged("CHeckpointsPass") < needed)
        fault("volumes", "level " + n + " wants at least " + std::to_string(needed) +
                             " \"CHeckpointsPass\" volumes, got " +
                             std::to_string(level.volumesTagged("CHeckpointsPass")));
}

}  // namespace blinker
