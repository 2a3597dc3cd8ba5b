// The replay file: a small binary file, little-endian, read back with every
// field checked. Layout (version 1):
//   "BLINKRPL", u8 version,
//   the run's set-up (source text, first scene, the store's entries, adverts,
//   device memory, step cap, fixed step),
//   frame times as runs of one time, car inputs as changes against the step
//   before (see ReplayFile.cpp),
//   the handler calls, the store writes made between frames, then the end
//   (outcome, pose hash, game time).
// Counts and small integers are LEB128 varints (signed ones zigzagged); numbers
// keep their exact bits, so a replay feeds the game what the run fed it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "replay/ReplayRecord.h"

namespace blinker {

class ReplayFile {
public:
    static constexpr std::string_view Magic = "BLINKRPL";
    static constexpr std::uint8_t Version = 1;

    static std::string encode(const ReplayRecord& record);
    /// The record, or nothing with `error` saying what is wrong and what was wanted.
    static std::optional<ReplayRecord> decode(std::string_view bytes, std::string& error);

    /// Writes through a temporary file, so a crash never leaves half a replay.
    static bool write(const std::filesystem::path& file, const ReplayRecord& record, std::string& error);
    /// As decode, with the file's name leading the error.
    static std::optional<ReplayRecord> read(const std::filesystem::path& file, std::string& error);
};

}  // namespace blinker
