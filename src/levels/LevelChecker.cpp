/*
 * Checks a folder of level files and its direct subfolders, printing each error and a closing
 * total. In each folder it first looks for a complete set, parking or drift and stunt, and loads
 * it as a whole so that the set's own rules apply. The JSON files left over are then loaded one by
 * one. The paths gathered in `inSet` keep a file from being checked and counted twice.
 */
#include "levels/LevelChecker.h"

#include <algorithm>
#include <ostream>
#include <set>
#include <vector>

#include "levels/DriftStuntLevelSet.h"
#include "levels/LevelLoader.h"
#include "levels/ParkingLevelSet.h"

namespace blinker {

namespace {

namespace fs = std::filesystem;

// Sorted because directory iteration has no fixed order, and the report should read the same on
// every run. A folder that cannot be opened gives an empty list.
std::vector<fs::path> jsonFiles(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

LevelChecker::Result LevelChecker::check(const fs::path& dir, std::ostream& out) {
    Result result;
    std::error_code ec;
    // A missing folder counts as a fault itself, so a mistyped path does not look like an empty
    // folder without errors.
    if (!fs::is_directory(dir, ec)) {
        out << dir.string() << ": missing folder: wanted a folder of level files\n";
        result.faults = 1;
        out << "0 files checked, 1 fault\n";
        return result;
    }
    std::vector<fs::path> folders = {dir};
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_directory(ec)) folders.push_back(entry.path());
    // Sorting starts after the first entry, which keeps `dir` itself at the front.
    std::sort(folders.begin() + 1, folders.end());

    auto report = [&](const std::vector<std::string>& errors) {
        for (const std::string& e : errors) out << e << "\n";
        result.faults += static_cast<int>(errors.size());
    };
    for (const fs::path& folder : folders) {
        std::set<fs::path> inSet;
        // The presence of town1.json marks a parking set. From then on all its files are counted,
        // even absent ones.
        if (fs::exists(folder / "town1.json", ec)) {
            const ParkingLevelSet set = ParkingLevelSet::load(folder);
            report(set.errors());
            inSet.insert(folder / "town1.json");
            inSet.insert(folder / "town2.json");
            for (int i = 0; i < ParkingLevelSet::LevelCount; ++i)
                inSet.insert(folder / ParkingLevelSet::levelFileName(i));
            result.files += static_cast<int>(inSet.size());
        }
        const std::string name = folder.filename().string();
        // Needs both the folder's name and 00.json; without that file, whatever lies in the folder
        // is checked singly below.
        if ((name == "drift" || name == "stunt") && fs::exists(folder / "00.json", ec)) {
            const DriftStuntLevelSet set =
                DriftStuntLevelSet::load(folder, name == "drift" ? DriftStuntMode::Drift : DriftStuntMode::Stunt);
            report(set.errors());
            for (int i = 0; i < DriftStuntLevelSet::LevelCount; ++i)
                inSet.insert(folder / ParkingLevelSet::levelFileName(i));
            result.files += DriftStuntLevelSet::LevelCount;
        }
        for (const fs::path& file : jsonFiles(folder)) {
            if (inSet.count(file)) continue;
            ++result.files;
            report(LevelLoader::load(file).errors);
        }
    }
    out << result.files << (result.files == 1 ? " file" : " files") << " checked, " << result.faults
        << (result.faults == 1 ? " fault" : " faults") << "\n";
    return result;
}

}  // namespace blinker
