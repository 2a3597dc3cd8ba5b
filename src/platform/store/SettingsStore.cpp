// The store's entries: reads from memory, and each write to the file at once.
// Opening, locking and moving a damaged file aside are in SettingsStoreOpen.cpp.
#include "platform/store/SettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/store/SettingsStoreText.h"
#include "platform/store/StoreMirror.h"

namespace blinker {

namespace store {

// Makes a key fit to print in one log line: wrapped in quotes, with unsafe bytes escaped and long
// keys cut.
std::string quoteKey(std::string_view key) {
    constexpr std::size_t maxShown = 120;
    std::string out = "\"";
    std::size_t shown = key.size();
    if (shown > maxShown) {
        // The cut must not split a UTF-8 character, so it moves back while the first dropped byte
        // is a continuation byte (10xxxxxx). With a three-byte character at bytes 119 to 121,
        // key[120] is a continuation byte and only 119 bytes are shown.
        shown = maxShown;
        while (shown > 0 && (static_cast<unsigned char>(key[shown]) & 0xC0) == 0x80) --shown;
    }
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        // Control bytes, quotes and backslashes become hex, so a newline prints as \x0A and cannot
        // break the line. Bytes from 0x80 up pass unchanged, which keeps UTF-8 text readable.
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    if (shown < key.size()) out += "... (" + std::to_string(key.size()) + " bytes)";
    return out;
}

std::string describe(const std::filesystem::path& file) { return "settings store " + file.string(); }

}  // namespace store

using store::describe;
using store::quoteKey;

void SettingsStore::DbClose::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }

void SettingsStore::StmtFinalize::operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }

// Token is private, so only the class itself can make one, yet the constructor stays public for
// std::make_unique to call.
SettingsStore::SettingsStore(Token) {}

// Defined here, where StoreMirror is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
SettingsStore::~SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::inMemory() { return std::make_unique<SettingsStore>(Token{}); }

std::unique_ptr<SettingsStore> SettingsStore::inMemory(const std::vector<std::pair<std::string, std::int64_t>>& ints,
                                                       const std::vector<std::pair<std::string, float>>& floats) {
    // With no database attached the setters below stop after updating the maps. A repeated key
    // keeps its last value, and a NaN is refused as usual.
    std::unique_ptr<SettingsStore> store = inMemory();
    for (const auto& [key, value] : ints) store->setInt(key, value);
    for (const auto& [key, value] : floats) store->setFloat(key, value);
    return store;
}

// A missing key gives the default without storing it. Integers and floats live in separate maps,
// so one key can hold a value of each kind.
std::int64_t SettingsStore::getInt(std::string_view key, std::int64_t def) const {
    const auto it = ints_.find(key);
    return it != ints_.end() ? it->second : def;
}

float SettingsStore::getFloat(std::string_view key, float def) const {
    const auto it = floats_.find(key);
    return it != floats_.end() ? it->second : def;
}

void SettingsStore::setInt(std::string_view key, std::int64_t value) {
    // An unchanged value is skipped only if it is not pending; setting a pending value again is
    // another attempt to save it.
    if (auto it = ints_.find(key); it != ints_.end()) {
        // Same value already on disk: nothing to write (a slider may set it every frame).
        if (it->second == value && (pendingInts_.empty() || !pendingInts_.contains(key))) return;
        // Memory changes before the file is tried, so a refused write still leaves the new value
        // readable and flushPending() later writes the newest one.
        it->second = value;
    } else {
        ints_.emplace(std::string(key), value);
    }
    if (!db_) return;
    afterWrite(writeInt(key, value), key, pendingInts_);
}

void SettingsStore::setFloat(std::string_view key, float value) {
    // This has to come before the equality test below: NaN never equals itself, so it would never
    // count as unchanged.
    if (std::isnan(value)) {
        if (!nanReported_.contains(key)) {
            nanReported_.emplace(key);
            Log::get().error((db_ ? describe(path_) : std::string("settings store")) + ": refused to store NaN for " +
                             quoteKey(key) + "; the previous value is kept");
        }
        return;
    }
    if (auto it = floats_.find(key); it != floats_.end()) {
        // Same value already on disk: nothing to write. (SQLite keeps no sign
        // on a zero REAL, so -0.0 and 0.0 count as the same.)
        if (it->second == value && (pendingFloats_.empty() || !pendingFloats_.contains(key))) return;
        it->second = value;
    } else {
        floats_.emplace(std::string(key), value);
    }
    if (!db_) return;
    afterWrite(writeFloat(key, value), key, pendingFloats_);
}

