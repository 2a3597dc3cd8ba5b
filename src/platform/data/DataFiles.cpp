/*
 * Finds the data folder by testing candidates in order for a marker file. searched() builds the
 * list, root() takes the first that passes, and file() and notFoundMessage() fall back on the
 * list. No result is kept, so each call works it out afresh.
 */
#include "platform/data/DataFiles.h"

namespace blinker {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view Marker = "cars.json";

fs::path binaryFolder() {
    std::error_code ec;
    // Failure arrives in ec instead of an exception; the empty path then makes searched() leave
    // out the folders placed relative to the binary.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

bool holdsData(const fs::path& folder) {
    std::error_code ec;
    return !folder.empty() && fs::is_regular_file(folder / Marker, ec);
}

}  // namespace

std::vector<fs::path> DataFiles::searched() const {
    if (chosen_) return {*chosen_};
    std::vector<fs::path> out;
    if (const fs::path bin = binaryFolder(); !bin.empty()) {
        // For a binary at /opt/game/bin/app this is /opt/game/share/blinker.
        out.push_back((bin.parent_path() / "share" / "blinker").lexically_normal());
        out.push_back(bin / "assets");
        out.push_back((bin.parent_path() / "assets").lexically_normal());
    }
#ifdef BLINKER_SOURCE_ASSETS
    out.emplace_back(BLINKER_SOURCE_ASSETS);
#endif
#ifdef BLINKER_INSTALL_DATA
    out.emplace_back(BLINKER_INSTALL_DATA);
#endif
    return out;
}

fs::path DataFiles::root() const {
    for (const fs::path& folder : searched())
        if (holdsData(folder)) return folder;
    return {};
}

fs::path DataFiles::file(std::string_view relative) const {
    fs::path folder = root();
    if (folder.empty()) {
        const std::vector<fs::path> all = searched();
        folder = all.empty() ? fs::path("assets") : all.front();
    }
    // An absolute path passed in replaces the folder, as the path operator / does.
    return folder / fs::path(relative);
}

std::string DataFiles::notFoundMessage(std::string_view relative) const {
    std::string where;
    const std::vector<fs::path> all = searched();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i > 0) where += i + 1 == all.size() ? " or " : ", ";
        where += all[i].string();
    }
    return std::string(relative) + " was not found in " + (where.empty() ? "any data folder" : where) +
           " (--assets DIR names the folder)";
}

}  // namespace blinker
