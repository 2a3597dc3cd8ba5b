// The command line and the game binary as a whole: options, exit codes, the
// player's store left alone by scenarios, and a clean stop on SIGINT/SIGTERM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Cli.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

// POSIX leaves it to the program to declare this array, which ends with a null pointer.
// environmentWith reads it to build a child's variables and leaves this process's own as they are.
extern char** environ;

using namespace blinker;

namespace {

namespace fs = std::filesystem;

// A folder under /tmp that lives as long as the object and is deleted with all it holds. Declare
// it before whatever opens files inside it: locals are destroyed in reverse order, so a store in
// the folder is then closed before the folder goes.
struct TempDir {
    TempDir() {
        // Has to be a writable array, for mkdtemp puts the name it chose in place of the X's. If
        // it fails, path stays empty.
        char pattern[] = "/tmp/blinker-cli-XXXXXX";
        if (mkdtemp(pattern)) path = pattern;
    }
    ~TempDir() {
        // With an error code remove_all reports a failure instead of throwing, and a destructor
        // must not throw. A folder that cannot be removed is left behind without a word.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // Replaces an earlier file of the same name and returns the full path, ready for a command
    // line. The stream is a temporary that closes at the end of its statement, so the text is in
    // the file before a child reads it.
    std::string write(const std::string& name, const std::string& text) const {
        const fs::path file = path / name;
        std::ofstream(file) << text;
        return file.string();
    }
    /// Every file and folder under the directory, for "nothing was created here".
    std::vector<std::string> contents() const {
        std::vector<std::string> found;
        // The order of a directory walk is unspecified. That does not matter when the result is
        // compared with an empty list; a list of several names would need sorting first.
        for (const auto& entry : fs::recursive_directory_iterator(path)) found.push_back(entry.path().string());
        return found;
    }
    fs::path path;
};

// Returns the whole file as text. A file that is empty and one that cannot be opened both give an
// empty string, so a caller cannot tell them apart.
std::string slurp(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The environment of this process with some variables replaced, and those
/// given as nullopt left out.
std::vector<std::string> environmentWith(const std::map<std::string, std::optional<std::string>>& overrides) {
    // Names found in overrides are skipped while copying, whether they are to be replaced or left
    // out, and those with a value are added afterwards. Each override so appears at most once;
    // with two entries of one name it would be up to the reader which one counts.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // The name ends at the first equals sign, since the value may hold more of them.
        const std::string key = entry.substr(0, entry.find('='));
        if (!overrides.count(key)) env.push_back(entry);
    }
    for (const auto& [key, value] : overrides)
        if (value) env.push_back(key + "=" + *value);
    return env;
}

// Makes the null-terminated array that the exec calls take. The pointers lead into the strings
// passed in, so that vector must outlive the array and stay unchanged while it is in use. Taking a
// non-const reference keeps a temporary from being passed.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

struct Exit {
    // Keeps -1 unless the child exited by itself, so a failed fork or an end by a signal cannot be
    // taken for an exit code, which lies between 0 and 255.
    int code = -1;
    std::string out;
    std::string err;
};

/// Runs the game binary to its end with the given arguments and environment;
/// after `seconds` it is killed (code -1). `inChild` runs in the child before the game starts.
Exit runBlinker(std::vector<std::string> args, const std::map<std::string, std::optional<std::string>>& env = {},
                int seconds = 0, const std::function<void()>& inChild = {}) {
    // Output goes to files and not to pipes, because the parent reads nothing until the child has
    // ended and a full pipe would block the child. A folder of its own keeps these files out of
    // the ones whose contents a test checks.
    TempDir capture;
    const std::string outFile = (capture.path / "out").string();
    const std::string errFile = (capture.path / "err").string();
    args.insert(args.begin(), BLINKER_EXE);
    // The strings and both pointer arrays are ready before the fork, which leaves the child little
    // to do but redirect its output and start the game.
    std::vector<std::string> envStrings = environmentWith(env);
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(envStrings);

    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Standard input is empty from the start, so a run can never sit waiting for the terminal.
        const int in = open("/dev/null", O_RDONLY);
        dup2(out, 1);
        dup2(err, 2);
        dup2(in, 0);
        // A pending alarm survives execve, so it still counts down while the game runs. With 0
        // seconds there is no time limit.
        if (seconds > 0) alarm(static_cast<unsigned>(seconds));  // SIGALRM ends a run that would not stop
        // Comes last before execve, with the output already redirected. Resource limits and
        // ignored signals set here carry over into the game, while the test process keeps its own.
        if (inChild) inChild();
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve failed. _exit skips the exit handlers and the stream buffers
        // that the fork copied from the test process, which would otherwise run and be flushed a
        // second time.
        _exit(127);
    }
    Exit result;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.code = WEXITSTATUS(status);
    // Read only after the wait, when the child can write no more.
    result.out = slurp(outFile);
    result.err = slurp(errFile);
    return result;
}

}  // namespace

