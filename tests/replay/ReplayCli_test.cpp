// The command line's side of replays: a file that is no good gives one line
// naming it and what was wanted, and exit code 2; --record wants a run to record.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/App.h"
#include "platform/core/Log.h"
#include "replay/ReplayFile.h"

namespace blinker {
namespace {

TEST(ReplayCli, ABadFileIsOneLineAndExitCode2) {
    const auto dir = std::filesystem::temp_directory_path() / ("blinker-replay-cli-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ReplayRecord outOfRange;
    outOfRange.firstScene = 7;
    std::string valid = ReplayFile::encode(ReplayRecord{});
    struct Case {
        const char* file;
        std::string bytes;  // none: the file is not made
        const char* wanted;
    };
    const Case cases[] = {
        {"missing.replay", {}, "cannot open the replay"},
        {"text.replay", "hello, not a replay\n", "not a Blinker replay (wanted a file starting \"BLINKRPL\")"},
        {"cut.replay", valid.substr(0, valid.size() - 3), "the file is cut short in the game time (s)"},
        {"range.replay", ReplayFile::encode(outOfRange), "the first scene is 7, wanted 0 to 4"},
    };
    Log::get().setEcho(false);
    for (const Case& c : cases) {
        const auto file = dir / c.file;
        if (!c.bytes.empty()) std::ofstream(file, std::ios::binary) << c.bytes;
        std::ostringstream out, err;
        EXPECT_EQ(runApp({"--replay", file.string()}, out, err), 2) << c.file;
        EXPECT_EQ(err.str(), "blinker: " + file.string() + ": " + c.wanted + "\n");
    }
    Log::get().take();
    Log::get().setEcho(true);
    std::filesystem::remove_all(dir);
}

TEST(ReplayCli, RecordWantsARunToRecord) {
    std::ostringstream out, err;
    EXPECT_EQ(runApp({"--headless", "--record", "x.replay"}, out, err), 2);
    EXPECT_EQ(err.str(), "blinker: --record needs --play MODE:N (or --autoplay)\n");
}

}  // namespace
}  // namespace blinker
