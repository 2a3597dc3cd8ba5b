// Everything the game remembers: integers and floats under text keys.
// Reads come from memory; every write goes to an SQLite file at once, so a
// write that returned survives the process being killed. A write the file
// refuses (a full disk, a read-only file) keeps its value in memory and is
// tried again until it succeeds; saveTrouble() says why meanwhile.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace blinker {

class StoreMirror;

/// Not thread-safe: use one store from one thread at a time.
class SettingsStore {
    struct Token {
        explicit Token() = default;
    };

public:
    enum class OpenStatus {
        Ok,         ///< the file was opened or created
        Recovered,  ///< the file was damaged, moved aside, and a fresh store started
        Locked,     ///< another running instance holds the store; no store given
        Failed,     ///< the file could not be used (see message); no store given
    };
    /// What could still be read of a damaged file, and was carried into the fresh store.
    struct Salvage {
        int recovered = 0;        ///< values read into the fresh store
        int found = 0;            ///< values the damaged file was seen to hold, the recovered ones among them
        bool unreadable = false;  ///< part of the file could not be read at all: it may have held more
    };
    struct OpenResult {
        std::unique_ptr<SettingsStore> store;
        OpenStatus status = OpenStatus::Failed;
        std::string message;             ///< empty when Ok; otherwise names the file and what happened
        std::optional<Salvage> salvage;  ///< set when Recovered
    };

    /// Why values cannot reach the file, while they cannot.
    struct SaveTrouble {
        enum class Cause {
            DiskFull,     ///< no room left on the disk (or for the file)
            ReadOnly,     ///< the file or its folder cannot be written
            WriteFailed,  ///< any other refusal
        };
        Cause cause = Cause::WriteFailed;
        std::string detail;       ///< SQLite's words for it ("database or disk is full")
        std::size_t unsaved = 0;  ///< values that live only in memory for now
    };
    /// How often retryWhenDue() tries the file again, unless set otherwise.
    static constexpr std::chrono::milliseconds RetryEvery{2000};

    /// Opens or creates the store file, creating parent directories. A damaged
    /// file has what still reads of it salvaged, is renamed aside to
    /// "<name>.damaged-YYYYMMDD-HHMMSS" (with its -wal/-shm files) untouched, and
    /// a fresh store starts with the salvaged values (Recovered). The store holds
    /// an exclusive flock() on "<file>.lock" for its lifetime; finding it held
    /// gives Locked without touching the database.
    static OpenResult open(const std::filesystem::path& file);
    /// A private store that lives only in memory.
    static std::unique_ptr<SettingsStore> inMemory();
    /// A private in-memory store holding these entries (a copy of another store's, a replay's start).
    static std::unique_ptr<SettingsStore> inMemory(const std::vector<std::pair<std::string, std::int64_t>>& ints,
                                                   const std::vector<std::pair<std::string, float>>& floats);

    explicit SettingsStore(Token);  // use open() or inMemory()
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    std::int64_t getInt(std::string_view key, std::int64_t def = 0) const;
    float getFloat(std::string_view key, float def) const;
    void setInt(std::string_view key, std::int64_t value);
    /// NaN is refused (logged once per key) and the previous value kept:
    /// SQLite cannot hold it. Infinities are stored as they are.
    void setFloat(std::string_view key, float value);

    /// The store file; empty for an in-memory store.
    std::filesystem::path path() const { return path_; }

