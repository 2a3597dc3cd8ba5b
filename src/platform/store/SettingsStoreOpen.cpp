// Opening the store's file: the lock that keeps a second instance out, the
// checks that tell a damaged file, salvaging what still reads of one and moving
// it aside for a fresh store, reading every entry in, and where the file lives
// by default.
#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SettingsStoreText.h"
#include "platform/store/StoreMirror.h"

namespace blinker {

using store::describe;
using store::quoteKey;

namespace {

namespace fs = std::filesystem;

constexpr int busyTimeoutMs = 250;
constexpr int schemaVersion = 1;

// The text of an SQLite error: the connection's message when it has one.
std::string sqliteError(sqlite3* db, int rc) {
    if (db != nullptr && sqlite3_errcode(db) == rc) return sqlite3_errmsg(db);
    return sqlite3_errstr(rc);
}

// Corruption and "not a database" mean the file itself is bad; everything else
// (busy, I/O, permissions, memory) says nothing about its contents.
bool meansDamaged(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return "00000000-000000";
    char buf[32];
    if (std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local) == 0) return "00000000-000000";
    return buf;
}

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path out = file;
    out += std::string(suffix);
    return out;
}

constexpr std::string_view companions[] = {"-wal", "-shm", "-journal"};

bool existsAny(const fs::path& base) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(base, ec))) return true;
    for (auto suffix : companions) {
        if (fs::exists(fs::symlink_status(withSuffix(base, suffix), ec))) return true;
    }
    return false;
}

// Moves a damaged store and its companion files to "<name>.damaged-<time>"
// without ever replacing an earlier damaged copy. We hold the store's lock,
// so no other instance races for the same name.
std::optional<fs::path> moveAside(const fs::path& file, std::string& error) {
    const std::string stamp = timestamp();
    fs::path aside;
    for (int n = 1; n <= 1000; ++n) {
        // Built with append(): GCC 12 gives a false -Wrestrict on "literal" + std::string here.
        std::string name = ".damaged-" + stamp;
        if (n > 1) name.append("-").append(std::to_string(n));
        fs::path candidate = withSuffix(file, name);
        if (!existsAny(candidate)) {
            aside = std::move(candidate);
            break;
        }
    }
    if (aside.empty()) {
        error = "no free name to move it aside to";
        return std::nullopt;
    }
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        error = "cannot rename it to " + aside.string() + ": " + ec.message();
        return std::nullopt;
    }
    // A left-behind -wal would be replayed into the fresh store, so failing
    // to move one must stop us from starting over.
    for (auto suffix : companions) {
        const fs::path from = withSuffix(file, suffix);
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        fs::rename(from, withSuffix(aside, suffix), ec);
        if (ec) {
            error = "moved it to " + aside.string() + " but cannot move " + from.string() + ": " + ec.message();
            return std::nullopt;
        }
    }
    return aside;
}

// SQLite treats a file name beginning "file:" as a URI when URIs are enabled.
std::string sqliteName(const fs::path& file) {
    std::string name = file.string();
    if (name.starts_with("file:")) name = "./" + name;
    return name;
}

// SQLite would open a -wal beside a file that is not a database at all and
// rewrite its index while finding that out, so such a file is told apart
// first by its header. An empty or missing file is simply a new store.
bool startsLikeSqlite(const fs::path& file, std::string& reason) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return true;  // missing, or unreadable: SQLite reports which
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) {
        ::close(fd);
        return true;
    }
    static constexpr char magic[] = "SQLite format 3";  // with its NUL: 16 bytes
    char head[sizeof magic] = {};
    std::size_t got = 0;
    while (got < sizeof head) {
        const ssize_t n = ::read(fd, head + got, sizeof head - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got == sizeof head && std::memcmp(head, magic, sizeof magic) == 0) return true;
    reason = "it is not a database: the file (" + std::to_string(info.st_size) +
             " bytes) does not begin with the SQLite header";
    return false;
}

const char* typeName(int type) {
    switch (type) {
        case SQLITE_INTEGER:
            return "an integer";
        case SQLITE_FLOAT:
            return "a real";
        case SQLITE_TEXT:
            return "text";
        case SQLITE_BLOB:
            return "a blob";
        default:
            return "null";
    }
}

