/*
 * Exercises SettingsStore against real SQLite files, checking what it keeps across reopening,
 * damage, locking, failed writes and sudden death. SettingsStoreTest gives a test its own
 * temporary directory and a quiet, drained log, and DamagedFileTest adds a parameter that says how
 * to spoil the file before it is opened. The usual path is to build or damage a file with the byte
 * and SQL helpers, call SettingsStore::open, then judge status, log lines, damaged copies and the
 * values seen after a second open. A store holds a lock for as long as it lives, so a test has to
 * destroy one store before it opens the same path again. Tests that need a second process fork and
 * report back through a pipe or an exit code. The last tests leave the store aside and pin the
 * default path rules and the saved key texts.
 */
#include "platform/store/SettingsStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "state/StoreKeys.h"

namespace blinker {
namespace {

namespace fs = std::filesystem;
using Status = SettingsStore::OpenStatus;

// A file that cannot be opened reads as an empty string, because the iterator of a failed stream
// is at its end at once. Callers that compare contents therefore check first that the original is
// not empty.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content and does not create parent directories. The length is passed
// explicitly, so NUL bytes in the junk are written like the others.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Deterministic junk that no SQLite header starts with.
std::string junk(std::size_t size, unsigned seed) {
    std::string out(size, '\0');
    for (auto& c : out) {
        // Unsigned arithmetic wraps by definition, so the same size and seed give the same bytes
        // on each call. SecondRecoveryKeepsTheFirstDamagedCopy relies on that to rebuild what it
        // wrote earlier.
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the byte is taken from
        // bit 16 upwards.
        c = static_cast<char>(seed >> 16);
    }
    return out;
}

// Runs SQL on the file through a connection of the test's own, as another program would.
void runSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // A failing ASSERT returns from this helper only, not from the test that called it. Callers
    // that cannot go on without the SQL having run check HasFatalFailure afterwards.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The text is copied before SQLite's buffer is freed, and the connection is closed before the
    // result is asserted, so a failing statement leaks neither.
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Shared ground of the store tests: a directory of their own, the path of a store that does not
// exist yet, and the log's echo setting to put back at the end.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, and
        // dir_ may be taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "blinker-store-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "settings.db";
        echo_ = Log::get().echo();
        Log::get().setEcho(false);
        // Drops lines left by earlier tests, so counts made with logLinesWith cover this test
        // alone.
        Log::get().take();
    }
    void TearDown() override {
        Log::get().setEcho(echo_);
        // With an error code remove_all reports a failure instead of throwing, so a leftover file
        // cannot turn the clean-up into a test error.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // ASSERT needs a function that returns void, so this one uses EXPECT: a failed open marks the
    // test as failed and still returns whatever pointer came back.
    std::unique_ptr<SettingsStore> openOk(const fs::path& file) {
        auto result = SettingsStore::open(file);
        EXPECT_EQ(result.status, Status::Ok) << result.message;
        EXPECT_NE(result.store, nullptr);
        // A member of a local object is not moved implicitly on return, and a unique_ptr cannot be
        // copied, hence the explicit move.
        return std::move(result.store);
    }
    std::unique_ptr<SettingsStore> openOk() { return openOk(file_); }

    // Log lines since the last call that contain every one of `parts`.
    static std::vector<std::string> logLinesWith(std::initializer_list<std::string_view> parts) {
        std::vector<std::string> out;
        // Taking the lines empties the log, so lines that do not match are dropped too. Two
        // searches over the same events need a single call whose result is kept, as the skipped
        // rows test does.
        for (auto& line : Log::get().take()) {
            bool all = true;
            for (auto part : parts) all = all && line.find(part) != std::string::npos;
            if (all) out.push_back(line);
        }
        return out;
    }

    // Files named "settings.db.damaged-YYYYMMDD-HHMMSS", with an optional "-N" after.
    static bool isDamagedCopyName(std::string_view name) {
        constexpr std::string_view prefix = "settings.db.damaged-";
        if (!name.starts_with(prefix)) return false;
        name.remove_prefix(prefix.size());
        // Removes the digits only when all of them are there; on failure the name stays as it was.
        auto digits = [&](std::size_t count) {
            if (name.size() < count) return false;
            for (std::size_t i = 0; i < count; ++i) {
                if (name[i] < '0' || name[i] > '9') return false;
            }
            name.remove_prefix(count);
            return true;
        };
        auto dash = [&] {
            if (name.empty() || name.front() != '-') return false;
            name.remove_prefix(1);
            return true;
        };
        if (!digits(8) || !dash() || !digits(6)) return false;
        if (name.empty()) return true;
        if (!dash() || name.empty()) return false;
        // The body is empty because digits(1) itself removes one character per round. The loop
        // stops at the first character that is not a digit, and the return below then refuses the
        // name.
        while (!name.empty() && digits(1)) {
        }
        return name.empty();
    }

    std::vector<fs::path> damagedCopies() const {
        std::vector<fs::path> out;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            if (isDamagedCopyName(entry.path().filename().string())) out.push_back(entry.path());
        }
        // Directory iteration has no defined order, so sorting makes the indexes used by the tests
        // stable.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir_;
    fs::path file_;
    bool echo_ = true;
};

TEST_F(SettingsStoreTest, IntAndFloatAreSeparateKindsWithDefaults) {
    // Expects a store without values and leaves behind the ints A=1 and a=3 and the float A=2.5.
    // The same steps run on a store in memory and on one with a file, so both must behave alike.
    auto check = [](SettingsStore& store) {
        EXPECT_EQ(store.getInt("A"), 0);
        EXPECT_EQ(store.getInt("A", -7), -7);
        EXPECT_EQ(store.getFloat("A", 0.25f), 0.25f);
        store.setInt("A", 1);
        EXPECT_EQ(store.getFloat("A", 0.25f), 0.25f) << "an int must not answer a float read";
        store.setFloat("A", 2.5f);
        store.setInt("a", 3);  // keys are case-sensitive
        EXPECT_EQ(store.getInt("A", -7), 1);
        EXPECT_EQ(store.getFloat("A", 0.0f), 2.5f);
        EXPECT_EQ(store.getInt("a"), 3);
        // Only an int was stored under the lower-case key, so the float read still gives the
        // caller's default.
        EXPECT_EQ(store.getFloat("a", 9.0f), 9.0f);
    };
    auto memory = SettingsStore::inMemory();
    check(*memory);
    EXPECT_TRUE(memory->path().empty());

    auto store = openOk();
    check(*store);
    EXPECT_EQ(store->path(), file_);
    // The old store has to go before the next open. In a plain assignment openOk would run first,
    // while the old store still held the lock, and would find the file locked.
    store.reset();

    store = openOk();
    EXPECT_EQ(store->getInt("A"), 1);
    EXPECT_EQ(store->getFloat("A", 0.0f), 2.5f);
    EXPECT_EQ(store->getInt("a"), 3);
    EXPECT_EQ(store->getFloat("a", 9.0f), 9.0f);
    using IntList = std::vector<std::pair<std::string, std::int64_t>>;
    using FloatList = std::vector<std::pair<std::string, float>>;
    // The lists come back in byte order of the key, where upper-case A (65) precedes lower-case a
    // (97).
    EXPECT_EQ(store->ints(), (IntList{{"A", 1}, {"a", 3}}));
    EXPECT_EQ(store->floats(), (FloatList{{"A", 2.5f}}));
}

TEST_F(SettingsStoreTest, ValuesSurviveCloseAndReopenInNewDirectories) {
    // Neither "deep" nor "er" exists yet, so the first open has to create both directories.
    const fs::path nested = dir_ / "deep" / "er" / "settings.db";
    {
        auto store = openOk(nested);
        store->setInt(keys::Coins, 100);
        store->setFloat(keys::MusicVolume, 0.3f);
    }
    {
        auto store = openOk(nested);
        EXPECT_EQ(store->getInt(keys::Coins), 100);
        EXPECT_EQ(store->getFloat(keys::MusicVolume, keys::DefaultVolume), 0.3f);
        store->setInt(keys::Coins, 40);  // overwrite, not a second row
        store->setFloat(keys::MusicVolume, 0.9f);
    }
    auto store = openOk(nested);
    EXPECT_EQ(store->getInt(keys::Coins), 40);
    EXPECT_EQ(store->getFloat(keys::MusicVolume, keys::DefaultVolume), 0.9f);
    // Two sessions wrote the same keys, so a count of one shows that the second write replaced the
    // row.
    EXPECT_EQ(store->ints().size(), 1u);
    EXPECT_EQ(store->floats().size(), 1u);
}

TEST_F(SettingsStoreTest, OddKeysRoundTripThroughReopen) {
    // Keys that would break SQL built by joining strings, and keys that only differ where text
    // handling might cut or fold them. The two with a NUL share the bytes before it and would
    // collide if passed as C strings; their explicit lengths, 3+1+6=10 and 3+1+5=9, keep the NUL
    // and what follows.
    const std::vector<std::string> odd = {
        "",
        "x'); DROP TABLE ints;--",
        "\"quoted\"; DELETE FROM floats; SELECT '",
        "?1 :key @v $x",
        "Ключ 🚗 ключ",
        std::string(10 * 1024, 'k'),
        std::string("nul\0inside", 10),
        std::string("nul\0other", 9),
        "\xff\xfe not utf-8",
        "Coins",
        "coins",
    };
    {
        auto store = openOk();
        for (std::size_t i = 0; i < odd.size(); ++i) {
            // The value is derived from the index, so two keys that were mixed up show as a wrong
            // number. Key 3 holds the int 4 and the float 3.5.
            store->setInt(odd[i], static_cast<std::int64_t>(i) + 1);
            store->setFloat(odd[i], static_cast<float>(i) + 0.5f);
        }
    }
    auto store = openOk();
    for (std::size_t i = 0; i < odd.size(); ++i) {
        SCOPED_TRACE("key #" + std::to_string(i));
        EXPECT_EQ(store->getInt(odd[i], -1), static_cast<std::int64_t>(i) + 1);
        EXPECT_EQ(store->getFloat(odd[i], -1.0f), static_cast<float>(i) + 0.5f);
    }
    const auto ints = store->ints();
    ASSERT_EQ(ints.size(), odd.size());
    // Strictly rising neighbours prove both the order and the absence of duplicates. std::string
    // compares bytes as unsigned, which puts the key starting with 0xff last.
    for (std::size_t i = 1; i < ints.size(); ++i) EXPECT_LT(ints[i - 1].first, ints[i].first);
    EXPECT_EQ(store->floats().size(), odd.size());
}

TEST_F(SettingsStoreTest, ExtremeValuesRoundTripAndNanIsRefused) {
    constexpr auto inf = std::numeric_limits<float>::infinity();
    // The edges of the float range plus a value with no short decimal form. A double holds each
    // float exactly, so the comparison after reopening can ask for equality instead of closeness.
    const std::vector<std::pair<std::string, float>> floats = {
        {"max", std::numeric_limits<float>::max()},
        {"lowest", std::numeric_limits<float>::lowest()},
        {"denorm", std::numeric_limits<float>::denorm_min()},
        {"inf", inf},
        {"-inf", -inf},
        {"third", 1.0f / 3.0f},
    };
    {
        auto store = openOk();
        store->setInt("min", std::numeric_limits<std::int64_t>::min());
        store->setInt("max", std::numeric_limits<std::int64_t>::max());
        for (const auto& [key, value] : floats) store->setFloat(key, value);

        // A good value goes in first, so the refused writes below have something they could
        // wrongly replace. The log is drained after it to make the count of NaN lines exact.
        store->setFloat("nan", 0.5f);
        Log::get().take();
        store->setFloat("nan", std::nanf(""));
        store->setFloat("nan", -std::nanf(""));
        EXPECT_EQ(store->getFloat("nan", 0.0f), 0.5f);
        EXPECT_EQ(logLinesWith({"NaN", "\"nan\""}).size(), 1u) << "one line per key, not per write";
        store->setFloat("fresh-nan", std::nanf(""));
        // This key never had a valid value, so the refused write must leave it absent and the
        // default is returned.
        EXPECT_EQ(store->getFloat("fresh-nan", 7.0f), 7.0f);
    }
    auto store = openOk();
    EXPECT_EQ(store->getInt("min"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(store->getInt("max"), std::numeric_limits<std::int64_t>::max());
    for (const auto& [key, value] : floats) EXPECT_EQ(store->getFloat(key, 0.0f), value) << key;
    EXPECT_EQ(store->getFloat("nan", 0.0f), 0.5f);
    EXPECT_EQ(store->getFloat("fresh-nan", 7.0f), 7.0f);

    // The refusal must not depend on the database, so the store without a file is held to the same
    // rule.
    auto memory = SettingsStore::inMemory();
    memory->setFloat("v", 2.0f);
    memory->setFloat("v", std::nanf(""));
    EXPECT_EQ(memory->getFloat("v", 0.0f), 2.0f);
}

// A write that returned must be on disk even if the process dies right after.
TEST_F(SettingsStoreTest, WritesThatReturnedSurviveSigkill) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        auto result = SettingsStore::open(file_);
        if (!result.store) ::_exit(2);
        // The child writes until it is killed, and reports a number only after both setters for it
        // have returned. What the parent reads from the pipe is therefore a lower bound for what
        // the file must hold.
        for (std::int64_t i = 1;; ++i) {
            result.store->setInt("Counter", i);
            result.store->setFloat("Half", static_cast<float>(i) / 2.0f);
            // _exit skips the destructors and exit handlers that the child inherited from the test
            // runner.
            if (::write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(3);
        }
    }
    ::close(fds[1]);
    std::int64_t lastReturned = 0;
    std::int64_t got = 0;
    // Waiting for 200 reports makes sure that the kill lands in the middle of steady writing. If
    // the child ends early, the read returns 0, because the parent has closed its own write end,
    // and the loop stops.
    while (lastReturned < 200 && ::read(fds[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got)) {
        lastReturned = got;
    }
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that left by itself was not killed while writing, and its exit code tells which step
    // failed: 2 for the open, 3 for the report.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended early with " << WEXITSTATUS(status);
    // Reports still in the pipe were written after their write returned, too.
    while (::read(fds[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got)) lastReturned = got;
    ::close(fds[0]);
    ASSERT_GE(lastReturned, 200);

    auto store = openOk();
    const std::int64_t counter = store->getInt("Counter");
    // If 250 was the last number reported, Counter must be 250, or 251 when the kill came after
    // the next setInt but before its report. Half must then be at least 125.
    EXPECT_GE(counter, lastReturned);
    EXPECT_LE(counter, lastReturned + 1);  // at most the write under way when killed
    EXPECT_GE(store->getFloat("Half", 0.0f), static_cast<float>(lastReturned) / 2.0f);
}

// One way to spoil a file. The function receives the path of the store to be opened and has to
// leave a file there that is not empty.
struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* why;  // what the log line must say
};

// GoogleTest finds this overload by argument type and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class DamagedFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, IsMovedAsideIntactAndAFreshStoreWorks) {
    GetParam().make(file_);
    // Some cases use ASSERT inside their lambda, which leaves only the lambda. Without this check
    // the test would go on with a half-built file.
    if (HasFatalFailure()) return;
    const std::string original = readBytes(file_);
    // An empty file counts as a fresh store, so it could not lead to a recovery, and an empty
    // string is also what readBytes gives for a missing file.
    ASSERT_FALSE(original.empty());

    auto result = SettingsStore::open(file_);
    ASSERT_EQ(result.status, Status::Recovered) << result.message;
    ASSERT_NE(result.store, nullptr);
    const auto copies = damagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    // Comparing inside EXPECT_TRUE keeps thousands of junk bytes out of the failure output.
    EXPECT_TRUE(readBytes(copies[0]) == original) << "the damaged copy differs from the original";
    EXPECT_EQ(logLinesWith({file_.string(), "damaged", GetParam().why, copies[0].string()}).size(), 1u);
    EXPECT_NE(result.message.find(GetParam().why), std::string::npos) << result.message;

    auto& store = *result.store;
    EXPECT_TRUE(store.ints().empty());
    store.setInt(keys::Coins, 77);
    store.setFloat(keys::SoundVolume, 0.5f);
    // Closes the fresh store and gives up its lock, so the open below really reads from the file.
    result.store.reset();

    auto again = openOk();
    EXPECT_EQ(again->getInt(keys::Coins), 77);
    EXPECT_EQ(again->getFloat(keys::SoundVolume, 1.0f), 0.5f);
    // Checked once more after writing, closing and reopening, since a copy that still shared a
    // file with the new store would have changed by now.
    EXPECT_TRUE(readBytes(copies[0]) == original) << "the damaged copy changed later";
}

INSTANTIATE_TEST_SUITE_P(
    SettingsStore, DamagedFileTest,
    ::testing::Values(
        DamageCase{"Garbage", [](const fs::path& f) { writeBytes(f, junk(6000, 1)); }, "not a database"},
        DamageCase{"GarbageWithSqliteHeader",
                   [](const fs::path& f) { writeBytes(f, std::string("SQLite format 3", 16) + junk(8000, 2)); },
                   "not a database"},
        DamageCase{"TruncatedDatabase",
                   [](const fs::path& f) {
                       {
                           // The store lives in its own block, so it is closed before the bytes
                           // are read and its rows have reached the main file.
                           auto result = SettingsStore::open(f);
                           ASSERT_NE(result.store, nullptr);
                           for (int i = 0; i < 2000; ++i) result.store->setInt("key-" + std::to_string(i), i);
                       }
                       const std::string whole = readBytes(f);
                       // Proves that the cut really removes something: the file must exceed 16384
                       // bytes, and the next line keeps the first 12288.
                       ASSERT_GT(whole.size(), 4u * 4096u);
                       writeBytes(f, whole.substr(0, 3 * 4096));
                   },
                   "malformed"},
        DamageCase{"TablesOfTheWrongShape",
                   [](const fs::path& f) { runSql(f, "CREATE TABLE ints(a, b); CREATE TABLE floats(a, b);"); },
                   "wrong shape"},
        DamageCase{"KeyNotUnique",
                   [](const fs::path& f) {
                       // The column names are the expected ones, but nothing makes the key unique.
                       // The shape check has to look at the key constraint and not just at names.
                       runSql(f,
                              "CREATE TABLE ints(key TEXT, value INTEGER);"
                              "CREATE TABLE floats(key TEXT, value REAL);");
                   },
                   "wrong shape"},
        DamageCase{"SomeoneElsesDatabase",
                   [](const fs::path& f) { runSql(f, "CREATE TABLE cars(id INTEGER); INSERT INTO cars VALUES(1);"); },
                   "not a settings database"}),
    [](const auto& info) { return std::string(info.param.name); });

// One SQL answer of the file, through a connection of the test's own.
std::int64_t sqlNumber(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    // Stays -1 if opening, preparing or stepping fails. zeroPage asserts a page of at least 1, so
    // a failed lookup passed to it ends as a test failure and not as a wrong write.
    std::int64_t value = -1;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    // The value has been read by now, as finalizing ends access to the row. The statement must go
    // before the connection, because sqlite3_close refuses while one is open; finalizing a null
    // statement does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

// Zeroes one page of the file (numbered from 1), as a bad disk block would.
void zeroPage(const fs::path& file, std::int64_t page) {
    std::string bytes = readBytes(file);
    ASSERT_GE(page, 1);
    ASSERT_LE(static_cast<std::size_t>(page) * 4096u, bytes.size());
    // Works on pages of 4096 bytes. Page 2 covers the bytes from 4096 to 8191, and the check above
    // makes sure that the whole page lies inside the file.
    std::fill_n(bytes.begin() + (page - 1) * 4096, 4096, '\0');
    writeBytes(file, bytes);
}

// What still reads of a damaged file is carried into the fresh store, and the
// numbers the player is told say how much.
TEST_F(SettingsStoreTest, WhatStillReadsOfADamagedFileIsKept) {
    // A played store: coins, unlocks, cars and volumes.
    const std::vector<std::pair<std::string, std::int64_t>> played = {
        {"Coins", 7000},    {"UnlockParking", 10}, {"UnlockDrift", 10}, {"UnlockStunt", 4},       {"Cars", 2},
        {"Cars0", 1},       {"Cars1", 1},          {"Cars2", 1},        {"ParkingRuleLevels", 9}, {"DriftLevels", 9},
        {"StuntLevels", 3}, {"Modes", 1}};
    // Leaves 12 ints and 2 floats in a closed store. The damage done afterwards decides how many
    // of the 14 can come back.
    const auto writePlayed = [&](const fs::path& f) {
        auto result = SettingsStore::open(f);
        ASSERT_NE(result.store, nullptr);
        for (const auto& [key, value] : played) result.store->setInt(key, value);
        result.store->setFloat(keys::SoundVolume, 0.5f);
        result.store->setFloat(keys::MusicVolume, 0.25f);
    };
    // Damage together with the outcome it must lead to. Found counts the rows that could still be
    // read, recovered those that were also valid, and unreadable says that some part could not be
    // read at all.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
        int recovered, found;  // -1: as the case computes below
        bool unreadable;
        std::vector<std::string> kept, lost;  // keys the fresh store holds, and does not
    };
    // Set by the second case while it damages its file and read when the expected counts are
    // worked out, so it has to outlive the case table and is captured by reference.
    int onTheLostPage = 0;
    const Case cases[] = {
        {"the page of the table the game hardly uses zeroed",
         [&](const fs::path& f) {
             writePlayed(f);
             // The page number is looked up before the file is rewritten. Both volumes sit on the
             // lost page and cannot even be counted, so the case expects 12 of 12 with the
             // unreadable flag set, not 12 of 14.
             zeroPage(f, sqlNumber(f, "SELECT rootpage FROM sqlite_master WHERE name = 'floats'"));
         },
         12,
         12,
         true,
         {"Coins", "UnlockParking", "UnlockDrift", "UnlockStunt", "Cars2"},
         {"SoundVolume"}},
        {"a page in the middle of a long table zeroed",
         [&](const fs::path& f) {
             {
                 auto result = SettingsStore::open(f);
                 ASSERT_NE(result.store, nullptr);
                 // Starting at 10000 gives each key five digits, so byte order equals numeric
                 // order. The first and last keys then lie on the outer leaves, away from the page
                 // that is lost.
                 for (int i = 0; i < 2000; ++i) result.store->setInt("key-" + std::to_string(10000 + i), i);
             }
             // Picks the fifth leaf of the ints table in tree order. The dbstat table exists only
             // in SQLite builds that include it; elsewhere sqlNumber returns -1 and the assertion
             // below fails.
             const std::string leaf =
                 "FROM dbstat WHERE name = 'ints' AND pagetype = 'leaf' ORDER BY path LIMIT 1 OFFSET 4";
             // The cells must be counted while the page is still intact. One cell is one row here,
             // so this is the number of keys that will be missing.
             onTheLostPage = static_cast<int>(sqlNumber(f, "SELECT ncell " + leaf));
             ASSERT_GT(onTheLostPage, 0);
             zeroPage(f, sqlNumber(f, "SELECT pageno " + leaf));
         },
         -1,
         -1,
         true,
         {"key-10000", "key-11999"},
         {}},
        {"rows of the wrong type in a store missing a table",
         [&](const fs::path& f) {
             // There is no floats table, which makes the file damaged although each row can be
             // read. 'yes' and the blob keep their own types in an INTEGER column, so 14 rows are
             // found, 12 are recovered and nothing is unreadable.
             runSql(f,
                    "CREATE TABLE ints(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
                    "INSERT INTO ints VALUES ('Coins', 7000), ('UnlockParking', 10), ('UnlockDrift', 10),"
                    " ('UnlockStunt', 4), ('Cars', 2), ('Cars0', 1), ('Cars1', 1), ('Cars2', 1),"
                    " ('ParkingRuleLevels', 9), ('DriftLevels', 9), ('StuntLevels', 3), ('Modes', 1),"
                    " ('Cars3', 'yes'), ('Cars4', x'01');");
         },
         12,
         14,
         false,
         {"Coins", "Cars2", "Modes"},
         {"Cars3", "Cars4"}},
        {"not a database at all", [](const fs::path& f) { writeBytes(f, junk(6000, 9)); }, 0, 0, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Starts each case from an empty directory; copies left by the case before would break the
        // count of one below.
        fs::remove_all(dir_, ec);
        fs::create_directories(dir_);
        c.damage(file_);
        if (HasFatalFailure()) return;
        const std::string original = readBytes(file_);

        auto result = SettingsStore::open(file_);
        ASSERT_EQ(result.status, Status::Recovered) << result.message;
        ASSERT_TRUE(result.salvage.has_value());
        // With 50 rows on the zeroed page both numbers become 1950: lost rows are missing from
        // found as well, because nobody can count what does not read.
        const int recovered = c.recovered >= 0 ? c.recovered : 2000 - onTheLostPage;
        const int found = c.found >= 0 ? c.found : 2000 - onTheLostPage;
        EXPECT_EQ(result.salvage->recovered, recovered);
        EXPECT_EQ(result.salvage->found, found);
        EXPECT_EQ(result.salvage->unreadable, c.unreadable);
        SettingsStore& store = *result.store;
        EXPECT_EQ(static_cast<int>(store.ints().size() + store.floats().size()), recovered);
        // No case stores -1, so getting the default back means that the key is absent.
        for (const std::string& key : c.kept) EXPECT_NE(store.getInt(key, -1), -1) << key;
        for (const std::string& key : c.lost) EXPECT_EQ(store.getInt(key, -1), -1) << key;
        // Told once: the menu takes it, and a later look finds nothing.
        const auto told = store.takeSalvage();
        ASSERT_TRUE(told.has_value());
        EXPECT_EQ(told->recovered, recovered);
        EXPECT_FALSE(store.takeSalvage().has_value());
        result.store.reset();

        const auto copies = damagedCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(readBytes(copies[0]) == original) << "the damaged copy changed";
        // The fresh file must now pass as an ordinary store: no second recovery, no salvage
        // report, and the same number of values as before.
        auto again = SettingsStore::open(file_);
        EXPECT_EQ(again.status, Status::Ok) << again.message;
        EXPECT_FALSE(again.salvage.has_value());
        ASSERT_NE(again.store, nullptr);
        EXPECT_EQ(static_cast<int>(again.store->ints().size() + again.store->floats().size()), recovered)
            << "the salvage reached the file";
        if (!c.kept.empty() && c.kept.front() == "Coins") {
            EXPECT_EQ(again.store->getInt("Coins"), 7000);
        }
    }
}

TEST_F(SettingsStoreTest, DamagedFileMovesItsWalAndShmAlong) {
    const std::string main = junk(5000, 3);
    const std::string wal = junk(3000, 4);
    const std::string shm = junk(32768, 5);
    writeBytes(file_, main);
    // SQLite finds these side files by adding a suffix to the name of the database. They must
    // therefore be renamed together with it, or the fresh store would meet a log that belongs to
    // another file.
    writeBytes(file_.string() + "-wal", wal);
    writeBytes(file_.string() + "-shm", shm);

    auto result = SettingsStore::open(file_);
    ASSERT_EQ(result.status, Status::Recovered) << result.message;
    const auto copies = damagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(readBytes(copies[0]) == main);
    EXPECT_TRUE(readBytes(copies[0].string() + "-wal") == wal);
    EXPECT_TRUE(readBytes(copies[0].string() + "-shm") == shm);

    // The fresh store must not have picked up the old log.
    result.store->setInt("x", 1);
    result.store.reset();
    EXPECT_EQ(openOk()->ints().size(), 1u);
}

// Closing a connection normally folds the -wal into the main file; a damaged
// store must leave with both exactly as they were.
TEST_F(SettingsStoreTest, DamagedDatabaseWithAPendingWalIsNotCheckpointed) {
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        // Without this setting, closing the last connection would fold the log into the main file
        // and delete it, and the test would have nothing pending to protect.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        const int rc = sqlite3_exec(db,
                                    "PRAGMA journal_mode=WAL;"
                                    "CREATE TABLE ints(a, b); CREATE TABLE floats(a, b);"
                                    "INSERT INTO ints VALUES('Coins', 5);",
                                    nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK);
    }
    // Both files are recorded before the store sees them. The wrongly shaped tables mark the
    // database as damaged, so the open has to read it and still leave both files unchanged.
    const std::string main = readBytes(file_);
    const std::string wal = readBytes(file_.string() + "-wal");
    ASSERT_FALSE(wal.empty()) << "the fixture needs unfolded changes in the -wal";

    auto result = SettingsStore::open(file_);
    ASSERT_EQ(result.status, Status::Recovered) << result.message;
    const auto copies = damagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(readBytes(copies[0]) == main) << "the main file was written on the way out";
    EXPECT_TRUE(readBytes(copies[0].string() + "-wal") == wal) << "the -wal was folded in or lost";
}

TEST_F(SettingsStoreTest, SecondRecoveryKeepsTheFirstDamagedCopy) {
    writeBytes(file_, junk(5000, 6));
    // The result is a temporary, so the store inside it is destroyed at the end of this statement
    // and its lock is free for the next round.
    ASSERT_EQ(SettingsStore::open(file_).status, Status::Recovered);
    writeBytes(file_, junk(5000, 7));
    ASSERT_EQ(SettingsStore::open(file_).status, Status::Recovered);
    const auto copies = damagedCopies();
    // Both recoveries can fall within the same second and so get the same time stamp; the name
    // then needs its "-N" ending to keep the two apart.
    ASSERT_EQ(copies.size(), 2u);
    std::vector<std::string> contents = {readBytes(copies[0]), readBytes(copies[1])};
    // Which copy holds which junk does not matter here, so both lists are sorted before they are
    // compared.
    std::sort(contents.begin(), contents.end());
    std::vector<std::string> expected = {junk(5000, 6), junk(5000, 7)};
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(contents == expected) << "an earlier damaged copy was replaced";
}

TEST_F(SettingsStoreTest, EmptyFileIsAFreshStoreNotDamage) {
    writeBytes(file_, "");
    auto store = openOk();
    // The open must not only succeed but also leave no copy behind, which shows that the file was
    // never taken for a damaged one.
    EXPECT_TRUE(damagedCopies().empty());
    store->setInt("k", 5);
    store.reset();
    EXPECT_EQ(openOk()->getInt("k"), 5);
}

TEST_F(SettingsStoreTest, RowsOfTheWrongTypeAreSkippedByKey) {
    {
        auto store = openOk();
        store->setInt(keys::Coins, 5);
        store->setInt(keys::Modes, 6);
        store->setFloat(keys::SoundVolume, 0.5f);
        store->setFloat(keys::MusicVolume, 0.25f);
    }
    // SQLite keeps values that do not fit the column type: 'lots' stays text, 2.5 stays a fraction
    // in an INTEGER column, and the blob stays a blob. 1e300 is a proper REAL but far above the
    // largest float, about 3.4e38, so it has to be skipped as well.
    runSql(file_,
           "UPDATE ints SET value = 'lots' WHERE key = 'Coins';"
           "INSERT INTO ints VALUES('Fraction', 2.5);"
           "UPDATE floats SET value = x'00ff' WHERE key = 'SoundVolume';"
           "INSERT INTO floats VALUES('Huge', 1e300);");
    if (HasFatalFailure()) return;
    Log::get().take();

    auto store = openOk();
    // Bad rows read as if they were absent, while the good row beside them in the same table keeps
    // its value. One bad row must not turn the whole file into a damaged one.
    EXPECT_EQ(store->getInt(keys::Coins, -1), -1);
    EXPECT_EQ(store->getInt("Fraction", -1), -1);
    EXPECT_EQ(store->getInt(keys::Modes), 6);
    EXPECT_EQ(store->getFloat(keys::SoundVolume, keys::DefaultVolume), 1.0f);
    EXPECT_EQ(store->getFloat("Huge", -1.0f), -1.0f);
    EXPECT_EQ(store->getFloat(keys::MusicVolume, keys::DefaultVolume), 0.25f);
    // Kept in a variable because the search empties the log, and the loop below goes through these
    // lines once per key.
    const auto skipped = logLinesWith({"skipped", file_.string()});
    ASSERT_EQ(skipped.size(), 4u);
    for (const char* key : {"\"Coins\"", "\"Fraction\"", "\"SoundVolume\"", "\"Huge\""}) {
        EXPECT_EQ(std::count_if(skipped.begin(), skipped.end(),
                                [&](const std::string& line) { return line.find(key) != std::string::npos; }),
                  1)
            << key;
    }

    // Writing the key again replaces the bad row.
    store->setInt(keys::Coins, 9);
    store->setFloat(keys::SoundVolume, 0.75f);
    store.reset();
    store = openOk();
    EXPECT_EQ(store->getInt(keys::Coins), 9);
    EXPECT_EQ(store->getFloat(keys::SoundVolume, 1.0f), 0.75f);
    // The lines of the first open were taken above, so a line about Coins could only come from
    // this reopening. Fraction and Huge were not rewritten and are left out of the check.
    EXPECT_TRUE(logLinesWith({"skipped", "Coins"}).empty());
}

TEST_F(SettingsStoreTest, SecondInstanceIsLockedOutAndTheFirstKeepsWorking) {
    auto first = openOk();
    first->setInt(keys::Coins, 1);

    // The same process is refused as well, and the result must carry a message with the path but
    // no store.
    auto second = SettingsStore::open(file_);
    EXPECT_EQ(second.status, Status::Locked);
    EXPECT_EQ(second.store, nullptr);
    EXPECT_NE(second.message.find(file_.string()), std::string::npos) << second.message;

    // Another process, the way a second copy of the game would meet it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child inherits the first store but opens the path by itself, so it competes for the
        // lock like an unrelated program. It leaves through _exit, which keeps it from running the
        // destructor of the inherited store.
        auto result = SettingsStore::open(file_);
        const bool ok = result.status == Status::Locked && !result.store &&
                        result.message.find(file_.string()) != std::string::npos;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child cannot report through GoogleTest, so its verdict arrives as the exit code, 0
    // meaning that it was locked out with a message naming the file.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    first->setInt(keys::Coins, 2);
    EXPECT_EQ(first->getInt(keys::Coins), 2);
    first.reset();
    EXPECT_EQ(openOk()->getInt(keys::Coins), 2);  // the lock went with the store
}

TEST_F(SettingsStoreTest, LockedOpenNeverTouchesTheDatabase) {
    // Even a damaged file is left alone while another instance holds the store.
    const std::string garbage = junk(5000, 8);
    writeBytes(file_, garbage);
    const int fd = ::open((file_.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // Holds the lock without any store. An flock belongs to the open file description and not to
    // the process, so the open below conflicts with it even though the same process makes both
    // calls.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

    const auto result = SettingsStore::open(file_);
    ::close(fd);
    EXPECT_EQ(result.status, Status::Locked);
    // The file is junk that would otherwise be moved aside, so unchanged bytes and no copy show
    // that the lock is tested before the content.
    EXPECT_TRUE(readBytes(file_) == garbage) << "the locked-out open changed the file";
    EXPECT_TRUE(damagedCopies().empty());
    EXPECT_FALSE(fs::exists(file_.string() + "-wal"));
}

// Another program holding the write lock stands in for a disk that refuses writes.
TEST_F(SettingsStoreTest, FailedWritesStayInMemoryLogOnceAndAreSavedLater) {
    auto store = openOk();
    store->setInt(keys::Coins, 1);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock now; a plain BEGIN would wait for the first write, and the
    // store's own writes would still succeed.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Log::get().take();
    store->setInt(keys::Coins, 10);
    store->setFloat(keys::MusicVolume, 0.5f);
    // Overwrites a value that is itself still unsaved. The later save has to bring 11 to the file,
    // not the 10 that failed first.
    store->setInt(keys::Coins, 11);
    EXPECT_EQ(store->getInt(keys::Coins), 11);
    EXPECT_EQ(store->getFloat(keys::MusicVolume, 1.0f), 0.5f);
    // Three writes failed, but only one line may appear, so a disk that stays broken does not
    // flood the log.
    EXPECT_EQ(logLinesWith({"error:", "cannot save", file_.string()}).size(), 1u);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The next successful write also saves what failed before.
    store->setInt(keys::Modes, 2);
    store.reset();
    store = openOk();
    EXPECT_EQ(store->getInt(keys::Coins), 11);
    EXPECT_EQ(store->getFloat(keys::MusicVolume, 1.0f), 0.5f);
    EXPECT_EQ(store->getInt(keys::Modes), 2);
}

// A disk that fills: what the file refuses stays in memory, the store says why,
// and it reaches the file once there is room. (A file size limit stands in for
// the full disk, in a child process so nothing else of the tests meets it.)
TEST_F(SettingsStoreTest, AFullDiskKeepsValuesInMemorySaysWhyAndSavesThemOnceThereIsRoom) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        std::string report;
        // A failed EXPECT in the child would be lost with it, so failures are gathered as text and
        // sent to the parent, which expects to receive nothing.
        const auto check = [&](bool ok, const char* what) {
            if (!ok) report += std::string(what) + "\n";
        };
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
        auto result = SettingsStore::open(file_);
        if (!result.store) ::_exit(2);
        SettingsStore& store = *result.store;
        // This write succeeds and also makes sure that a -wal file exists, whose size is needed
        // for the limit below.
        store.setInt(keys::Coins, 1);
        check(!store.saveTrouble(), "trouble before the disk filled");

        rlimit room{};
        ::getrlimit(RLIMIT_FSIZE, &room);
        rlimit full = room;
        // With the limit at the present size of the -wal, the next append to it fails. Only the
        // soft limit is lowered, because a process may raise that one again up to the hard limit.
        full.rlim_cur = static_cast<rlim_t>(fs::file_size(file_.string() + "-wal"));
        ::setrlimit(RLIMIT_FSIZE, &full);
        store.setInt(keys::Coins, 2);
        store.setFloat(keys::SoundVolume, 0.5f);
        check(store.getInt(keys::Coins) == 2 && store.getFloat(keys::SoundVolume, 1.0f) == 0.5f,
              "the values were not kept in memory");
        const auto trouble = store.saveTrouble();
        check(trouble && trouble->cause == SettingsStore::SaveTrouble::Cause::DiskFull, "not told the disk is full");
        // Counts the values that wait, not the attempts: Coins and SoundVolume make two.
        check(trouble && trouble->unsaved == 2, "not told two values wait");
        store.retryWhenDue();  // the first retry is due at once, and fails
        check(store.saveTrouble().has_value(), "a retry on a full disk claimed success");

        ::setrlimit(RLIMIT_FSIZE, &room);
        store.retryWhenDue();  // tried a moment ago: not yet
        check(store.saveTrouble().has_value(), "retried again at once");
        // An explicit retry does not wait for the next due time, so it succeeds where retryWhenDue
        // has just held back.
        check(store.retrySaving(), "a retry with room failed");
        check(!store.saveTrouble(), "still in trouble after saving");
        // The store must be closed before the path is opened again, otherwise the child would lock
        // itself out.
        result.store.reset();
        auto again = SettingsStore::open(file_);
        check(again.store && again.store->getInt(keys::Coins) == 2 &&
                  again.store->getFloat(keys::SoundVolume, 1.0f) == 0.5f,
              "the kept values did not reach the file");
        const bool written = ::write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        ::_exit(written ? 0 : 3);
    }
    ::close(fds[1]);
    std::string report;
    char buf[256];
    // Reads until the child's end of the pipe closes, and does so before waitpid, so a long report
    // cannot block the child while the parent waits for it.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died";
    // Exit code 2 means that the store did not open and 3 that the report could not be written; in
    // both cases an empty report would prove nothing.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(report, "");
}

TEST_F(SettingsStoreTest, UnusablePathsFailWithAMessageNamingTheFile) {
    const fs::path isDir = dir_ / "adir";
    fs::create_directories(isDir);
    const fs::path blocker = dir_ / "plainfile";
    writeBytes(blocker, "x");
    // A directory in place of the file, a path that leads through a plain file, and no path at
    // all. They must fail without a store and without counting as damage.
    for (const fs::path& file : {isDir, blocker / "sub" / "settings.db", fs::path()}) {
        SCOPED_TRACE(file.string());
        const auto result = SettingsStore::open(file);
        EXPECT_EQ(result.status, Status::Failed);
        EXPECT_EQ(result.store, nullptr);
        EXPECT_FALSE(result.message.empty());
        EXPECT_NE(result.message.find(file.string()), std::string::npos) << result.message;
    }
    // The plain file in the way must not be replaced by a directory or a database.
    EXPECT_EQ(readBytes(blocker), "x");
}

// Protects the two environment variables that decide the default path. They belong to the whole
// process, so changes left behind would reach later tests.
class DefaultPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            // The value is copied, since the pointer from getenv may not survive a later setenv.
            // An empty optional records that the variable was not set, which differs from being
            // set to nothing.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) set(name.c_str(), value);
    }
    // An empty optional removes the variable, so the same function serves the test cases and the
    // restoring of the old state.
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DefaultPathTest, FollowsXdgThenHomeAndTheOverrideWins) {
    struct Case {
        std::optional<std::string> xdg, home;
        std::optional<fs::path> dataDir;
        fs::path expected;
    };
    // An absolute XDG_DATA_HOME is used and a relative one is ignored in favour of HOME. The
    // override beats both, may be relative, and holds the file directly, without a "blinker"
    // directory in between.
    const Case cases[] = {
        {"/xdg/data", "/home/p", std::nullopt, "/xdg/data/blinker/settings.db"},
        {std::nullopt, "/home/p", std::nullopt, "/home/p/.local/share/blinker/settings.db"},
        {"", "/home/p", std::nullopt, "/home/p/.local/share/blinker/settings.db"},
        {"relative/data", "/home/p", std::nullopt, "/home/p/.local/share/blinker/settings.db"},
        {"/xdg/data", "/home/p", fs::path("/games/blinker"), "/games/blinker/settings.db"},
        {std::nullopt, std::nullopt, fs::path("data"), "data/settings.db"},
    };
    for (const auto& c : cases) {
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(defaultStorePath(c.dataDir), c.expected)
            << "XDG_DATA_HOME=" << c.xdg.value_or("(unset)") << " HOME=" << c.home.value_or("(unset)");
    }
    // With no usable HOME the path still names the file.
    set("XDG_DATA_HOME", std::nullopt);
    set("HOME", std::nullopt);
    // Only the file name is pinned here; which directory is chosen without HOME is left open.
    EXPECT_EQ(defaultStorePath(std::nullopt).filename(), "settings.db");
}