TEST(ScenarioCli, ParsesEveryOption) {
    struct Case {
        std::vector<std::string> args;
        bool headless;
        std::string dataDir;  // "" for none
        std::vector<std::string> scenarios;
        bool help;
    };
    const Case cases[] = {
        // Nothing given: play the game with the user's store.
        {{}, false, "", {}, false},
        {{"--headless"}, true, "", {}, false},
        {{"--data-dir", "/d"}, false, "/d", {}, false},
        {{"--data-dir=/d"}, false, "/d", {}, false},
        // FILE... takes every argument up to the next option.
        {{"--scenario", "a.json", "b.json", "--headless"}, true, "", {"a.json", "b.json"}, false},
        // Given twice, the files add up.
        {{"--scenario", "a.json", "--scenario=b.json"}, false, "", {"a.json", "b.json"}, false},
        {{"--help", "--headless"}, true, "", {}, true},
    };
    // Each case states all four results, so an option that also changed a setting other than its
    // own would show up.
    for (const Case& c : cases) {
        const CliParse parse = parseCommandLine(c.args);
        ASSERT_TRUE(parse.ok()) << parse.error;
        EXPECT_EQ(parse.options.headless, c.headless);
        EXPECT_EQ(parse.options.dataDir.value_or("").string(), c.dataDir);
        EXPECT_EQ(parse.options.scenarios, c.scenarios);
        EXPECT_EQ(parse.options.help, c.help);
    }
}

