/*
 * Loads the parking mode's towns and levels from one folder and checks that together they hold
 * what the mode needs. load reads every file first and gathers the faults of all of them; the
 * checks across files follow in checkNeeds if no file had a fault. Both stages add to one error
 * list, and the set may be used when that list is empty.
 */
#include "levels/ParkingLevelSet.h"

#include <cstdio>

#include "levels/LevelCard.h"
#include "levels/LevelLoader.h"

namespace blinker {

namespace {

// The index ties these two arrays and towns_ together: town 0 is read from town1.json and must
// name itself Track1.
const char* const TownNames[2] = {"Track1", "Track2"};
const char* const TownFiles[2] = {"town1.json", "town2.json"};

}  // namespace

std::string ParkingLevelSet::levelFileName(int level) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d.json", level);
    return name;
}

std::filesystem::path ParkingLevelSet::defaultDir() { return LevelLoader::defaultDir() / "parking"; }

ParkingLevelSet ParkingLevelSet::load(const std::filesystem::path& dir) {
    ParkingLevelSet set;
    // Moves the file's faults into the set and fills the slot if a level came back; otherwise the
    // slot keeps its default LevelFile. The result is true when the file had no fault.
    auto take = [&set](const std::filesystem::path& file, LevelFile& into) {
        LevelLoad loaded = LevelLoader::load(file);
        for (std::string& e : loaded.errors) set.errors_.push_back(std::move(e));
        if (loaded.level) into = std::move(*loaded.level);
        return loaded.ok();
    };
    bool allRead = true;
    // take stands left of && so that it runs for each file even after a fault. With allRead first,
    // a fault in town1.json would skip all later files and hide their faults.
    for (int t = 0; t < 2; ++t) allRead = take(dir / TownFiles[t], set.towns_[t]) && allRead;
    for (int i = 0; i < LevelCount; ++i) allRead = take(dir / levelFileName(i), set.levels_[i]) && allRead;
    // Slots of files that failed hold default values, which checkNeeds would report as further
    // faults with no cause of their own.
    if (allRead) set.checkNeeds();
    return set;
}

void ParkingLevelSet::checkNeeds() {
    auto fault = [this](const LevelFile& file, const std::string& field, const std::string& what) {
        errors_.push_back(file.file + ": " + field + ": " + what);
    };
    for (int t = 0; t < 2; ++t) {
        const LevelFile& town = towns_[t];
        if (town.kind != LevelKind::Town) fault(town, "kind", "wanted \"town\", got \"level\"");
        if (town.mode != "parking") fault(town, "mode", "wanted \"parking\", got \"" + town.mode + "\"");
        if (town.town != TownNames[t])
            fault(town, "town", std::string("wanted \"") + TownNames[t] + "\", got \"" + town.town + "\"");
    }
    for (int i = 0; i < LevelCount; ++i) {
        const LevelFile& level = levels_[i];
        const std::string n = std::to_string(i);
        if (level.kind != LevelKind::Level) fault(level, "kind", "wanted \"level\", got \"town\"");
        if (level.mode != "parking") fault(level, "mode", "wanted \"parking\", got \"" + level.mode + "\"");
        const char* town = TownNames[ParkingLevelFacts::townOf(i)];
        if (level.town != town)
            fault(level, "town", "level " + n + " is in \"" + town + "\", got \"" + level.town + "\"");
        if (level.volumesTagged("FinalPoint") == 0)
            fault(level, "volumes", "level " + n + " needs a \"FinalPoint\" volume: the parking spot that wins it");
        checkCardTexts(level, errors_);
    }
    using Facts = ParkingLevelFacts;
    // k is both the index in TrafficLightLevels and the place number in the message, so the order
    // of that list matters.
    for (int k = 0; k < 3; ++k) {
        const LevelFile& level = levels_[Facts::TrafficLightLevels[k]];
        if (!level.marker("TrafficPos"))
            fault(level, "markers",
                  "level " + std::to_string(Facts::TrafficLightLevels[k]) + " needs a \"TrafficPos\" marker: place " +
                      std::to_string(k) + " of the traffic light");
    }
    if (levels_[Facts::TrafficCarLevel].pathsNamed("TrafficCar").empty())
        fault(
            levels_[Facts::TrafficCarLevel], "paths",
            "level " + std::to_string(Facts::TrafficCarLevel) + " needs a \"TrafficCar\" path: the traffic car's way");
    for (const ZebraCrossing& zebra : Facts::Zebras) {
        const LevelFile& level = levels_[zebra.level];
        const std::size_t got = level.pathsNamed("Pedestrian").size();
        const std::string n = std::to_string(zebra.level);
        // More paths than needed are accepted. The stands in the message are an inclusive range: a
        // first stand of 4 with 2 pedestrians would read 4-5.
        if (got < static_cast<std::size_t>(Facts::PedestriansPerZebra))
            fault(level, "paths",
                  "level " + n + " needs " + std::to_string(Facts::PedestriansPerZebra) +
                      " \"Pedestrian\" paths (ZebraCrossingPeoples " + std::to_string(zebra.standFirst) + "-" +
                      std::to_string(zebra.standFirst + Facts::PedestriansPerZebra - 1) + "), got " +
                      std::to_string(got));
        if (!level.marker("ZebraSignal"))
            fault(level, "markers", "level " + n + " needs a \"ZebraSignal\" marker: its crossing's signal");
    }
    if (!levels_[Facts::BoomBarrierLevel].marker("BoomBarrier"))
        fault(levels_[Facts::BoomBarrierLevel], "markers",
              "level " + std::to_string(Facts::BoomBarrierLevel) +
                  " needs a \"BoomBarrier\" marker: the barrier that opens");
}

}  // namespace blinker
