// `blinker --check-levels [DIR]`: checks every level file under DIR the way
// the game would read it, so level makers find their faults before playing.
#pragma once

#include <filesystem>
#include <iosfwd>

namespace blinker {

class LevelChecker {
public:
    struct Result {
        int files = 0;
        int faults = 0;
    };

    /// Checks DIR and its mode folders: a folder holding town1.json is a parking
    /// set (checked as the scene reads it); any other .json file is checked on
    /// its own. Prints each fault and a summary line to `out`.
    static Result check(const std::filesystem::path& dir, std::ostream& out);
};

}  // namespace blinker