TEST(ScenarioCli, RefusesWhatItDoesNotUnderstand) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // A value may begin with one dash but not with two: --after takes "-1" and finds it out of
    // range, while --data-dir before --headless has no value at all. The preset of twenty nines is
    // more than 64 bits can hold, so reading it has to report the overflow and not wrap round to
    // some small number.
    const Case cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"-h"}, "unexpected argument \"-h\""},
        {{"stray.json"}, "unexpected argument \"stray.json\""},
        // A missing value is not taken from the next option.
        {{"--data-dir"}, "--data-dir wants DIR"},
        {{"--data-dir", "--headless"}, "--data-dir wants DIR"},
        {{"--data-dir="}, "--data-dir wants DIR"},
        {{"--scenario"}, "--scenario wants FILE..."},
        {{"--scenario", "--headless"}, "--scenario wants FILE..."},
        {{"--headless=yes"}, "--headless takes no value"},
        // Values that are there but wrong.
        {{"--window", "big"}, "--window wants WxH, such as 1280x720, got \"big\""},
        {{"--window", "0x720"}, "--window wants WxH, such as 1280x720, got \"0x720\""},
        {{"--after", "soon"}, "--after wants a number of seconds from 0 to 3600, got \"soon\""},
        {{"--after", "-1"}, "--after wants a number of seconds from 0 to 3600, got \"-1\""},
        {{"--after", "nan"}, "--after wants a number of seconds from 0 to 3600, got \"nan\""},
        {{"--car", "6"}, "--car wants a car number from 0 to 5, got \"6\""},
        {{"--car", "-1"}, "--car wants a car number from 0 to 5, got \"-1\""},
        {{"--car", "2x"}, "--car wants a car number from 0 to 5, got \"2x\""},
        {{"--car"}, "--car wants N"},
        {{"--preset", "5"}, "--preset wants a preset number from 0 to 4, got \"5\""},
        {{"--preset", "99999999999999999999"},
         "--preset wants a preset number from 0 to 4, got \"99999999999999999999\""},
        {{"--testdrive=1"}, "--testdrive takes no value"},
        {{"--play", "parking:10"}, "--play wants parking:N, drift:N or stunt:N with N from 0 to 9, got \"parking:10\""},
        {{"--play", "stunt:-1"}, "--play wants parking:N, drift:N or stunt:N with N from 0 to 9, got \"stunt:-1\""},
        {{"--play", "drifts:1"}, "--play wants parking:N, drift:N or stunt:N with N from 0 to 9, got \"drifts:1\""},
        {{"--play"}, "--play wants MODE:N"},
        // A number is written plainly: digits only, no sign, space or leading zero.
        {{"--play", "stunt:09"}, "--play wants parking:N, drift:N or stunt:N with N from 0 to 9, got \"stunt:09\""},
        {{"--play", "stunt:+9"}, "--play wants parking:N, drift:N or stunt:N with N from 0 to 9, got \"stunt:+9\""},
        {{"--play", "stunt: 9"}, "--play wants parking:N, drift:N or stunt:N with N from 0 to 9, got \"stunt: 9\""},
        {{"--autoplay", "drift:03"},
         "--autoplay wants MODE:N, MODE:all or all (MODE parking, drift or stunt; N 0 to 9), got \"drift:03\""},
        {{"--car", "+2"}, "--car wants a car number from 0 to 5, got \"+2\""},
        {{"--car", " 2"}, "--car wants a car number from 0 to 5, got \" 2\""},
        {{"--preset", "01"}, "--preset wants a preset number from 0 to 4, got \"01\""},
        {{"--window", "1280X720"}, "--window wants WxH, such as 1280x720, got \"1280X720\""},
        {{"--window", "01280x720"}, "--window wants WxH, such as 1280x720, got \"01280x720\""},
        {{"--screenshot", "a.jpg"}, "--screenshot wants FILE.png (the picture is a PNG), got \"a.jpg\""},
        {{"--screenshot", "shot"}, "--screenshot wants FILE.png (the picture is a PNG), got \"shot\""},
        // Options that each work alone but not together.
        {{"--play", "parking:1", "--play", "drift:2"}, "--play wants one level, got a second: \"drift:2\""},
        {{"--play", "parking:1", "--testdrive"},
         "--play wants no --testdrive beside it (each chooses what to drive), got both"},
        {{"--autoplay", "all", "--play", "stunt:3"},
         "--play wants no --autoplay beside it (each chooses what to play), got both"},
        {{"--play", "drift:0", "--scenario", "a.json"},
         "--play wants no --scenario beside it (scenarios choose their own levels), got both"},
        {{"--car", "2"}, "--car wants --testdrive or --play beside it (it picks the car they drive), got neither"},
        {{"--autoplay", "all", "--car", "2"},
         "--car wants --testdrive or --play beside it (it picks the car they drive), got neither"},
    };
    for (const Case& c : cases) {
        const CliParse parse = parseCommandLine(c.args);
        // The message is compared whole, so a change of wording in the parser has to be made here
        // as well.
        EXPECT_EQ(parse.error, c.error);
    }
}

TEST(ScenarioCli, EveryCommandLineOfTheReadmeStillParses) {
    // Only the parsing is tried, so DIR and the file names need not exist. SHOT.PNG shows that the
    // ending of a picture's name may be in capitals.
    const std::vector<std::string> lines[] = {
        {},
        {"--window", "1920x1080"},
        {"--headless"},
        {"--data-dir", "DIR"},
        {"--no-ads"},
        {"--assets", "DIR"},
        {"--scenario", "a.json", "b.json"},
        {"--testdrive", "--car", "2", "--preset", "2"},
        {"--play", "parking:0", "--car", "1"},
        {"--play", "drift:0"},
        {"--play", "stunt:9"},
        {"--autoplay", "all"},
        {"--autoplay", "drift:3", "--window", "1280x720"},
        {"--autoplay", "parking:all", "--record", "run.replay"},
        {"--play", "parking:0", "--record", "run.replay"},
        {"--replay", "run.replay"},
        {"--replay", "run.replay", "--window", "1280x720"},
        {"--check-levels"},
        {"--check-levels", "DIR"},
        {"--showcase"},
        {"--showcase", "--screenshot", "shot.png", "--after", "2"},
        {"--autoplay", "drift:3", "--window", "1280x720", "--screenshot", "SHOT.PNG", "--after", "5"},
    };
    for (const auto& args : lines) {
        const CliParse parse = parseCommandLine(args);
        // Calling front() on the empty command line would be undefined, so that one gets a label
        // of its own.
        EXPECT_TRUE(parse.ok()) << (args.empty() ? std::string("(none)") : args.front()) << ": " << parse.error;
    }
}

