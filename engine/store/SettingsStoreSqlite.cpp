// The settings store on SQLite: one table, WAL journal with synchronous=NORMAL, every write its own
// committed transaction. In WAL mode a commit is in the log file before sqlite3_step returns, so a
// killed process loses nothing acknowledged; only a power cut can drop the last commits, which is
// what Save() (a full checkpoint, with fsync) is for.
//
// Keys and values are always bound parameters of prepared statements, never part of SQL text.

#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/SettingsValue.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using store_detail::ValueKind;

constexpr const char* kFileName = "settings.db";
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)),"
    " value NOT NULL) WITHOUT ROWID";

/// Binds text without copying. An empty view may have a null data pointer, which SQLite would
/// store as NULL instead of "".
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    const char* data = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text(stmt, index, data, static_cast<int>(text.size()), SQLITE_STATIC);
}

/// One prepared statement, reset and unbound after every use.
class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt); }

    bool Prepare(sqlite3* db, const char* sql) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) == SQLITE_OK;
    }
    sqlite3_stmt* Get() const { return stmt; }
    void Reset() const {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }

private:
    sqlite3_stmt* stmt = nullptr;
};

int CopyValues(sqlite3* db, SettingsStore& into);

/// A float for the committed-write log, with every digit it needs to read back the same.
std::string FloatForLog(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

/// A string value for the committed-write log: quoted, at most its first 40 bytes, and its length.
std::string QuotedForLog(std::string_view value) {
    constexpr size_t kShown = 40;
    std::string text = "\"" + std::string(value.substr(0, kShown)) + "\"";
    if (value.size() > kShown) text += "... (" + std::to_string(value.size()) + " bytes)";
    return text;
}

/// A failed write that says the disk will not take this run's changes (no room, a file-size limit,
/// no permission, an I/O error), as opposed to a passing one (another process holding the lock).
bool LacksRoomOrPermission(int rc) {
    switch (rc & 0xff) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
            return true;
        default:
            return false;
    }
}

class SqliteSettingsStore final : public SettingsStore {
public:
    SqliteSettingsStore(sqlite3* db, fs::path path) : connection{db}, db(db), path(std::move(path)) {}
    bool PrepareStatements() {
        return select.Prepare(db, "SELECT kind, value FROM settings WHERE key = ?1") &&
               upsert.Prepare(
                   db,
                   "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value") &&
               remove.Prepare(db, "DELETE FROM settings WHERE key = ?1") &&
               removeAll.Prepare(db, "DELETE FROM settings");
    }