// Settles the books after one write. A failure marks the key as pending; a success is taken as a
// sign that the file accepts writes again, so older pending keys are tried too.
void SettingsStore::afterWrite(bool ok, std::string_view key, KeySet& pending) {
    if (!ok) {
        pending.emplace(key);
        reportWriteFailure(key);
        return;
    }
    // The key just written leaves the set first, or flushPending() would write it a second time.
    if (auto it = pending.find(key); it != pending.end()) pending.erase(it);
    if (!pendingInts_.empty() || !pendingFloats_.empty()) flushPending();
    if (pendingInts_.empty() && pendingFloats_.empty()) reportSavedAgain();
    // Runs even when the flush stopped early, since at least this key has reached the file.
    if (mirror_) mirror_->save();
}

// Replaces the current mirror; null turns mirroring off. The immediate save copies what the file
// already holds, without waiting for the next write.
void SettingsStore::setMirror(std::unique_ptr<StoreMirror> mirror) {
    mirror_ = std::move(mirror);
    if (mirror_ && db_) mirror_->save();
}

namespace {

bool bindKey(sqlite3_stmt* stmt, std::string_view key) {
    // data() of an empty view may be null, which SQLite would bind as NULL.
    const char* text = key.empty() ? "" : key.data();
    // The length is passed explicitly because a view need not end in a zero byte, and
    // SQLITE_TRANSIENT makes SQLite take its own copy.
    return sqlite3_bind_text64(stmt, 1, text, key.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
}

}  // namespace

bool SettingsStore::step(sqlite3_stmt* stmt) {
    // Cleared so that a value left by some earlier call is not mistaken for the cause of this
    // failure.
    errno = 0;
    const int rc = sqlite3_step(stmt);
    const int callErrno = errno;
    if (rc != SQLITE_DONE) {
        // Taken before the reset, which may replace the connection's error.
        failedCode_ = sqlite3_extended_errcode(db_.get());
        failedErrno_ = sqlite3_system_errno(db_.get());
        // SQLite keeps the system's reason for few of its I/O errors (a write past the
        // file size limit comes back as a bare "disk I/O error"); the call's own is it.
        if (failedErrno_ == 0 && (failedCode_ & 0xFF) == SQLITE_IOERR) failedErrno_ = callErrno;
        failedWords_ = sqlite3_errmsg(db_.get());
    }
    // The statement is reused for every write of its kind, so it is reset and unbound after
    // success and failure alike.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

bool SettingsStore::writeInt(std::string_view key, std::int64_t value) {
    sqlite3_stmt* stmt = upsertInt_.get();
    // Without a prepared statement the write counts as refused, so the caller keeps the key
    // pending.
    if (stmt == nullptr) return false;
    if (!bindKey(stmt, key) || sqlite3_bind_int64(stmt, 2, value) != SQLITE_OK) {
        sqlite3_clear_bindings(stmt);
        return false;
    }
    return step(stmt);
}

bool SettingsStore::writeFloat(std::string_view key, float value) {
    sqlite3_stmt* stmt = upsertFloat_.get();
    if (stmt == nullptr) return false;
    // Widening a float to double is exact, so the value reads back unchanged.
    if (!bindKey(stmt, key) || sqlite3_bind_double(stmt, 2, static_cast<double>(value)) != SQLITE_OK) {
        sqlite3_clear_bindings(stmt);
        return false;
    }
    return step(stmt);
}

// Each key leaves its set only after its write succeeds. A failure returns at once, leaving that
// key and those after it for the next attempt.
bool SettingsStore::flushPending() {
    for (auto it = pendingInts_.begin(); it != pendingInts_.end();) {
        const auto value = ints_.find(*it);
        if (value != ints_.end() && !writeInt(*it, value->second)) return false;
        it = pendingInts_.erase(it);
    }
    for (auto it = pendingFloats_.begin(); it != pendingFloats_.end();) {
        const auto value = floats_.find(*it);
        // A pending key without a value, such as a NaN that restore() listed but setFloat()
        // refused, is simply dropped.
        if (value != floats_.end() && !writeFloat(*it, value->second)) return false;
        it = pendingFloats_.erase(it);
    }
    return true;
}

bool SettingsStore::retrySaving() {
    // Stamped before the early return and whatever the outcome, so a direct call also postpones
    // the next timed retry.
    lastRetry_ = std::chrono::steady_clock::now();
    if (!db_ || (pendingInts_.empty() && pendingFloats_.empty())) return true;
    const bool saved = flushPending();
    if (mirror_) mirror_->save();  // what did reach the file
    if (!saved) return false;
    reportSavedAgain();
    return true;
}

void SettingsStore::retryWhenDue() {
    // Checked first so that a frame with nothing pending does not even read the clock.
    if (pendingInts_.empty() && pendingFloats_.empty()) return;
    if (std::chrono::steady_clock::now() - lastRetry_ < retryInterval_) return;
    retrySaving();
}

std::optional<SettingsStore::SaveTrouble> SettingsStore::saveTrouble() const {
    const std::size_t unsaved = pendingInts_.size() + pendingFloats_.size();
    // A read-only file is reported even before any value has failed to save; an in-memory store
    // never has trouble.
    if (!db_ || (unsaved == 0 && !readOnly_)) return std::nullopt;
    SaveTrouble trouble;
    trouble.unsaved = unsaved;
    if (unsaved == 0) {
        trouble.cause = SaveTrouble::Cause::ReadOnly;
        trouble.detail = "the file was opened read-only";
        return trouble;
    }
    trouble.detail = failedWords_;
    // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE, 778, gives 10,
    // SQLITE_IOERR.
    const int primary = failedCode_ & 0xFF;
    // The errno counts as well as the code, so an I/O error caused by ENOSPC is reported as a full
    // disk. This test precedes the read-only one and wins when both apply.
    if (primary == SQLITE_FULL || failedErrno_ == ENOSPC || failedErrno_ == EDQUOT || failedErrno_ == EFBIG)
        trouble.cause = SaveTrouble::Cause::DiskFull;
    else if (primary == SQLITE_READONLY || primary == SQLITE_PERM || readOnly_ || failedErrno_ == EROFS ||
             failedErrno_ == EACCES || failedErrno_ == EPERM)
        trouble.cause = SaveTrouble::Cause::ReadOnly;
    else
        trouble.cause = SaveTrouble::Cause::WriteFailed;
    return trouble;
}

void SettingsStore::reportWriteFailure(std::string_view key) {
    // One message per outage: the flag stays set until reportSavedAgain() clears it.
    if (writeFailureReported_) return;
    writeFailureReported_ = true;
    Log::get().error(describe(path_) + ": cannot save " + quoteKey(key) + " (" + failedWords_ +
                     "). Changes are kept in memory and retried with each later change and every few seconds, "
                     "but are lost if the game ends first. Further save errors are not reported until saving "
                     "works again.");
}

void SettingsStore::reportSavedAgain() {
    if (!writeFailureReported_) return;
    writeFailureReported_ = false;
    Log::get().write(describe(path_) + ": saving works again; every change kept in memory is saved");
}

// Needs an open database. If BEGIN fails, the values are still written, each committed on its own.
void SettingsStore::restore(const std::vector<std::pair<std::string, std::int64_t>>& ints,
                            const std::vector<std::pair<std::string, float>>& floats) {
    // One transaction: the fresh store holds all of the salvage or none of it.
    const bool together = sqlite3_exec(db_.get(), "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const auto& [key, value] : ints) setInt(key, value);
    for (const auto& [key, value] : floats) setFloat(key, value);
    if (together && sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Read before the ROLLBACK, which would replace the connection's error.
        failedCode_ = sqlite3_extended_errcode(db_.get());
        failedErrno_ = sqlite3_system_errno(db_.get());
        failedWords_ = sqlite3_errmsg(db_.get());
        sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        // The rollback undid even the writes that had succeeded, so every key becomes pending; the
        // values are still in the maps for a later flush.
        for (const auto& entry : ints) pendingInts_.insert(entry.first);
        for (const auto& entry : floats) pendingFloats_.insert(entry.first);
        reportWriteFailure(ints.empty() ? floats.empty() ? std::string() : floats.front().first : ints.front().first);
    }
}

std::vector<std::pair<std::string, std::int64_t>> SettingsStore::ints() const {
    // The map has no useful order, so the entries are copied and sorted. Keys are unique, which
    // makes the result the same for equal contents.
    std::vector<std::pair<std::string, std::int64_t>> out(ints_.begin(), ints_.end());
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

std::vector<std::pair<std::string, float>> SettingsStore::floats() const {
    std::vector<std::pair<std::string, float>> out(floats_.begin(), floats_.end());
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

}  // namespace blinker
