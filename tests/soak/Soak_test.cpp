// Long runs, labelled "soak" (ctest -L soak): the game killed at random moments
// while it plays never loses a write that returned nor damages its store, and
// ten rounds of every level in one process keep its memory flat.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/App.h"
#include "app/Cli.h"
#include "app/GameView.h"
#include "autopilot/Autopilot.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "state/SceneNumbers.h"
#include "state/StoreKeys.h"

namespace blinker {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view UnlockKeys[] = {keys::UnlockParking, keys::UnlockDrift, keys::UnlockStunt};

struct TempDir {
    TempDir() {
        char pattern[] = "/tmp/blinker-soak-XXXXXX";
        if (mkdtemp(pattern)) path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

/// A run of `blinker --autoplay all` on `data`, killed after `killAfter` unless it ends first;
/// what it printed, and whether it was killed.
struct AutoplayRun {
    std::string out;
    bool killed = false;
    int exitCode = -1;
};

AutoplayRun autoplayAll(const fs::path& data, std::optional<Clock::duration> killAfter) {
    int fds[2];
    AutoplayRun run;
    if (pipe(fds) != 0) return run;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 2);
        close(fds[0]);
        execl(BLINKER_EXE, BLINKER_EXE, "--autoplay", "all", "--data-dir", data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (killAfter) {
        const Clock::time_point at = Clock::now() + *killAfter;
        int status = 0;
        while (Clock::now() < at) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (run.exitCode < 0) {
            kill(pid, SIGKILL);
            run.killed = true;
        }
    }
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) run.out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && !run.killed) run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

/// What the store must hold after a run that printed `out`, starting from `coins`:
/// each line is printed after its level's writes returned.
struct Promised {
    std::int64_t coins = 0;
    std::array<std::int64_t, 3> unlocked{};
    int levels = 0;
};

Promised promisedBy(const std::string& out, std::int64_t coins, const std::array<std::int64_t, 3>& unlocked) {
    Promised p{coins, unlocked, 0};
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (lines.eof()) break;  // cut off by the kill: its writes may not all have returned
        const nlohmann::json json = nlohmann::json::parse(line, nullptr, false);
        if (!json.is_object() || json.value("outcome", "") != "won") continue;
        p.coins += json.value("coins", 0);
        const auto mode = playModeNamed(json.value("mode", ""));
        if (mode) {
            auto& unlock = p.unlocked[static_cast<std::size_t>(*mode)];
            unlock = std::max<std::int64_t>(unlock, json.value("level", 0) + 1);
        }
        ++p.levels;
    }
    return p;
}

TEST(Soak, KilledAtRandomMomentsWhilePlayingTheStoreKeepsEveryWriteThatReturned) {
    constexpr int Kills = 24;
    TempDir data;
    const fs::path file = data.path / "settings.db";
    // Two whole runs first: how long one takes, so the kills fall anywhere in it. The shorter one
    // counts, so a first run slowed by a busy machine does not put the kills after the end.
    Clock::duration length = Clock::duration::max();
    for (int round = 0; round < 2; ++round) {
        const Clock::time_point start = Clock::now();
        const AutoplayRun whole = autoplayAll(data.path, std::nullopt);
        length = std::min(length, Clock::now() - start);
        ASSERT_EQ(whole.exitCode, 0) << whole.out;
        ASSERT_EQ(promisedBy(whole.out, 0, {}).levels, 30) << whole.out;
    }

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(length).count());
    int killed = 0, levelsSeen = 0;
    for (int i = 0; i < Kills; ++i) {
        std::int64_t coins = 0;
        std::array<std::int64_t, 3> unlocked{};
        {
            SettingsStore::OpenResult before = SettingsStore::open(file);
            ASSERT_EQ(before.status, SettingsStore::OpenStatus::Ok) << before.message;
            coins = before.store->getInt(keys::Coins);
            for (std::size_t m = 0; m < 3; ++m) unlocked[m] = before.store->getInt(UnlockKeys[m]);
        }
        const AutoplayRun run = autoplayAll(data.path, std::chrono::microseconds(moment(random)));
        killed += run.killed;
        const Promised promised = promisedBy(run.out, coins, unlocked);
        levelsSeen += promised.levels;

        SettingsStore::OpenResult after = SettingsStore::open(file);
        ASSERT_EQ(after.status, SettingsStore::OpenStatus::Ok) << "kill " << i << ": " << after.message;
        EXPECT_GE(after.store->getInt(keys::Coins), promised.coins) << "kill " << i << " lost coins:\n" << run.out;
        for (std::size_t m = 0; m < 3; ++m)
            EXPECT_GE(after.store->getInt(UnlockKeys[m]), promised.unlocked[m])
                << "kill " << i << " lost an unlock of " << UnlockKeys[m] << ":\n"
                << run.out;
    }
    EXPECT_GT(killed, Kills / 2) << "most runs are killed part way";
    EXPECT_GT(levelsSeen, 0) << "some killed runs had finished levels to keep";
    std::cout << "[ soak     ] " << killed << " of " << Kills << " runs killed part way, " << levelsSeen
              << " levels they finished all kept\n";
}

/// Resident memory of this process, in bytes.
std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

TEST(Soak, TenRoundsOfEveryLevelInOneGameKeepItsMemoryFlat) {
    constexpr int Rounds = 10;
    Log::get().setEcho(false);
    Engine engine;
    std::ostringstream err;
    ASSERT_TRUE(startGameEngine(engine, SettingsStore::inMemory(), CliOptions{}, err)) << err.str();
    std::string viewError;
    openGameView(engine, true, std::nullopt, viewError);
    ASSERT_TRUE(engine.scenes().loadNow(MenuSceneNumber));
    Autopilot& autopilot = engine.service<Autopilot>();
    std::vector<double> megabytes;
    for (int round = 0; round < Rounds; ++round) {
        for (int m = 0; m < 3; ++m) {
            for (int l = 0; l < 10; ++l) {
                const AutopilotLevel level{static_cast<PlayMode>(m), l};
                if (engine.store().getInt(UnlockKeys[m]) < l) engine.store().setInt(UnlockKeys[m], l);
                autopilot.play(level);
                for (int frame = 0; autopilot.active() && frame < 100'000; ++frame) engine.frame(0.1);
                ASSERT_TRUE(autopilot.result().has_value());
                EXPECT_EQ(autopilot.result()->outcome, AutopilotOutcome::Won)
                    << "round " << round << ", " << playModeName(level.mode) << ":" << l;
                Log::get().take();
            }
        }
        megabytes.push_back(static_cast<double>(residentBytes()) / (1024.0 * 1024.0));
    }
    std::ostringstream rounds;
    for (double mb : megabytes) rounds << " " << static_cast<int>(mb * 10.0 + 0.5) / 10.0;
    std::cout << "[ soak     ] resident MB after each round:" << rounds.str() << "\n";
    // The first round fills what is made once (fonts, meshes, caches); from the second on nothing may grow.
    EXPECT_LE(megabytes.back(), megabytes[1] * 1.05) << "memory grew over the rounds:" << rounds.str();
    Log::get().setEcho(true);
}

}  // namespace
}  // namespace blinker
