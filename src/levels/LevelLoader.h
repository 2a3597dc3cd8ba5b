// Reads and checks level files. Every field is checked before anything is
// built from the file; each fault names the file, the field
// ("volumes[3].tag") and what was wanted.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "levels/LevelFile.h"

namespace blinker {

struct LevelLoad {
    std::optional<LevelFile> level;   ///< set only when the file has no fault
    std::vector<std::string> errors;  ///< "FILE: FIELD: what was wanted, got what"

    bool ok() const { return errors.empty(); }
    /// The first fault, for one-line reports (the game's error screen).
    std::string firstError() const { return errors.empty() ? std::string() : errors.front(); }
};

class LevelLoader {
public:
    /// Checks JSON text; `label` names the file in errors.
    static LevelLoad parse(std::string_view text, const std::string& label);
    static LevelLoad load(const std::filesystem::path& file);

    /// The game's own level folder: levels/ in the data folder (see DataFiles),
    /// wherever the game runs from.
    static std::filesystem::path defaultDir();
};

}  // namespace blinker