    int GetInt(std::string_view key, int defaultValue) const override {
        if (SettingsStore* m = StandIn()) return m->GetInt(key, defaultValue);
        int result = defaultValue;
        Read(key, ValueKind::Int, [&](sqlite3_stmt* row) {
            if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) return false;
            sqlite3_int64 v = sqlite3_column_int64(row, 1);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
            result = static_cast<int>(v);
            return true;
        });
        return result;
    }

    float GetFloat(std::string_view key, float defaultValue) const override {
        if (SettingsStore* m = StandIn()) return m->GetFloat(key, defaultValue);
        float result = defaultValue;
        Read(key, ValueKind::Float, [&](sqlite3_stmt* row) {
            if (sqlite3_column_type(row, 1) != SQLITE_FLOAT) return false;
            result = static_cast<float>(sqlite3_column_double(row, 1));
            return true;
        });
        return result;
    }

    std::string GetString(std::string_view key, std::string_view defaultValue) const override {
        if (SettingsStore* m = StandIn()) return m->GetString(key, defaultValue);
        std::string result(defaultValue);
        Read(key, ValueKind::String, [&](sqlite3_stmt* row) {
            if (sqlite3_column_type(row, 1) != SQLITE_TEXT) return false;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
            result.assign(text != nullptr ? text : "", static_cast<size_t>(sqlite3_column_bytes(row, 1)));
            return true;
        });
        return result;
    }

    bool SetInt(std::string_view key, int value) override {
        return Write(
            key, [&] { return std::to_string(value); }, ValueKind::Int,
            [&](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 3, value); },
            [&](SettingsStore& m) { return m.SetInt(key, value); });
    }

    bool SetFloat(std::string_view key, float value) override {
        // SQLite turns a NaN into NULL: refuse it rather than store something that reads back wrong.
        if (std::isnan(value)) {
            store_detail::WarnNaN(key);
            return false;
        }
        return Write(
            key, [&] { return FloatForLog(value); }, ValueKind::Float,
            [&](sqlite3_stmt* s) { return sqlite3_bind_double(s, 3, value); },
            [&](SettingsStore& m) { return m.SetFloat(key, value); });
    }

    bool SetString(std::string_view key, std::string_view value) override {
        return Write(
            key, [&] { return QuotedForLog(value); }, ValueKind::String,
            [&](sqlite3_stmt* s) { return BindText(s, 3, value); },
            [&](SettingsStore& m) { return m.SetString(key, value); });
    }

    bool HasKey(std::string_view key) const override {
        if (SettingsStore* m = StandIn()) return m->HasKey(key);
        std::lock_guard lock(mutex);
        BindText(select.Get(), 1, key);
        int rc = sqlite3_step(select.Get());
        select.Reset();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogFailure("read", key);
        return rc == SQLITE_ROW;
    }

    bool DeleteKey(std::string_view key) override {
        std::lock_guard lock(mutex);
        if (standIn) return standIn->DeleteKey(key);
        BindText(remove.Get(), 1, key);
        const bool ok = StepToDone(remove, "delete", key, [&](SettingsStore& m) { return m.DeleteKey(key); });
        if (ok && !standIn && LogsCommittedWrites()) store_detail::LogCommitted(key, "(deleted)");
        return ok;
    }

    bool DeleteAll() override {
        std::lock_guard lock(mutex);
        if (standIn) return standIn->DeleteAll();
        return StepToDone(removeAll, "delete of every key", {},
                          [](SettingsStore& m) { return m.DeleteAll(); });
    }

    bool Save() override {
        std::lock_guard lock(mutex);
        // The file holds what was committed before the stand-in took over; nothing more can go there.
        if (standIn) return true;
        int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            Debug::LogError("Settings store \"" + path.string() + "\": flush failed: " + sqlite3_errmsg(db));
            return false;
        }
        return true;
    }

    std::string Location() const override { return path.string(); }
    bool KeepsChangesInMemoryOnly() const override { return StandIn() != nullptr; }

private:
    /// The in-memory store that serves the run once the file refused a write; null before.
    SettingsStore* StandIn() const { return standInView.load(std::memory_order_acquire); }

    /// Looks `key` up; `take(row)` converts the value and returns false when it is damaged.
    template <typename Take>
    void Read(std::string_view key, ValueKind wanted, Take&& take) const {
        std::lock_guard lock(mutex);
        sqlite3_stmt* s = select.Get();
        BindText(s, 1, key);
        int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            auto stored = static_cast<ValueKind>(sqlite3_column_int(s, 0));
            if (stored != wanted) {
                store_detail::WarnTypeMismatch(key, stored, wanted);
            } else if (!take(s)) {
                Debug::LogWarning("Settings key \"" + std::string(key) +
                                  "\" holds a damaged value; using the default");
            }
        } else if (rc != SQLITE_DONE) {
            LogFailure("read", key);
        }
        select.Reset();
    }

    template <typename Text, typename BindValue, typename InMemory>
    bool Write(std::string_view key, Text&& text, ValueKind kind, BindValue&& bindValue,
               InMemory&& inMemory) {
        std::lock_guard lock(mutex);
        if (standIn) return inMemory(*standIn);
        sqlite3_stmt* s = upsert.Get();
        BindText(s, 1, key);
        sqlite3_bind_int(s, 2, static_cast<int>(kind));
        bindValue(s);
        const bool ok = StepToDone(upsert, "write", key, inMemory);
        if (ok && !standIn && LogsCommittedWrites()) store_detail::LogCommitted(key, text());
        return ok;
    }

    /// Runs a write; when the disk will not take it, the run goes on from memory (see TakeOverInMemory).
    template <typename InMemory>
    bool StepToDone(const Statement& stmt, std::string_view what, std::string_view key, InMemory&& inMemory) {
        int rc = sqlite3_step(stmt.Get());
        stmt.Reset();
        if (rc == SQLITE_DONE) return true;
        if (LacksRoomOrPermission(rc) && TakeOverInMemory(what, key)) return inMemory(*standIn);
        LogFailure(what, key);
        return false;
    }

    /// Copies every value of the file into a stand-in store that serves the rest of the run, with
    /// one error line. The file is not touched again, so it keeps everything committed before. When
    /// the file cannot even be read back, nothing changes (the write is refused as any other).
    bool TakeOverInMemory(std::string_view what, std::string_view key) {
        const std::string why = sqlite3_errmsg(db);
        auto copy = CreateStandInSettingsStore();
        if (int rc = CopyValues(db, *copy); rc != SQLITE_OK) {
            Debug::LogError("Settings store \"" + path.string() +
                            "\": cannot read it back to go on in memory: " + sqlite3_errstr(rc));
            return false;
        }
        Debug::LogError("Settings store \"" + path.string() + "\": " + std::string(what) +
                        (key.empty() ? std::string() : " of key \"" + std::string(key) + "\"") + " failed (" +
                        why +
                        "): changes made in this run will not be kept (settings and progress are kept in "
                        "memory for this run only); the file keeps what was saved before");
        standIn = std::move(copy);
        standInView.store(standIn.get(), std::memory_order_release);
        return true;
    }

    void LogFailure(std::string_view what, std::string_view key) const {
        Debug::LogError("Settings store \"" + path.string() + "\": " + std::string(what) +
                        (key.empty() ? std::string() : " of key \"" + std::string(key) + "\"") +
                        " failed: " + sqlite3_errmsg(db));
    }

    /// Declared first so that it closes after the statements below are finalised.
    struct Connection {
        sqlite3* db;
        ~Connection() { sqlite3_close_v2(db); }
    } connection;
    sqlite3* db;
    fs::path path;
    mutable std::mutex mutex;
    Statement select, upsert, remove, removeAll;
    std::unique_ptr<SettingsStore> standIn;  ///< set once, under the mutex; never reset
    std::atomic<SettingsStore*> standInView{nullptr};
};