/// What still reads of a damaged store file.
struct Salvaged {
    std::map<std::string, std::int64_t> ints;
    std::map<std::string, float> floats;
    int found = 0;  // rows seen, whether their value could be used or not
    bool unreadable = false;
};

/// Reads every row of one table that still reads: in key order up to the first
/// page that does not, then from the other end back to it, so one bad page costs
/// only its own rows. `take` says whether a row's value could be used.
void salvageTable(sqlite3* db, const char* table, Salvaged& out,
                  const std::function<bool(const std::string&, sqlite3_stmt*)>& take) {
    std::set<std::string> seen;
    bool whole = false;
    for (const char* order : {"ASC", "DESC"}) {
        const std::string query = std::string("SELECT key, value FROM ") + table + " ORDER BY key " + order;
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db, query.c_str(), -1, &raw, nullptr);
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> rows(raw, sqlite3_finalize);
        if (rc != SQLITE_OK) {
            // No such table or column is simply nothing of ours to read; a damaged schema is unreadable.
            whole = !meansDamaged(sqlite3_extended_errcode(db));
            break;
        }
        bool met = false;  // reached the rows read from the other end
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
            if (text == nullptr) continue;
            std::string key(text, static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), 0)));
            if (seen.count(key)) {
                met = true;
                break;
            }
            ++out.found;
            take(key, rows.get());
            seen.insert(std::move(key));
        }
        whole = rc == SQLITE_DONE || met;
        if (whole) break;
    }
    out.unreadable = out.unreadable || !whole;
}

/// Opens the damaged file read-only (its -wal included) and reads what still reads.
/// Nothing is written to the file or its -wal.
Salvaged salvage(const fs::path& file) {
    Salvaged out;
    out.unreadable = true;
    std::string notSqlite;
    if (!startsLikeSqlite(file, notSqlite)) return out;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(sqliteName(file).c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
    if (rc != SQLITE_OK) return out;
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db.get(), busyTimeoutMs);
    out.unreadable = false;
    salvageTable(db.get(), "ints", out, [&](const std::string& key, sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) return false;
        out.ints.emplace(key, static_cast<std::int64_t>(sqlite3_column_int64(row, 1)));
        return true;
    });
    salvageTable(db.get(), "floats", out, [&](const std::string& key, sqlite3_stmt* row) {
        // As the store reads its floats: a real that fits a float.
        const double value = sqlite3_column_double(row, 1);
        if (sqlite3_column_type(row, 1) != SQLITE_FLOAT || std::isnan(value) ||
            (std::isfinite(value) && std::fabs(value) > static_cast<double>(FLT_MAX)))
            return false;
        out.floats.emplace(key, static_cast<float>(value));
        return true;
    });
    return out;
}

}  // namespace

SettingsStore::Fd& SettingsStore::Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

SettingsStore::Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

