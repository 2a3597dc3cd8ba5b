// The drift or the stunt mode's ten level files as one set, and what scene 3
// needs of each beyond the file's own shape: a drift level's arrows and
// checkpoints match its stretch of the shared arrow list, its clock matches its
// countdown, the airport levels have their planes; a stunt level has the return
// markers its checkpoint counts lead to (all by the levels' facts,
// levels/LevelFacts.h); every level has a finish and the six "TargetCar" marks.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "levels/LevelFile.h"

namespace blinker {

enum class DriftStuntMode { Drift, Stunt };

class DriftStuntLevelSet {
public:
    static constexpr int LevelCount = 10;

    /// Reads `dir`/00.json … 09.json, each checked whole, then the set's own needs.
    static DriftStuntLevelSet load(const std::filesystem::path& dir, DriftStuntMode mode);
    /// The game's own: assets/levels/drift or assets/levels/stunt.
    static std::filesystem::path defaultDir(DriftStuntMode mode);
    static const char* modeName(DriftStuntMode mode) { return mode == DriftStuntMode::Drift ? "drift" : "stunt"; }

    bool ok() const { return errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }
    /// Valid only when ok().
    const LevelFile& level(int index) const { return levels_[index]; }

    /// Return markers ("ReturnK") stunt level `level` needs, by the checkpoint return table.
    static std::vector<int> returnMarkersOf(int level);
    /// Checkpoints ("CHeckpointsPass") a stunt level needs for every row of that table to be reachable.
    static int stuntCheckpointsOf(int level);
    /// The drift countdown's start time on the timed levels (DriftLevelFacts); 0 elsewhere.
    static float clockOf(int level);

private:
    void checkDrift(int index);
    void checkStunt(int index);

    DriftStuntMode mode_ = DriftStuntMode::Drift;
    std::array<LevelFile, LevelCount> levels_;
    std::vector<std::string> errors_;
};

}  // namespace blinker
