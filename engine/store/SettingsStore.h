#pragma once
// The key-value settings store: the player's durable settings and progress (string keys; integer,
// float and string values), kept across launches.
//
//   auto store = engine::OpenSettingsStore(engine::DefaultDataDir());   // app start-up
//   engine::SetSettings(store.get());
//   ...
//   int diamonds = engine::Settings().GetInt("DiamondNum", 0);
//   engine::Settings().SetInt("DiamondNum", diamonds + 10);            // committed on return
//
//   testing_support::TempDir dir;                                       // in a test
//   auto store = engine::OpenSettingsStore(dir.Path());
//   engine::ScopedSettings use(*store);
//
// Writes go through: every Set/Delete is committed before it returns, so a crash or a kill of the
// process loses nothing that was acknowledged. Save() additionally forces everything onto the disk
// (it survives a power cut too). A Get of a key that holds another type returns the default and
// logs a warning; a Set of a key replaces its value and its type. Main thread (calls are
// serialised internally, so a worker job may call too, but nothing is ordered between threads).

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    /// Value of `key`, or `defaultValue` when absent or not an integer.
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    /// Value of `key`, or `defaultValue` when absent or not a float.
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    /// Value of `key`, or `defaultValue` when absent or not a string.
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;

    /// Stores and commits; false (with an error line) when the write failed.
    virtual bool SetInt(std::string_view key, int value) = 0;
    /// Stores and commits; a NaN is refused with a warning (false), infinities are kept.
    virtual bool SetFloat(std::string_view key, float value) = 0;
    virtual bool SetString(std::string_view key, std::string_view value) = 0;

    /// True when `key` holds a value of any type.
    virtual bool HasKey(std::string_view key) const = 0;
    /// Removes `key` (no-op when absent) and commits.
    virtual bool DeleteKey(std::string_view key) = 0;
    /// Removes every key and commits.
    virtual bool DeleteAll() = 0;
    /// Flushes everything committed so far to durable storage. Never needed for crash safety.
    virtual bool Save() = 0;

    /// Where the values live, for logs ("memory" for the in-memory store).
    virtual std::string Location() const = 0;

    /// True once this store keeps changes in memory only although it was meant to keep them on
    /// the disk: its file could not be opened for writing, or a write failed for want of room or
    /// permission. The run goes on with every value (the saved ones and this run's changes), but
    /// the changes end with the run; the game tells the player so once. A store made in memory on
    /// purpose (CreateMemorySettingsStore) answers false.
    virtual bool KeepsChangesInMemoryOnly() const { return false; }
};

/// `$XDG_DATA_HOME/rubble`, else `$HOME/.local/share/rubble`, else `./rubble-data`.
std::filesystem::path DefaultDataDir();

/// Opens (creating the folder and the file when needed) `<dataDir>/settings.db`. A file that is not
/// a store (not a database, failing its integrity check, another schema) is renamed to
/// `settings.db.corrupt-<UTC timestamp>` with an error line naming both paths, and a fresh store
/// starts. A file that is sound but may not be written (read-only file or folder, no WAL journal, a
/// read-only settings.db-shm left by an earlier run: the write lock is taken once at open to find
/// out), or that fails to open for disk trouble (a full disk, an I/O error), is never set aside: it is
/// left untouched, its values are copied into an in-memory store (so the player's progress shows) and
/// one error line says that this run's changes will not be kept.
/// Never returns null: when no file can be used at all it logs an error and returns an in-memory
/// store, so the game runs on (without keeping progress).
///
/// A write that fails later for want of room or permission (a full disk, a file-size limit, a file
/// or folder made read-only) does not fail the game either: the store copies every value it holds
/// into memory, takes the write there, logs one error line (the file keeps every value committed
/// before) and serves the rest of the run from memory; KeepsChangesInMemoryOnly() then answers true.
std::unique_ptr<SettingsStore> OpenSettingsStore(const std::filesystem::path& dataDir);
/// A store that keeps values in memory only (tests, and the last-resort fallback).
std::unique_ptr<SettingsStore> CreateMemorySettingsStore();
/// The same, standing in for a store on the disk that cannot be written: KeepsChangesInMemoryOnly()
/// answers true.
std::unique_ptr<SettingsStore> CreateStandInSettingsStore();

/// Logs a line for every write once the file store has committed it (off by default):
/// `Settings store: committed "DiamondNum" = 20`, `... committed "SelectedData" = "{\"data\":..." (812
/// bytes)`,
/// `... deleted "Key"`. The kill test watches for these lines to stop the game right after a write.
void SetLogCommittedWrites(bool on);
bool LogsCommittedWrites();

/// The store installed by the app or a scope. Before anything is installed it is an in-memory store
/// (a warning is logged once), so code that runs without an app still works.
SettingsStore& Settings();
/// Installs `store` (not owned; must outlive its use); nullptr goes back to the in-memory one.
void SetSettings(SettingsStore* store);

/// Installs a store for the lifetime of the scope and puts the previous one back after.
class ScopedSettings {
public:
    explicit ScopedSettings(SettingsStore& store);
    ~ScopedSettings();
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

private:
    SettingsStore* previous;
};

}  // namespace engine