    /// Set while a value has not reached the file, or the file was opened read-only.
    std::optional<SaveTrouble> saveTrouble() const;
    /// Writes again every value that has not reached the file; true when none is left.
    bool retrySaving();
    /// retrySaving(), at most once per retry interval; cheap when all is saved (the engine calls it every frame).
    void retryWhenDue();
    void setRetryInterval(std::chrono::milliseconds interval) { retryInterval_ = interval; }
    /// The salvage of the damaged file this store started from, once; later calls give nothing.
    std::optional<Salvage> takeSalvage() { return std::exchange(salvage_, std::nullopt); }
    /// Copies the store's folder to lasting storage after every write that reached
    /// the file (and once now). open() gives a store in a browser's IndexedDB folder
    /// the browser's mirror on its own.
    void setMirror(std::unique_ptr<StoreMirror> mirror);
    /// Every entry of a kind, sorted by key (for debugging dumps).
    std::vector<std::pair<std::string, std::int64_t>> ints() const;
    std::vector<std::pair<std::string, float>> floats() const;

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    template <class T>
    using Map = std::unordered_map<std::string, T, KeyHash, std::equal_to<>>;
    using KeySet = std::set<std::string, std::less<>>;

    struct DbClose {
        void operator()(sqlite3* db) const noexcept;
    };
    struct StmtFinalize {
        void operator()(sqlite3_stmt* stmt) const noexcept;
    };
    using Db = std::unique_ptr<sqlite3, DbClose>;
    using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

    /// Owns a file descriptor (the lock file); closing it drops the flock.
    class Fd {
    public:
        Fd() = default;
        explicit Fd(int fd) : fd_(fd) {}
        Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
        Fd& operator=(Fd&& other) noexcept;
        ~Fd();
        int get() const { return fd_; }

    private:
        int fd_ = -1;
    };

    enum class Verdict { Ok, Damaged, Failed };
    Verdict attach(const std::filesystem::path& file, std::string& reason);
    void detach();
    Verdict prepareWrites(std::string& reason);
    using RowTaker = std::function<void(const std::string& key, sqlite3_stmt* row)>;
    /// Reads every row of one table, skipping (with a log line) rows whose value is not of `wantedType`.
    Verdict loadTable(const char* table, int wantedType, const char* entryKind, const char* wanted,
                      const RowTaker& take, std::string& reason);
    Verdict loadInts(std::string& reason);
    Verdict loadFloats(std::string& reason);

    bool writeInt(std::string_view key, std::int64_t value);
    bool writeFloat(std::string_view key, float value);
    /// Runs a prepared write; a refusal is kept (code, errno, words) for saveTrouble().
    bool step(sqlite3_stmt* stmt);
    void afterWrite(bool ok, std::string_view key, KeySet& pending);
    /// Writes what is pending; false at the first write that still fails.
    bool flushPending();
    void reportWriteFailure(std::string_view key);
    void reportSavedAgain();
    /// Writes the values salvaged from a damaged file into this fresh store.
    void restore(const std::vector<std::pair<std::string, std::int64_t>>& ints,
                 const std::vector<std::pair<std::string, float>>& floats);

    // Declared in this order so the database closes before the lock drops,
    // and the statements finalize before the database closes.
    Fd lock_;
    Db db_;
    Stmt upsertInt_;
    Stmt upsertFloat_;

    std::filesystem::path path_;
    Map<std::int64_t> ints_;
    Map<float> floats_;
    // Keys whose latest value failed to reach the file; retried with the next write.
    KeySet pendingInts_;
    KeySet pendingFloats_;
    KeySet nanReported_;
    bool writeFailureReported_ = false;
    bool readOnly_ = false;  // SQLite opened the file read-only: nothing will be saved
    int failedCode_ = 0;     // the last refused write: SQLite's extended code, errno and words
    int failedErrno_ = 0;
    std::string failedWords_;
    std::chrono::steady_clock::time_point lastRetry_{};
    std::chrono::milliseconds retryInterval_ = RetryEvery;
    std::optional<Salvage> salvage_;
    std::unique_ptr<StoreMirror> mirror_;
};

/// The default store file: $XDG_DATA_HOME/blinker/settings.db when XDG_DATA_HOME
/// is set and absolute, else $HOME/.local/share/blinker/settings.db; a data-dir
/// override gives DIR/settings.db.
std::filesystem::path defaultStorePath(const std::optional<std::filesystem::path>& dataDirOverride);

}  // namespace blinker