SettingsStore::OpenResult SettingsStore::open(const fs::path& file) {
    OpenResult result;
    auto fail = [&](OpenStatus status, std::string message) {
        Log::get().error(message);
        result.store.reset();
        result.status = status;
        result.message = std::move(message);
        return std::move(result);
    };
    if (file.empty() || !file.has_filename()) return fail(OpenStatus::Failed, "settings store: no file name given");

    std::error_code ec;
    if (const fs::path parent = file.parent_path(); !parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) {
            return fail(OpenStatus::Failed,
                        describe(file) + ": cannot create directory " + parent.string() + ": " + ec.message());
        }
    }

    auto store = std::make_unique<SettingsStore>(Token{});
    store->path_ = file;

    // The lock comes first: a second instance must not even read the database.
    const fs::path lockPath = withSuffix(file, ".lock");
    Fd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (lock.get() < 0) {
        const int err = errno;
        return fail(OpenStatus::Failed,
                    describe(file) + ": cannot open lock file " + lockPath.string() + ": " + std::strerror(err));
    }
    int rc = 0;
    do {
        rc = ::flock(lock.get(), LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) {
            return fail(OpenStatus::Locked, describe(file) + " is in use by another running instance of the game (" +
                                                lockPath.string() + " is locked)");
        }
        // A file system without flock() should not cost the player their saves.
        Log::get().error(describe(file) + ": cannot lock " + lockPath.string() + " (" + std::strerror(err) +
                         "); going on without protection against a second instance");
    }
    store->lock_ = std::move(lock);

    std::string reason;
    const Verdict first = store->attach(file, reason);
    if (first == Verdict::Ok) {
        store->setMirror(browserStoreMirror(file.parent_path()));
        result.store = std::move(store);
        result.status = OpenStatus::Ok;
        return result;
    }
    if (first == Verdict::Failed) return fail(OpenStatus::Failed, describe(file) + ": " + reason);

    store->detach();
    // What still reads is read before the file moves (so whatever reading it
    // leaves beside it, such as a -shm, moves along with it).
    const Salvaged saved = salvage(file);
    std::string moveError;
    const auto aside = moveAside(file, moveError);
    if (!aside) {
        return fail(OpenStatus::Failed, describe(file) + " is damaged (" + reason + ") and could not be moved aside (" +
                                            moveError + "); it was left as it is");
    }
    Salvage report;
    report.recovered = static_cast<int>(saved.ints.size() + saved.floats.size());
    report.found = saved.found;
    report.unreadable = saved.unreadable;
    std::string message = describe(file) + " was damaged (" + reason + "); moved it aside to " + aside->string() +
                          " and started a fresh store with the " + std::to_string(report.recovered) + " of " +
                          std::to_string(report.found) + " values that still read" +
                          (report.unreadable ? " (part of it could not be read at all)" : "");
    Log::get().error(message);

    std::string freshReason;
    if (store->attach(file, freshReason) != Verdict::Ok) {
        return fail(OpenStatus::Failed, message + ", but the fresh store cannot be opened: " + freshReason);
    }
    store->restore({saved.ints.begin(), saved.ints.end()}, {saved.floats.begin(), saved.floats.end()});
    store->salvage_ = report;
    store->setMirror(browserStoreMirror(file.parent_path()));
    result.store = std::move(store);
    result.status = OpenStatus::Recovered;
    result.message = std::move(message);
    result.salvage = report;
    return result;
}

void SettingsStore::detach() {
    upsertInt_.reset();
    upsertFloat_.reset();
    db_.reset();
    ints_.clear();
    floats_.clear();
}