TEST(ScenarioCli, HelpListsEveryOptionOnItsOwnLine) {
    const std::string usage = usageText();
    // The synopsis is held to the letter up to its line break, so a new option has to be added
    // both here and in the list below.
    EXPECT_TRUE(usage.starts_with(
        "usage: blinker [--headless] [--window WxH] [--screenshot FILE.png] [--after SECONDS] "
        "[--showcase] [--testdrive] [--play MODE:N] [--autoplay WHAT] [--record FILE] [--replay FILE] "
        "[--hud-log FILE] [--check-levels [DIR]] [--car N] [--preset P] [--render-scale S] [--fps N] "
        "[--no-ads] [--assets DIR] [--data-dir DIR] [--scenario FILE...] [--help] [--version]\n"));
    // The synopsis names the options too, so a bare name would be found even without a
    // description. The line break and two spaces in front tie the match to the start of a line,
    // and the space behind keeps a longer name from matching.
    for (const char* option :
         {"\n  --headless ",    "\n  --window WxH ",  "\n  --screenshot FILE.png ", "\n  --after SECONDS ",
          "\n  --showcase ",    "\n  --testdrive ",   "\n  --play MODE:N ",         "\n  --autoplay WHAT ",
          "\n  --record FILE ", "\n  --replay FILE ", "\n  --hud-log FILE ",        "\n  --check-levels [DIR] ",
          "\n  --car N ",       "\n  --preset P ",    "\n  --render-scale S ",      "\n  --fps N ",
          "\n  --no-ads ",      "\n  --assets DIR ",  "\n  --data-dir DIR ",        "\n  --scenario FILE... ",
          "\n  --help ",        "\n  --version "})
        EXPECT_NE(usage.find(option), std::string::npos) << option;

    std::ostringstream out, err;
    // Runs inside the test process with string streams in place of the real ones. Help that was
    // asked for is a success: it goes to the normal output with code 0, unlike the usage text
    // after a bad option.
    EXPECT_EQ(runApp({"--help"}, out, err), 0);
    EXPECT_EQ(out.str(), usage);
    EXPECT_EQ(err.str(), "");
}

