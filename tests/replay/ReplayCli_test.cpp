// The command line's side of replays: a file that is no good gives one line
// naming it and what was wanted, and exit code 2; --record wants a run to record,
// and it and --screenshot write only where a file may be replaced.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/App.h"
#include "platform/core/Log.h"
#include "replay/ReplayFile.h"

namespace blinker {
namespace {

// Runs the whole program through runApp with its output caught in streams, then compares the exit
// code and the full error text. The exact match means that a second line, or a missing newline,
// fails as well.
TEST(ReplayCli, ABadFileIsOneLineAndExitCode2) {
    namespace fs = std::filesystem;
    const auto dir = std::filesystem::temp_directory_path() / ("blinker-replay-cli-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ReplayRecord outOfRange;
    outOfRange.firstScene = 7;
    ReplayRecord hours;  // ten hour-long frames: minutes of playing back
    hours.firstScene = 2;
    hours.frames.assign(10, 3600.0);
    // Encodes an empty but valid record; cutting its last three bytes below leaves a file that
    // starts correctly and then ends inside a field.
    std::string valid = ReplayFile::encode(ReplayRecord{});
    // Opening a FIFO to read normally blocks until someone opens it to write, and nobody does
    // here. The program must look at the file's type first, or this test would hang.
    ASSERT_EQ(::mkfifo((dir / "run.fifo").c_str(), 0600), 0);
    fs::create_directories(dir / "folder.replay");
    // One byte over the limit, 16777217. The temporary stream closes at the end of the statement,
    // so the file is complete on disk before the program looks at it.
    std::ofstream(dir / "big.replay", std::ios::binary) << std::string(ReplayFile::MostFileBytes + 1, 'x');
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
        {"hours.replay", ReplayFile::encode(hours),
         "a frame time (s) is 3600.000000, wanted a number from 0.000000 to 1.000000"},
        // Only a regular file is read: these would be read forever, or waited on.
        {"/dev/zero", {}, "a character device, wanted a replay file"},
        {"run.fifo", {}, "a FIFO, wanted a replay file"},
        {"folder.replay", {}, "a folder, wanted a replay file"},
        {"big.replay", {}, "16777217 bytes, wanted a replay of at most 16777216"},
    };
    Log::get().setEcho(false);
    for (const Case& c : cases) {
        // Joining an absolute path to a folder gives the absolute path alone, so the "/dev/zero"
        // row names the real device and not something under dir.
        const auto file = dir / c.file;
        // Rows without bytes are skipped because their target is missing on purpose or already
        // there; opening the FIFO for writing here would block.
        if (!c.bytes.empty()) std::ofstream(file, std::ios::binary) << c.bytes;
        std::ostringstream out, err;
        EXPECT_EQ(runApp({"--replay", file.string()}, out, err), 2) << c.file;
        EXPECT_EQ(err.str(), "blinker: " + file.string() + ": " + c.wanted + "\n");
    }
    // The log is shared by the whole process, so what these runs logged is drained and the echo
    // restored before other tests use it.
    Log::get().take();
    Log::get().setEcho(true);
    std::filesystem::remove_all(dir);
}

TEST(ReplayCli, RecordWantsARunToRecord) {
    std::ostringstream out, err;
    EXPECT_EQ(runApp({"--headless", "--record", "x.replay"}, out, err), 2);
    EXPECT_EQ(err.str(), "blinker: --record needs --play MODE:N (or --autoplay)\n");
}

// A refusal must come before anything is touched: each target keeps its type, and no half-written
// neighbour is left.
TEST(ReplayCli, RecordAndScreenshotWriteOnlyToAFileOrANewPath) {
    namespace fs = std::filesystem;
    const auto dir = fs::temp_directory_path() / ("blinker-replay-out-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left, since mkfifo and bind both
    // fail on a name that exists.
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    fs::create_directories(dir / "shot.png");
    ASSERT_EQ(::mkfifo((dir / "run.fifo").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string sockPath = (dir / "run.sock").string();
    // The socket address holds its path in a small fixed array; strictly less leaves room for the
    // closing zero that the copy below includes.
    ASSERT_LT(sockPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, sockPath.c_str(), sockPath.size() + 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // A device of our own, like /dev/full (only root may make one; elsewhere the row is left out).
    const bool device = ::mknod((dir / "full").c_str(), S_IFCHR | 0600, ::makedev(1, 7)) == 0;

    struct Case {
        std::vector<std::string> args;
        fs::path file;
        fs::file_type type;  // what is there, and must still be there afterwards
        const char* what;
    };
    std::vector<Case> cases = {
        {{"--autoplay", "parking:0", "--record"}, dir / "run.fifo", fs::file_type::fifo, "a FIFO"},
        {{"--autoplay", "parking:0", "--record"}, dir / "run.sock", fs::file_type::socket, "a socket"},
        {{"--autoplay", "parking:0", "--record"}, dir / "folder", fs::file_type::directory, "a folder"},
        {{"--showcase", "--after", "0", "--screenshot"}, dir / "shot.png", fs::file_type::directory, "a folder"},
        {{"--play", "parking:0", "--headless", "--hud-log"}, dir / "run.fifo", fs::file_type::fifo, "a FIFO"},
    };
    if (device)
        cases.push_back(
            {{"--autoplay", "parking:0", "--record"}, dir / "full", fs::file_type::character, "a character device"});
    Log::get().setEcho(false);
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(c.file.string());
        // Each row's arguments end with the option that takes the path, so the last one is also
        // the name the message must begin with.
        const std::string option = c.args.back();
        std::ostringstream out, err;
        EXPECT_EQ(runApp(args, out, err), 2) << c.what;
        EXPECT_EQ(err.str(), "blinker: " + option + " " + c.file.string() + ": " + c.what +
                                 ", wanted a regular file or a new path\n");
        // symlink_status does not follow links, so even a link put in the target's place would
        // show as a change of type.
        EXPECT_EQ(fs::symlink_status(c.file).type(), c.type) << c.what << " was replaced";
        EXPECT_FALSE(fs::exists(c.file.string() + ".part")) << c.what;
    }
    Log::get().take();
    Log::get().setEcho(true);
    ::close(sock);
    // Closing a socket does not delete its name from the folder, so this removes it along with the
    // rest.
    fs::remove_all(dir);
}

}  // namespace
}  // namespace blinker
