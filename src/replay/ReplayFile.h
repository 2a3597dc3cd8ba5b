// The replay file: a small binary file, little-endian, read back with every
// field checked. Layout (version 2):
//   "BLINKRPL", u8 version,
//   the run's set-up (source text, first scene, the store's entries, adverts,
//   device memory, step cap, fixed step),
//   frame times as runs of one time, car inputs as changes against the step
//   before (see ReplayFile.cpp),
//   the handler calls, the store writes and the scene loads asked for between
//   frames (version 1 files have no scene loads and are read too), then the end
//   (outcome, pose hash, game time).
// Counts and small integers are LEB128 varints (signed ones zigzagged); numbers
// keep their exact bits, so a replay feeds the game what the run fed it.
#pragma once

#include <cstddef>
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
    static constexpr std::uint8_t Version = 2;
    static constexpr std::uint8_t OldestVersion = 1;  ///< still read

    // What a replay may claim. The game's own runs stay far inside these (its frame
    // loops give frames of at most 0.1 s, five physics steps; --autoplay all is under
    // an hour of game time); a file claiming more is refused before anything is
    // allocated for it, so a few bytes can never ask for gigabytes or days of play.
    static constexpr std::uint64_t MostFileBytes = 16u << 20;    ///< a minute of driving takes about 12 KB
    static constexpr double MostFrameTime = 1.0;                 ///< (s) one frame
    static constexpr int MostStepsPerFrame = 64;                 ///< physics steps one frame may take
    static constexpr double MostGameTime = 6 * 3600.0;           ///< (s) all the frames together
    static constexpr std::uint64_t MostFrames = 6 * 3600 * 240;  ///< six hours at 240 frames a second
    static constexpr std::uint64_t MostSteps = 6 * 3600 * 50;    ///< six hours of the game's 50 steps a second
    static constexpr std::uint64_t MostCars = 4;           ///< cars asking for input each step (a scene drives one)
    static constexpr std::size_t MostStoreEntries = 1000;  ///< of each kind, as the run began

    static std::string encode(const ReplayRecord& record);
    /// The record, or nothing with `error` saying what is wrong and what was wanted.
    static std::optional<ReplayRecord> decode(std::string_view bytes, std::string& error);

    /// Writes through a temporary file, so a crash never leaves half a replay.
    static bool write(const std::filesystem::path& file, const ReplayRecord& record, std::string& error);
    /// As decode, with the file's name leading the error. Only a regular file of at
    /// most MostFileBytes is read (a device or a FIFO could be read forever).
    static std::optional<ReplayRecord> read(const std::filesystem::path& file, std::string& error);
};

}  // namespace blinker