SettingsStore::Verdict SettingsStore::attach(const fs::path& file, std::string& reason) {
    auto failWith = [&](int rc, std::string what) {
        reason = std::move(what) + ": " + sqliteError(db_.get(), rc);
        return meansDamaged(rc) ? Verdict::Damaged : Verdict::Failed;
    };

    if (!startsLikeSqlite(file, reason)) return Verdict::Damaged;

    sqlite3* raw = nullptr;
    const int openRc =
        sqlite3_open_v2(sqliteName(file).c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw);  // the handle is ours even when opening failed
    if (openRc != SQLITE_OK) return failWith(openRc, "cannot open the file");
    sqlite3_extended_result_codes(db_.get(), 1);
    sqlite3_busy_timeout(db_.get(), busyTimeoutMs);
    // Until the file is known to be ours and sound, closing must not write a
    // checkpoint into it: a damaged file is kept exactly as it was found.
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Checks first, all read-only.
    {
        sqlite3_stmt* rawStmt = nullptr;
        int rc = sqlite3_prepare_v2(db_.get(), "PRAGMA quick_check(1)", -1, &rawStmt, nullptr);
        Stmt check(rawStmt);
        if (rc != SQLITE_OK) return failWith(rc, "cannot read it");
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return failWith(rc, "cannot read it");
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        const std::string verdict = text != nullptr ? text : "";
        if (verdict != "ok") {
            reason = "integrity check failed: " + verdict;
            return Verdict::Damaged;
        }
    }

    bool hasInts = false;
    bool hasFloats = false;
    std::vector<std::string> otherTables;
    {
        sqlite3_stmt* rawStmt = nullptr;
        int rc =
            sqlite3_prepare_v2(db_.get(), "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &rawStmt, nullptr);
        Stmt tables(rawStmt);
        if (rc != SQLITE_OK) return failWith(rc, "cannot read its tables");
        while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 0));
            const std::string name = text != nullptr ? text : "";
            if (name == "ints")
                hasInts = true;
            else if (name == "floats")
                hasFloats = true;
            else if (!name.starts_with("sqlite_"))
                otherTables.push_back(name);
        }
        if (rc != SQLITE_DONE) return failWith(rc, "cannot read its tables");
    }
    const bool fresh = !hasInts && !hasFloats && otherTables.empty();
    if (!fresh && !(hasInts && hasFloats)) {
        // Someone else's database, or a store missing half of itself: leave it be.
        reason = "it is not a settings database: table " + std::string(hasInts ? "floats" : "ints") + " is missing";
        if (!otherTables.empty()) {
            reason += "; it has table";
            reason += otherTables.size() > 1 ? "s " : " ";
            for (std::size_t i = 0; i < otherTables.size() && i < 5; ++i) reason += (i ? ", " : "") + otherTables[i];
        }
        return Verdict::Damaged;
    }

    // An existing store is read in full before anything is written to it, so
    // a file whose tables do not fit is moved aside exactly as it was found.
    if (!fresh) {
        if (auto v = prepareWrites(reason); v != Verdict::Ok) return v;
        if (auto v = loadInts(reason); v != Verdict::Ok) return v;
        if (auto v = loadFloats(reason); v != Verdict::Ok) return v;
    }

    // WAL keeps each write to one append, and synchronous=NORMAL still loses
    // nothing when only the process dies.
    {
        sqlite3_stmt* rawStmt = nullptr;
        int rc = sqlite3_prepare_v2(db_.get(), "PRAGMA journal_mode=WAL", -1, &rawStmt, nullptr);
        Stmt mode(rawStmt);
        if (rc == SQLITE_OK) rc = sqlite3_step(mode.get());
        if (meansDamaged(rc) || (rc & 0xFF) == SQLITE_BUSY) return failWith(rc, "cannot set its journal mode");
        const auto* text =
            rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0)) : nullptr;
        if (text == nullptr || std::strcmp(text, "wal") != 0) {
            Log::get().error(describe(file) + ": cannot use write-ahead logging (" +
                             (text != nullptr ? std::string("journal mode is ") + text : sqliteError(db_.get(), rc)) +
                             "); writes are still saved at once");
        }
    }
    if (int rc = exec(db_.get(), "PRAGMA synchronous=NORMAL"); rc != SQLITE_OK) {
        return failWith(rc, "cannot set its sync mode");
    }

    if (fresh) {
        const std::string create =
            "BEGIN;"
            "CREATE TABLE ints(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
            "CREATE TABLE floats(key TEXT PRIMARY KEY NOT NULL, value REAL NOT NULL) WITHOUT ROWID;"
            "PRAGMA user_version=" +
            std::to_string(schemaVersion) +
            ";"
            "COMMIT;";
        if (int rc = exec(db_.get(), create.c_str()); rc != SQLITE_OK) {
            const Verdict v = failWith(rc, "cannot create its tables");
            exec(db_.get(), "ROLLBACK");
            return v;
        }
        if (auto v = prepareWrites(reason); v != Verdict::Ok) return v;
    }

    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // A file the system will not let us write is opened read-only without a word from SQLite.
    readOnly_ = sqlite3_db_readonly(db_.get(), "main") == 1;
    if (readOnly_)
        Log::get().error(describe(file) + ": the file can only be read; changes are kept in memory but not saved");
    return Verdict::Ok;
}