enum class OpenOutcome {
    Ok,
    Unusable,     // the file is there but is not a store of ours: set it aside
    ReadOnly,     // we may not write it (or its folder): leave it alone, show its values from a copy
    Unavailable,  // nothing wrong with the file (locked by another process, disk trouble): leave it alone
};

struct Opened {
    OpenOutcome outcome = OpenOutcome::Ok;
    sqlite3* db = nullptr;
    std::string problem;
};

/// What a failed step says about the file. Only a file that is not a database at all (or a
/// damaged one) may be set aside; one we may not write still holds the player's progress.
OpenOutcome Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return OpenOutcome::Unusable;
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_AUTH:
            return OpenOutcome::ReadOnly;
        default:
            return OpenOutcome::Unavailable;
    }
}

/// First column of the first row of `sql` as text ("" when there is no row); rc on failure.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        out.clear();
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            if (text != nullptr) out = text;
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

/// Empty when the file holds our table (or nothing yet); otherwise what is wrong with it.
std::string CheckSchema(sqlite3* db, int& rc) {
    std::string columns;
    rc = QueryText(
        db,
        "SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('settings') ORDER BY cid)",
        columns);
    if (rc != SQLITE_OK) return sqlite3_errmsg(db);
    if (columns == "key,kind,value") return {};
    if (!columns.empty()) return "the settings table has the columns " + columns;
    std::string otherTables;
    rc = QueryText(db, "SELECT group_concat(name, ',') FROM sqlite_master WHERE type = 'table'", otherTables);
    if (rc != SQLITE_OK) return sqlite3_errmsg(db);
    if (!otherTables.empty()) return "the database holds other tables (" + otherTables + ")";
    return {};
}