TEST(ScenarioCli, ABadCommandLineExitsWithUsage) {
    // Goes through the real binary, to see the exit code and which stream the text lands on.
    const Exit run = runBlinker({"--bogus"});
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.err.starts_with("blinker: unknown option \"--bogus\"\n\nusage: blinker")) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST(ScenarioCli, TheExitCodeTellsHowTheFilesWent) {
    TempDir dir;
    struct Case {
        const char* text;  // the file; null for a path that does not exist
        int code;
        const char* lastErrLine;  // the summary
    };
    // Code 1 means that an expectation was not met, and code 2 that a file could not be run to its
    // end: it asks for car.speed after loading scene 0, or the path does not exist. The code 2
    // files count neither as passed nor as failed, so the summary shows two zeros and only the
    // exit code tells the trouble.
    const Case cases[] = {
        {R"({"steps": [{"load": 0}, {"expect": {"scene.current": 0}}]})", 0, "1 passed, 0 failed"},
        {R"({"steps": [{"expect": {"store.int.Coins": 3}}]})", 1, "0 passed, 1 failed"},
        {R"({"steps": [{"load": 0}, {"expect": {"car.speed": 0}}]})", 2, "0 passed, 0 failed"},
        {nullptr, 2, "0 passed, 0 failed"},
    };
    for (const Case& c : cases) {
        const std::string file = c.text ? dir.write("case.json", c.text) : (dir.path / "absent.json").string();
        const Exit run = runBlinker({"--scenario", file});
        EXPECT_EQ(run.code, c.code) << run.err;
        // The summary is either the last of several lines or the only one. The line break in front
        // matters: without it "0 passed, 1 failed" would also match the end of "10 passed, 1
        // failed".
        EXPECT_TRUE(run.err.ends_with(std::string("\n") + c.lastErrLine + "\n") ||
                    run.err == std::string(c.lastErrLine) + "\n")
            << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(ScenarioCli, ScenariosNeverTouchThePlayersStore) {
    // HOME and XDG_DATA_HOME each point at an empty folder, so a store created through either
    // variable would be seen. The scenario lies in a third folder, or its own file would count as
    // something created.
    TempDir home, data, dir;
    const std::string file = dir.write("store.json", R"({
        "store": {"int": {"Coins": 1000}, "float": {"SoundVolume": 0.5}},
        "steps": [
            {"load": 0},
            {"set": "store.int.Coins", "value": 1700},
            {"dump": ["store.int.Coins", "store.float.SoundVolume", "scene.current"]},
            {"expect": {"store.int.Coins": 1700}}
        ]})");
    const Exit run =
        runBlinker({"--scenario", file}, {{"HOME", home.path.string()}, {"XDG_DATA_HOME", data.path.string()}});
    EXPECT_EQ(run.code, 0) << run.err;
    // The keys come out in the order the dump lists them. Coins shows the 1700 of the set step and
    // not the 1000 that the store began with.
    EXPECT_EQ(run.out, "{\"store.int.Coins\": 1700, \"store.float.SoundVolume\": 0.5, \"scene.current\": 0}\n")
        << "standard output holds the dump lines and nothing else";
    EXPECT_TRUE(run.err.ends_with("1 passed, 0 failed\n")) << run.err;
    EXPECT_EQ(home.contents(), std::vector<std::string>{});
    EXPECT_EQ(data.contents(), std::vector<std::string>{});
}

TEST(ScenarioCli, TheGameRefusesAStoreAnotherInstanceHolds) {
    TempDir dir;
    // The lock belongs to this process for as long as held lives, which is past the end of the
    // child's run. Destroying it earlier would let the game start and never return.
    SettingsStore::OpenResult held = SettingsStore::open(dir.path / "settings.db");
    ASSERT_EQ(held.status, SettingsStore::OpenStatus::Ok) << held.message;

    const Exit run = runBlinker({"--headless", "--data-dir", dir.path.string()});
    EXPECT_EQ(run.code, 1);
    const std::string message = (dir.path / "settings.db").string() + " is in use by another running instance";
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    // The first and the last match at the same place mean a single match. The check before it
    // rules out that both are npos, which would be equal too.
    EXPECT_EQ(run.err.find(message), run.err.rfind(message)) << "said once: " << run.err;
    EXPECT_EQ(run.out, "");
}

TEST(ScenarioCli, TheGameStopsCleanlyOnIntOrTerm) {
    for (int sig : {SIGINT, SIGTERM}) {
        TempDir dir;
        // runBlinker returns only once the game has ended, so this test forks by itself and reads
        // the game's output through a pipe, to learn when the signal can be sent.
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        std::vector<std::string> args = {BLINKER_EXE, "--headless", "--data-dir", dir.path.string()};
        std::vector<char*> argv = pointers(args);
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(pipeFds[1], 1);
            close(pipeFds[0]);
            execv(argv[0], argv.data());
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        // If the parent kept its copy of the write end, the read below would never see the end of
        // the pipe should the game die before printing its line, and the test would hang.
        close(pipeFds[1]);

        // The line comes once the store is open and the frame loop is about to run.
        std::string line;
        char c = 0;
        while (read(pipeFds[0], &c, 1) == 1 && c != '\n') line += c;
        EXPECT_EQ(line, "blinker: running headless, with no window or sound");

        // Waiting for the line first matters: a signal sent earlier could reach the game before it
        // is ready to handle one, and the default action would kill it.
        kill(pid, sig);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Stays open until the game has ended, because writing to a pipe that nobody reads raises
        // SIGPIPE, and that would end the game in place of the signal under test.
        close(pipeFds[0]);
        EXPECT_TRUE(WIFEXITED(status)) << "signal " << sig << " should end the loop, not the process";
        // Being asked to stop is a normal end, so the code is 0 and not a failure.
        EXPECT_EQ(WEXITSTATUS(status), 0);

        // The store was closed: its lock is free again and the file is there.
        SettingsStore::OpenResult reopened = SettingsStore::open(dir.path / "settings.db");
        EXPECT_EQ(reopened.status, SettingsStore::OpenStatus::Ok) << reopened.message;
    }
}

TEST(ScenarioCli, WithNoDisplayAWindowIsRefusedAndHeadlessRunsGoOn) {
    // Also serves as XDG_RUNTIME_DIR. A Wayland client looks there for a socket named wayland-0
    // even when WAYLAND_DISPLAY is unset, so pointing it at a folder without one keeps the
    // session's own display out of reach.
    TempDir dir;
    // No display at all, and no driver asked for by name; leak checks are off in
    // the child, for the system's video libraries keep theirs to the end.
    const std::map<std::string, std::optional<std::string>> noDisplay = {
        {"DISPLAY", std::nullopt},          {"WAYLAND_DISPLAY", std::nullopt},
        {"SDL_VIDEODRIVER", std::nullopt},  {"XDG_RUNTIME_DIR", dir.path.string()},
        {"ASAN_OPTIONS", "detect_leaks=0"},
    };
    const std::string data = (dir.path / "data").string();
    const std::string replay = (dir.path / "run.replay").string();
    const std::string scenario =
        dir.write("menu.json", R"({"steps": [{"load": 0}, {"expect": {"scene.current": 0}}]})");
    const std::string window =
        "blinker: cannot open a window: there is no display to show it on (check DISPLAY or WAYLAND_DISPLAY)";
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;  // its last line (its only one on a refusal); "" for any
    };
    // The order counts: the first case records the replay that the second one plays. The same
    // modes come back further down with --window, which turns them from headless runs into refused
    // ones.
    const Case cases[] = {
        // The headless paths need no display.
        {{"--autoplay", "parking:0", "--record", replay}, 0, ""},
        {{"--replay", replay}, 0, ""},
        {{"--check-levels"}, 0, ""},
        {{"--scenario", scenario}, 0, "1 passed, 0 failed"},
        // A window with no one to see it is refused at once, naming the way without one.
        {{"--data-dir", data}, 1, window + "; --headless runs the game without a window"},
        {{"--play", "parking:0"}, 1, window + "; --headless runs the game without a window"},
        {{"--showcase", "--screenshot", (dir.path / "shot.png").string()},
         1,
         window + "; --headless runs the game without a window"},
        {{"--autoplay", "parking:0", "--window", "1280x720"}, 1, window + "; leave out --window to play headless"},
        {{"--replay", replay, "--window", "1280x720"}, 1, window + "; leave out --window to replay headless"},
    };
    for (const Case& c : cases) {
        // The time limit is for a refusal that does not come: a game that went on to its loop
        // would be killed after 60 seconds and show code -1, rather than hold up the tests.
        const Exit run = runBlinker(c.args, noDisplay, 60);
        EXPECT_EQ(run.code, c.code) << c.args.front() << ": " << run.err;
        // On a refusal the whole of standard error must be the one line, so further messages from
        // the video libraries would fail the test. A successful run may print more, and only its
        // end is compared.
        if (c.code == 1) {
            EXPECT_EQ(run.err, c.err + "\n") << "one line";
        } else if (!c.err.empty()) {
            EXPECT_TRUE(run.err.ends_with(c.err + "\n")) << c.args.front() << ": " << run.err;
        }
    }
    // The refusal comes before any picture is written.
    EXPECT_FALSE(fs::exists(dir.path / "shot.png"));
}

