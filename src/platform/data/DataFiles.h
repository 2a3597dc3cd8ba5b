// Where the game's data files live (cars.json, levels/...), wherever the game
// runs from. The first folder holding cars.json wins, in this order:
//   1. the folder given with --assets;
//   2. <binary>/../share/blinker: an installed game (bin/ and share/blinker/ side by side);
//   3. <binary>/assets and <binary>/../assets: a build folder inside the source tree;
//   4. the source tree's assets/ the binary was built from: any other build folder;
//   5. the install prefix's share/blinker the binary was configured for.
// The working directory is never searched. An engine service.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace blinker {

class Engine;

class DataFiles {
public:
    explicit DataFiles(Engine&) {}
    DataFiles() = default;

    /// Searches this folder alone from now on (--assets).
    void setRoot(std::filesystem::path root) { chosen_ = std::move(root); }

    /// The data folder; empty when no folder searched holds cars.json.
    std::filesystem::path root() const;
    /// A file under the data folder. When there is none, the path it would have
    /// under the first folder searched, so a read fails naming a real place.
    std::filesystem::path file(std::string_view relative) const;
    /// The folders searched, in order.
    std::vector<std::filesystem::path> searched() const;
    /// "cars.json was not found in A, B or C" for the error a missing folder gives.
    std::string notFoundMessage(std::string_view relative) const;

private:
    std::optional<std::filesystem::path> chosen_;
};

}  // namespace blinker