/// Opens the file and checks that it is a sound store of ours (creating the table in a new file).
Opened TryOpen(const fs::path& file) {
    Opened result;
    auto failAs = [&](OpenOutcome outcome, std::string problem) {
        result.outcome = outcome;
        result.problem = std::move(problem);
        sqlite3_close_v2(result.db);
        result.db = nullptr;
        return result;
    };
    auto fail = [&](int rc, std::string problem) { return failAs(Classify(rc), std::move(problem)); };
    int rc = sqlite3_open_v2(file.c_str(), &result.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, result.db ? sqlite3_errmsg(result.db) : sqlite3_errstr(rc));
    sqlite3_extended_result_codes(result.db, 1);
    sqlite3_busy_timeout(result.db, 2000);
    // A file we may not write (SQLite then quietly opens it read-only) cannot keep progress.
    if (sqlite3_db_readonly(result.db, "main") == 1)
        return failAs(OpenOutcome::ReadOnly, "the file is read-only");

    // Checks come before anything that writes, so that a file we set aside is left as we found it.
    std::string text;
    rc = QueryText(result.db, "PRAGMA integrity_check", text);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(result.db));
    if (text != "ok")
        return failAs(OpenOutcome::Unusable, "integrity check failed: " + text.substr(0, text.find('\n')));

    std::string schemaProblem = CheckSchema(result.db, rc);
    if (rc != SQLITE_OK) return fail(rc, schemaProblem);
    if (!schemaProblem.empty()) return failAs(OpenOutcome::Unusable, schemaProblem);

    rc = QueryText(result.db, "PRAGMA journal_mode = WAL", text);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(result.db));
    // The store is built on the write-ahead log (see Save). A file that cannot use it is sound, so
    // it is treated like one we may not write: left alone, its values shown.
    if (text != "wal")
        return failAs(OpenOutcome::ReadOnly, "cannot switch to WAL mode (journal mode " + text + ")");
    rc = sqlite3_exec(result.db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(result.db));
    rc = sqlite3_exec(result.db, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(result.db));
    // A file we may write can still refuse every write, for instance when a read-only run left a
    // read-only shared-memory file (settings.db-shm) beside it: SQLite opens it all the same and
    // fails each commit. Taking the write lock finds that out now, once, instead of at every Set.
    rc = sqlite3_exec(result.db, "BEGIN IMMEDIATE; ROLLBACK", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const std::string why = sqlite3_errmsg(result.db);
        sqlite3_exec(result.db, "ROLLBACK", nullptr, nullptr, nullptr);
        const OpenOutcome outcome = Classify(rc);
        return failAs(outcome, outcome == OpenOutcome::ReadOnly ? "it cannot be written: " + why : why);
    }
    return result;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
    return buffer;
}

/// Renames the file (and its -wal/-shm companions, so the set-aside copy still opens as it was) to
/// a name that does not exist yet. Returns the new name, or empty when the rename failed.
fs::path SetAside(const fs::path& file, std::string& error) {
    std::string base = file.string() + ".corrupt-" + UtcStamp();
    fs::path target = base;
    std::error_code ec;
    for (int n = 1; fs::exists(target, ec) || fs::exists(target.string() + "-wal", ec); ++n) {
        target = base + "-" + std::to_string(n);
    }
    fs::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path companion = file.string() + suffix;
        if (fs::exists(companion, ec)) fs::rename(companion, target.string() + suffix, ec);
    }
    return target;
}

std::unique_ptr<SettingsStore> MakeStore(sqlite3* db, const fs::path& file) {
    auto store = std::make_unique<SqliteSettingsStore>(db, file);
    if (store->PrepareStatements()) return store;
    Debug::LogError("Settings store \"" + file.string() +
                    "\": cannot prepare statements: " + sqlite3_errmsg(db));
    return nullptr;
}

std::unique_ptr<SettingsStore> MemoryFallback(const std::string& why) {
    Debug::LogError(why + "; settings and progress are kept in memory for this run only");
    return CreateStandInSettingsStore();
}

/// A "file:" name that opens `file` as immutable: the one way to read a store in WAL mode when its
/// folder does not let us create the shared-memory file beside it. URI characters are escaped.
std::string ImmutableUri(const fs::path& file) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char ch : file.string()) {
        if (ch == '%' || ch == '?' || ch == '#' || ch <= 0x20 || ch >= 0x7f) {
            uri += '%';
            uri += hex[ch >> 4];
            uri += hex[ch & 0xf];
        } else {
            uri += static_cast<char>(ch);
        }
    }
    return uri + "?immutable=1";
}