TEST(ScenarioCli, PlayAndCheckLevelsTakeTheirValues) {
    struct Case {
        std::vector<std::string> args;
        std::optional<int> play;
        // Has three states: nullopt when the option is not given, an empty string when it comes
        // without a folder, and otherwise the folder. An option that follows, such as --headless,
        // is not taken for the folder.
        std::optional<std::string> check;
        int car;
    };
    const Case cases[] = {
        {{"--play", "parking:4"}, 4, std::nullopt, 0},
        {{"--play=parking:9", "--car", "3"}, 9, std::nullopt, 3},
        {{"--check-levels"}, std::nullopt, "", 0},  // the game's own folder
        {{"--check-levels", "my/levels"}, std::nullopt, "my/levels", 0},
        {{"--check-levels", "--headless"}, std::nullopt, "", 0},
    };
    for (const Case& c : cases) {
        const CliParse parse = parseCommandLine(c.args);
        ASSERT_TRUE(parse.ok()) << parse.error;
        EXPECT_EQ(parse.options.playParking, c.play);
        EXPECT_EQ(parse.options.checkLevels, c.check);
        EXPECT_EQ(parse.options.car, c.car);
    }
}

TEST(ScenarioCli, ALoadOfALevelWithABadFileFailsTheStepAndNamesTheFile) {
    using Json = nlohmann::json;
    // A copy of the game's data with one file spoilt: a level file, or cars.json.
    struct Case {
        const char* intent;
        const char* file;  // under the data folder
        std::function<void(Json&)> spoil;
        std::string fault;  // after the data folder
        const char* log;    // how the log labels it
    };
    const Case cases[] = {
        {"a level file", "levels/parking/03.json", [](Json& j) { j["format"] = 2; },
         "/levels/parking/03.json: format: wanted a whole number from 1 to 1, got 2", "level files: "},
        {"cars.json", "cars.json", [](Json& j) { j["cars"][0]["mass"] = "heavy"; },
         "/cars.json: cars[0].mass: wanted a number from 100 to 20000, got \"heavy\"", "car catalogue: "},
    };
    const fs::path assets = fs::path(BLINKER_SOURCE_DIR) / "assets";
    for (const Case& c : cases) {
        // Each case spoils a fresh copy, so the assets in the source tree stay untouched and the
        // fault of one case cannot hide that of the next.
        TempDir data, dir;
        fs::copy(assets / "cars.json", data.path / "cars.json");
        fs::copy(assets / "levels", data.path / "levels", fs::copy_options::recursive);
        // The file is parsed, changed in one value and written back, so it remains valid JSON. The
        // refusal then has to come from the check of that value and not from the parser.
        Json spoilt = Json::parse(slurp(data.path / c.file));
        c.spoil(spoilt);
        std::ofstream(data.path / c.file) << spoilt.dump(2);
        // ParkingRuleLevels is set to 3 to go with the spoilt 03.json. The load is step 1, as
        // steps are counted from 1, and the expectation behind it must not be reached.
        const std::string file = dir.write("t.json", R"({"store": {"int": {"ParkingRuleLevels": 3}},
            "steps": [{"load": 2}, {"expect": {"scene.current": 2}}]})");

        const Exit run = runBlinker({"--assets", data.path.string(), "--scenario", file});
        EXPECT_EQ(run.code, 2) << c.intent << ": " << run.err;
        // The same fault has to appear twice: here tied to the scenario file and its step, and
        // once more in the log behind the label of the data it belongs to.
        const std::string step = file + ": step 1: scene 2 could not be built: " + data.path.string() + c.fault;
        EXPECT_NE(run.err.find(step), std::string::npos) << c.intent << ": " << run.err;
        EXPECT_NE(run.err.find(c.log + data.path.string() + c.fault), std::string::npos) << c.intent << ": " << run.err;
        EXPECT_TRUE(run.err.ends_with("0 passed, 0 failed\n")) << c.intent << ": nothing runs on: " << run.err;
    }
}

