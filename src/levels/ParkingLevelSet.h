// The parking mode's files as one set: the two towns and the ten levels, and
// what scene 2 needs of them beyond each file's own shape (a traffic light
// place on levels 1, 6 and 9, the traffic car's path on level 1, ...).
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "levels/LevelFile.h"

namespace blinker {

class ParkingLevelSet {
public:
    static constexpr int LevelCount = 10;
    static constexpr int LastTrack1Level = 4;  ///< levels 0-4 are in Track1, 5-9 in Track2
    static constexpr int TrafficLightLevels[3] = {1, 6, 9};
    static constexpr int ZebraLevels[2] = {2, 6};
    static constexpr int PedestriansPerZebra = 4;
    static constexpr int BoomBarrierLevel = 5;
    static constexpr int TrafficCarLevel = 1;

    /// Reads `dir`/town1.json, town2.json and 00.json … 09.json, each checked
    /// whole, then the set's own needs.
    static ParkingLevelSet load(const std::filesystem::path& dir);
    /// The game's own: assets/levels/parking.
    static std::filesystem::path defaultDir();
    static std::string levelFileName(int level);  ///< "03.json"

    bool ok() const { return errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }

    /// Town 0 is Track1, town 1 Track2. Valid only when ok().
    const LevelFile& town(int index) const { return towns_[index]; }
    const LevelFile& level(int index) const { return levels_[index]; }

private:
    void checkNeeds();

    std::array<LevelFile, 2> towns_;
    std::array<LevelFile, LevelCount> levels_;
    std::vector<std::string> errors_;
};

}  // namespace blinker
