// What each mode's level files may name: the tags its judges test, and the
// marker and path names its scene looks for. A name outside these is a fault
// of the file, found when it is checked, never at play time.
#pragma once

#include <string_view>
#include <vector>

namespace blinker {

struct LevelRules {
    std::string_view mode;
    std::vector<std::string_view> tags;     ///< volume and prop tags
    std::vector<std::string_view> markers;  ///< empty: any marker name
    std::vector<std::string_view> paths;    ///< empty: any path name

    bool knowsTag(std::string_view tag) const;
    bool knowsMarker(std::string_view name) const;
    bool knowsPath(std::string_view name) const;

    /// The rules of "parking", "drift" or "stunt"; null for any other mode.
    static const LevelRules* forMode(std::string_view mode);
    static const std::vector<std::string_view>& modes();
};

}  // namespace blinker