// Existing save files hold these texts; a renamed constant would silently reset a player's progress.
TEST(StoreKeys, TextsAreTheSavedNames) {
    // The texts are repeated as literals on purpose, since comparing a constant with itself would
    // prove nothing. "Controlers" has to keep this spelling to match what is already saved.
    const std::pair<std::string_view, const char*> names[] = {
        {keys::Coins, "Coins"},
        {keys::Cars, "Cars"},
        {keys::Modes, "Modes"},
        {keys::ParkingRuleLevels, "ParkingRuleLevels"},
        {keys::DriftLevels, "DriftLevels"},
        {keys::StuntLevels, "StuntLevels"},
        {keys::UnlockParking, "UnlockParking"},
        {keys::UnlockDrift, "UnlockDrift"},
        {keys::UnlockStunt, "UnlockStunt"},
        {keys::Controlers, "Controlers"},
        {keys::ArrowControl, "ArrowControl"},
        {keys::SoundVolume, "SoundVolume"},
        {keys::MusicVolume, "MusicVolume"},
    };
    for (const auto& [constant, text] : names) EXPECT_EQ(constant, text);
    // The number is appended as plain decimal digits without padding, so 10 gives "Cars10".
    EXPECT_EQ(keys::carOwned(0), "Cars0");
    EXPECT_EQ(keys::carOwned(5), "Cars5");
    EXPECT_EQ(keys::carOwned(10), "Cars10");
}

}  // namespace
}  // namespace blinker