// Tables of ours whose shape does not fit these statements cannot be used.
SettingsStore::Verdict SettingsStore::prepareWrites(std::string& reason) {
    auto prepare = [&](const char* sql, Stmt& out, const char* table) {
        sqlite3_stmt* rawStmt = nullptr;
        const int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &rawStmt, nullptr);
        out.reset(rawStmt);
        if (rc == SQLITE_OK) return Verdict::Ok;
        reason = std::string("table ") + table + " has the wrong shape: " + sqliteError(db_.get(), rc);
        return meansDamaged(rc) || (rc & 0xFF) == SQLITE_ERROR ? Verdict::Damaged : Verdict::Failed;
    };
    if (auto v = prepare("INSERT INTO ints(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                         upsertInt_, "ints");
        v != Verdict::Ok) {
        return v;
    }
    return prepare(
        "INSERT INTO floats(key, value) VALUES(?1, ?2) "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
        upsertFloat_, "floats");
}

SettingsStore::Verdict SettingsStore::loadTable(const char* table, int wantedType, const char* entryKind,
                                                const char* wanted, const RowTaker& take, std::string& reason) {
    sqlite3_stmt* rawStmt = nullptr;
    const std::string query = std::string("SELECT key, value FROM ") + table;
    int rc = sqlite3_prepare_v2(db_.get(), query.c_str(), -1, &rawStmt, nullptr);
    Stmt rows(rawStmt);
    auto failWith = [&](int code) {
        reason = std::string("cannot read table ") + table + ": " + sqliteError(db_.get(), code);
        return meansDamaged(code) || (code & 0xFF) == SQLITE_ERROR ? Verdict::Damaged : Verdict::Failed;
    };
    if (rc != SQLITE_OK) return failWith(rc);
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
        const std::string key(text != nullptr ? text : "",
                              static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), 0)));
        const int type = sqlite3_column_type(rows.get(), 1);
        if (text == nullptr || type != wantedType) {
            Log::get().error(describe(path_) + ": skipped " + entryKind + " entry " + quoteKey(key) +
                             ": its value is " + typeName(type) +
                             (text == nullptr ? " and it has no key" : std::string(", not ") + wanted));
            continue;
        }
        take(key, rows.get());
    }
    return rc == SQLITE_DONE ? Verdict::Ok : failWith(rc);
}

SettingsStore::Verdict SettingsStore::loadInts(std::string& reason) {
    return loadTable(
        "ints", SQLITE_INTEGER, "integer", "an integer",
        [this](const std::string& key, sqlite3_stmt* row) {
            ints_.insert_or_assign(key, static_cast<std::int64_t>(sqlite3_column_int64(row, 1)));
        },
        reason);
}

SettingsStore::Verdict SettingsStore::loadFloats(std::string& reason) {
    return loadTable(
        "floats", SQLITE_FLOAT, "float", "a real",
        [this](const std::string& key, sqlite3_stmt* row) {
            const double value = sqlite3_column_double(row, 1);
            // Converting a finite double beyond float's range is undefined, so such a row is skipped.
            if (std::isnan(value) || (std::isfinite(value) && std::fabs(value) > static_cast<double>(FLT_MAX))) {
                Log::get().error(describe(path_) + ": skipped float entry " + quoteKey(key) + ": " +
                                 std::to_string(value) + " does not fit a float");
                return;
            }
            floats_.insert_or_assign(key, static_cast<float>(value));
        },
        reason);
}

namespace {

std::optional<fs::path> absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    fs::path p(value);
    if (!p.is_absolute()) return std::nullopt;
    return p;
}

std::optional<fs::path> passwdHome() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0) size = 16384;
    std::vector<char> buf(static_cast<std::size_t>(size));
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) != 0 || found == nullptr) return std::nullopt;
    if (found->pw_dir == nullptr || found->pw_dir[0] != '/') return std::nullopt;
    return fs::path(found->pw_dir);
}

}  // namespace

fs::path defaultStorePath(const std::optional<fs::path>& dataDirOverride) {
    constexpr const char* fileName = "settings.db";
    if (dataDirOverride) return *dataDirOverride / fileName;
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    if (auto xdg = absoluteEnv("XDG_DATA_HOME")) return *xdg / "blinker" / fileName;
    auto home = absoluteEnv("HOME");
    if (!home) home = passwdHome();
    if (home) return *home / ".local" / "share" / "blinker" / fileName;
    return fs::path("blinker") / fileName;  // no home at all: beside the working directory
}

}  // namespace blinker
