// The parking mode's files as one set: the two towns and the ten levels, and
// what scene 2 needs of them beyond each file's own shape, by the parking
// levels' facts (a traffic light place on each traffic-light level, the
// traffic car's path on its level, each level in its town, ...).
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "levels/LevelFacts.h"
#include "levels/LevelFile.h"

namespace blinker {

class ParkingLevelSet {
public:
    static constexpr int LevelCount = ParkingLevelFacts::LevelCount;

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