TEST(ScenarioCli, AutoplayOnADiskThatFillsPlaysOnSaysSoAndFails) {
    TempDir data;
    // Runs without a limit so that the store already exists and is complete. The second run can
    // then open it and meets the full disk while saving, not while creating its files.
    const Exit first = runBlinker({"--autoplay", "parking:0", "--data-dir", data.path.string()});
    ASSERT_EQ(first.code, 0) << first.err;
    // The disk fills: no file may grow past 32 KiB (the store's index file is that size), so the
    // -wal takes a few writes and then no more.
    const Exit run = runBlinker({"--autoplay", "parking:all", "--data-dir", data.path.string()}, {}, 0, [] {
        // By default a write past the limit kills the process with this signal. When it is
        // ignored, which lasts across execve, the write fails with an error that the game can
        // report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered, which needs no special rights; the hard one goes back as
        // it was read. The limit also covers the files that capture the output, so what the game
        // prints has to stay below 32 KiB as well.
        limit.rlim_cur = 32768;
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(run.code, 1) << run.err;
    // Counts the wins by searching on from one character past the last match. parking:all plays
    // levels 0 to 9, so ten are wanted even though saving fails along the way.
    std::size_t won = 0;
    for (std::size_t at = run.out.find("\"outcome\":\"won\""); at != std::string::npos;
         at = run.out.find("\"outcome\":\"won\"", at + 1))
        ++won;
    EXPECT_EQ(won, 10u) << "the run plays on: " << run.out;
    const std::string store = (data.path / "settings.db").string();
    EXPECT_NE(run.err.find("settings store " + store + ": cannot save"), std::string::npos) << run.err;
    // Ends just before the part that says how much was lost. That part is left out of the
    // comparison, for it depends on how many writes still fitted; the last check only wants the
    // end of the sentence somewhere after this text.
    const std::string end = "blinker: progress could not be saved in " + store + " (disk I/O error); ";
    ASSERT_NE(run.err.find(end), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(" of this run are lost\n", run.err.find(end)), std::string::npos) << run.err;
}