/// Opens `file` for reading only and checks that it is a sound store of ours; null (with
/// `problem`) when it cannot be read or is not one. Nothing is ever written to it.
sqlite3* OpenForReading(const fs::path& file, std::string& problem) {
    for (bool immutable : {false, true}) {
        sqlite3* db = nullptr;
        int rc = immutable ? sqlite3_open_v2(ImmutableUri(file).c_str(), &db,
                                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                           : sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        std::string text;
        if (rc == SQLITE_OK) rc = QueryText(db, "PRAGMA integrity_check", text);
        if (rc == SQLITE_OK) {
            problem = text == "ok" ? CheckSchema(db, rc)
                                   : "integrity check failed: " + text.substr(0, text.find('\n'));
            if (rc == SQLITE_OK && problem.empty()) return db;
            if (rc == SQLITE_OK) {  // read fine, but not a store of ours: no second try
                sqlite3_close_v2(db);
                return nullptr;
            }
        }
        problem = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
    }
    return nullptr;
}

/// Copies every readable value of the open store into `into`; an SQLite result code.
int CopyValues(sqlite3* db, SettingsStore& into) {
    std::string table;
    int rc =
        QueryText(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'settings'", table);
    if (rc != SQLITE_OK || table.empty()) return rc;  // an empty file has nothing to show
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM settings", -1, &stmt, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(keyText != nullptr ? keyText : "",
                        static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        const int type = sqlite3_column_type(stmt, 2);
        // A damaged value is left out: it would read as the default from the file too.
        switch (static_cast<ValueKind>(sqlite3_column_int(stmt, 1))) {
            case ValueKind::Int: {
                sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
                if (type == SQLITE_INTEGER && v >= std::numeric_limits<int>::min() &&
                    v <= std::numeric_limits<int>::max())
                    into.SetInt(key, static_cast<int>(v));
                break;
            }
            case ValueKind::Float:
                if (type == SQLITE_FLOAT)
                    into.SetFloat(key, static_cast<float>(sqlite3_column_double(stmt, 2)));
                break;
            case ValueKind::String:
                if (type == SQLITE_TEXT) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
                    into.SetString(key, std::string_view(text != nullptr ? text : "",
                                                         static_cast<size_t>(sqlite3_column_bytes(stmt, 2))));
                }
                break;
        }
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

/// For a store we may not write: its values in an in-memory store, so that the game shows the
/// player's progress; the file is left exactly as it is.
/// `state` says why in the log line ("is read-only", "cannot be written").
std::unique_ptr<SettingsStore> ReadOnlyCopy(const fs::path& file, const std::string& why,
                                            std::string_view state = "is read-only") {
    std::error_code ec;
    if (!fs::exists(file, ec))
        return MemoryFallback("Cannot create the settings store \"" + file.string() + "\": " + why);
    std::string problem;
    sqlite3* db = OpenForReading(file, problem);
    auto copy = CreateStandInSettingsStore();
    if (db != nullptr) {
        int rc = CopyValues(db, *copy);
        if (rc != SQLITE_OK) problem = sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        if (rc != SQLITE_OK) db = nullptr;
    }
    if (db == nullptr) {
        return MemoryFallback("Cannot write the settings store \"" + file.string() + "\" (" + why +
                              ") nor read it (" + problem + "); the file is left as it is");
    }
    Debug::LogError("Settings store \"" + file.string() + "\" " + std::string(state) + " (" + why +
                    "): the saved settings and progress are shown, but changes made in this run will "
                    "not be kept");
    return copy;
}

}  // namespace

std::unique_ptr<SettingsStore> OpenSettingsStore(const fs::path& dataDir) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec)
        return MemoryFallback("Cannot create the data folder \"" + dataDir.string() + "\": " + ec.message());
    const fs::path file = dataDir / kFileName;

    Opened opened = TryOpen(file);
    if (opened.outcome == OpenOutcome::ReadOnly) return ReadOnlyCopy(file, opened.problem);
    // Disk trouble (a full disk, an I/O error, a lock held by another process): the file is left
    // alone, but what it holds is still shown, so the run never looks as if progress were lost.
    if (opened.outcome == OpenOutcome::Unavailable)
        return ReadOnlyCopy(file, opened.problem, "cannot be written");
    if (opened.outcome == OpenOutcome::Unusable) {
        std::string error;
        fs::path aside = SetAside(file, error);
        if (aside.empty()) {
            return MemoryFallback("Settings store \"" + file.string() + "\" is unusable (" + opened.problem +
                                  ") and could not be moved aside: " + error);
        }
        Debug::LogError("Settings store \"" + file.string() + "\" is unusable (" + opened.problem +
                        "); moved it to \"" + aside.string() + "\" and started a fresh store");
        opened = TryOpen(file);
        if (opened.outcome != OpenOutcome::Ok) {  // nothing of the player's is left in this one
            return MemoryFallback("Cannot create a fresh settings store \"" + file.string() +
                                  "\": " + opened.problem);
        }
    }
    auto store = MakeStore(opened.db, file);
    if (store == nullptr) return MemoryFallback("Settings store \"" + file.string() + "\" is not usable");
    return store;
}

}  // namespace engine
