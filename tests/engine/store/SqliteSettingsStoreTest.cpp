/*
 * Tests the SQLite-backed settings store against what can happen to its file: reopening, junk or
 * damaged contents, missing write permission, a full disk, a killed writer and values edited by
 * hand. A typical test puts settings.db into some state in a temporary folder, opens the store
 * there, and checks the values read, the captured log lines and the file itself. Helpers reach the
 * file without going through the store, and some work runs in forked children that report back
 * through a pipe. Changed permissions and limits are restored before the final checks, which read
 * or reopen the file.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Runs one query on the file with a connection of its own; first column of the first row.
std::string RawQuery(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    std::string result = "<open failed>";
    // No create flag: a missing file must show as "<open failed>" and not as a new empty database.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        result = "<no row>";
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            // The text belongs to the statement and ends with sqlite3_finalize, so it is copied
            // into result first. An SQL NULL comes back as a null pointer.
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            result = text ? reinterpret_cast<const char*>(text) : "<null>";
        }
        sqlite3_finalize(stmt);
    }
    // Also reached after a failed open, since SQLite usually hands out a handle then too. The
    // statement had to go first, as sqlite3_close refuses a connection that still has one.
    sqlite3_close(db);
    return result;
}

// Finds stores that were moved away, by their name prefix. Names of -wal and -shm companions are
// skipped, so each store counts once.
std::vector<fs::path> SetAsideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("settings.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Enforced {
    bool ran = false;      // false: permissions cannot be enforced here (the reason is in `problems`)
    std::string problems;  // what the body found wrong, one line each; empty when all was well
};

/// Runs `body` where file modes are obeyed. Root ignores them, so as root the body runs in a child
/// process that has given up root for the "nobody" user; otherwise it runs right here.
Enforced WithPermissionsEnforced(const std::function<std::string()>& body) {
    if (geteuid() != 0) return {true, body()};
    int fds[2];
    if (pipe(fds) != 0) return {false, "no pipe"};
    pid_t child = fork();
    if (child < 0) return {false, "no fork"};
    if (child == 0) {
        close(fds[0]);
        const uid_t nobody = 65534;
        std::string report;
        // Groups go first: once the user id has changed, the process may no longer change them.
        // Real, effective and saved ids are all set, so there is no way back to root.
        if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
            setresuid(nobody, nobody, nobody) != 0) {
            // Code 3 is kept for this case, which the parent turns into ran = false. _exit skips
            // the exit handlers and the stdio buffers that fork copied from the parent.
            _exit(3);
        }
        report = body();
        if (write(fds[1], report.data(), report.size()) != static_cast<ssize_t>(report.size())) _exit(2);
        _exit(0);
    }
    // With this end still open here, read would never see end of file and the loop below would
    // hang.
    close(fds[1]);
    std::string report;
    char buffer[512];
    // Drained before waitpid: a child whose report is larger than the pipe holds would block in
    // write while the parent waited for it.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) return {false, "cannot give up root"};
    // A crash or any other exit code counts as a run that failed, so that it is not taken for an
    // environment that has to be skipped.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {true, "the child failed: " + std::to_string(status)};
    return {true, report};
}

TEST(SqliteSettingsStore, ValuesSurviveReopening) {
    testing_support::TempDir dir;
    {
        auto store = engine::OpenSettingsStore(dir.Path());
        EXPECT_EQ(store->Location(), (dir.Path() / "settings.db").string());
        store->SetInt("DiamondNum", 77);
        store->SetFloat("OnlineSeconds", 12.5f);
        store->SetString("SelectedData", "{\"items\":[3,4]}");
        store->SetInt("gone", 1);
        store->DeleteKey("gone");
    }
    auto store = engine::OpenSettingsStore(dir.Path());
    EXPECT_EQ(store->GetInt("DiamondNum"), 77);
    EXPECT_FLOAT_EQ(store->GetFloat("OnlineSeconds"), 12.5f);
    EXPECT_EQ(store->GetString("SelectedData"), "{\"items\":[3,4]}");
    EXPECT_FALSE(store->HasKey("gone"));
    // WAL mode is recorded in the database file, so a separate connection sees it too.
    EXPECT_EQ(RawQuery(dir.Path() / "settings.db", "PRAGMA journal_mode"), "wal");
}

TEST(SqliteSettingsStore, CreatesMissingDataFolder) {
    testing_support::TempDir dir;
    fs::path nested = dir.Path() / "a" / "b";
    auto store = engine::OpenSettingsStore(nested);
    EXPECT_TRUE(store->SetInt("x", 1));
    EXPECT_TRUE(fs::exists(nested / "settings.db"));
}

TEST(SqliteSettingsStore, UnusableDataFolderFallsBackToMemory) {
    testing_support::TempDir dir;
    WriteFile(dir.Path() / "occupied", "a file where the folder should be");
    engine::LogCapture capture;
    auto store = engine::OpenSettingsStore(dir.Path() / "occupied");
    EXPECT_EQ(store->Location(), "memory");
    EXPECT_TRUE(store->SetInt("x", 3));
    EXPECT_EQ(store->GetInt("x"), 3);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "occupied"));
}

// Files that are not a store of ours are set aside (kept, never deleted) and a fresh store starts.
TEST(SqliteSettingsStore, UnusableFilesAreSetAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    // Each make function prepares settings.db at the given path. "SQLite format 3" is 15 bytes,
    // the magic text without its closing NUL and far short of the 100-byte header.
    const std::vector<Case> cases = {
        {"garbage", [](const fs::path& f) { WriteFile(f, std::string(5000, '\x5a') + "not a database"); }},
        {"truncated header", [](const fs::path& f) { WriteFile(f, "SQLite format 3"); }},
        {"other schema",
         [](const fs::path& f) {
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE scores (player TEXT, points INTEGER)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"settings table with other columns",
         [](const fs::path& f) {
             // The table name matches but the columns do not, so looking for the name alone would
             // accept this file.
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE settings (name TEXT, v)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"damaged pages",
         [](const fs::path& f) {
             {
                 // The block closes the store before the bytes are read; closing the last
                 // connection of a WAL database moves its changes into the main file.
                 auto store = engine::OpenSettingsStore(f.parent_path());
                 for (int i = 0; i < 2000; ++i)
                     store->SetString("key" + std::to_string(i), std::string(40, 'v'));
                 store->Save();
             }
             std::string bytes = ReadFile(f);
             ASSERT_GT(bytes.size(), 8u * 4096u);
             // Overwrites bytes 8192 to 24575, the third to sixth blocks of 4096, and leaves the
             // first two alone, so the file still starts with a valid header.
             for (size_t i = 2 * 4096; i < 6 * 4096; ++i)
                 bytes[i] = '\xff';
             WriteFile(f, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const fs::path file = dir.Path() / "settings.db";
        c.make(file);
        const std::string original = ReadFile(file);

        engine::LogCapture capture;
        auto store = engine::OpenSettingsStore(dir.Path());
        // The fresh store must be a file again; falling back to memory would lose the new value
        // checked below.
        ASSERT_NE(store->Location(), "memory");
        std::vector<fs::path> aside = SetAsideFiles(dir.Path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(ReadFile(aside[0]) == original) << "the set-aside file was changed";
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, file.string()));
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, aside[0].string()));

        // The damaged-pages file did hold key1, so this shows that nothing was carried over from
        // it.
        EXPECT_FALSE(store->HasKey("key1"));
        EXPECT_TRUE(store->SetInt("DiamondNum", 5));
        store.reset();
        EXPECT_EQ(engine::OpenSettingsStore(dir.Path())->GetInt("DiamondNum"), 5);
        EXPECT_EQ(SetAsideFiles(dir.Path()).size(), 1u);  // the fresh store is not set aside again
    }
}

// A store the player may not write is left exactly as it is; its values still show (from a copy
// in memory), and one error line says that this run's changes will not be kept.
TEST(SqliteSettingsStore, ReadOnlyStoreIsShownButNeverSetAside) {
    struct Case {
        const char* name;
        fs::perms file;
        fs::perms folder;
        bool staleShm = false;  ///< a read-only settings.db-shm left beside a writable file
    };
    // The bits for others matter: when the tests run as root, the body runs as another user, who
    // needs execute on the folders to reach the file and read on the file.
    const fs::perms rx = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    const fs::perms r = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const std::vector<Case> cases = {
        {"read-only file in a writable folder", r, fs::perms::all},
        {"read-only file in a read-only folder", r, rx},
        {"writable file in a read-only folder", fs::perms::all, rx},
        {"empty read-only file", r, rx},
        {"writable file with a stale read-only shared-memory file", fs::perms::all, fs::perms::all, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const fs::path data = dir.Path() / "data";
        const fs::path file = data / "settings.db";
        // Picked by the row's name: renaming that row would turn it into an ordinary filled store.
        const bool empty = std::string_view(c.name).rfind("empty", 0) == 0;
        if (empty) {
            fs::create_directories(data);
            WriteFile(file, "");
        } else {
            auto store = engine::OpenSettingsStore(data);
            store->SetInt("DiamondNum", 770);
            store->SetFloat("OnlineSeconds", 2.5f);
            store->SetString("SelectedData", "{\"data\":[]}");
        }
        const std::string original = ReadFile(file);
        const fs::path shm = data / "settings.db-shm";
        if (c.staleShm) {
            // In this row the database and its folder stay writable, so the leftover file is the
            // only obstacle.
            WriteFile(shm, std::string(32768, '\0'));
            fs::permissions(shm, r);
        }
        // The folder above data needs a mode that lets the other user through, whatever mode it
        // was created with.
        fs::permissions(dir.Path(), rx);
        fs::permissions(file, c.file);
        fs::permissions(data, c.folder);

        // Collects text instead of using EXPECT, because a failure recorded in a forked child
        // would be lost with it.
        Enforced result = WithPermissionsEnforced([&] {
            std::string problems;
            auto expect = [&](bool ok, const std::string& what) {
                if (!ok) problems += what + "\n";
            };
            engine::LogCapture capture;
            auto store = engine::OpenSettingsStore(data);
            expect(store->GetInt("DiamondNum") == (empty ? 0 : 770),
                   "DiamondNum reads " + std::to_string(store->GetInt("DiamondNum")));
            expect(store->GetFloat("OnlineSeconds") == (empty ? 0.0f : 2.5f), "OnlineSeconds is lost");
            expect(store->GetString("SelectedData") == (empty ? "" : "{\"data\":[]}"),
                   "SelectedData is lost");
            expect(capture.Count("read-only") == 1, "not one line about the read-only store");
            expect(capture.Contains(engine::LogLevel::Error, "will not be kept"), "no error line");
            expect(capture.Contains(engine::LogLevel::Error, file.string()), "the error line lacks the path");
            expect(!capture.Contains("moved it to"), "the store was set aside");
            // The write succeeds in memory; further down the file is checked to still hold its old
            // value.
            expect(store->SetInt("DiamondNum", 1) && store->GetInt("DiamondNum") == 1,
                   "changes are not seen during the run");
            expect(store->KeepsChangesInMemoryOnly(),
                   "the store does not say it keeps changes in memory only");
            return problems;
        });
        // Restored before anything can leave the test, since the skip below returns at once and
        // the later checks read and reopen the store.
        fs::permissions(data, fs::perms::all);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        if (!result.ran) GTEST_SKIP() << "file permissions cannot be enforced here: " << result.problems;
        EXPECT_EQ(result.problems, "");
        EXPECT_TRUE(SetAsideFiles(data).empty());
        EXPECT_TRUE(ReadFile(file) == original) << "the read-only store was changed";
        EXPECT_EQ(engine::OpenSettingsStore(data)->GetInt("DiamondNum"), empty ? 0 : 770);
    }
}

// A disk that fills up during the run (here a file-size limit, as `ulimit -f` sets): the write that
// does not fit and every later one are kept in memory, with one error line; the file keeps every
// value committed before, stays sound, and the run sees all of its own changes.
TEST(SqliteSettingsStore, FullDiskKeepsTheRunGoingInMemoryAndTheFileIntact) {
    testing_support::TempDir dir;
    const fs::path file = dir.Path() / "settings.db";
    {
        auto store = engine::OpenSettingsStore(dir.Path());
        ASSERT_TRUE(store->SetInt("DiamondNum", 770));
        ASSERT_TRUE(store->SetString("SelectedData", "{\"data\":[]}"));
        ASSERT_TRUE(store->SetInt("gone", 1));
        ASSERT_FALSE(store->KeepsChangesInMemoryOnly());
    }
    // A missing file counts as 0 bytes, as settings.db-wal may be after a clean close.
    const auto sizeOf = [](const fs::path& p) {
        std::error_code ec;
        const auto n = fs::file_size(p, ec);
        return ec ? uintmax_t{0} : n;
    };
    signal(SIGXFSZ, SIG_IGN);  // as the app does: a write past the limit fails instead of ending us
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    std::string problems;
    int lastStoredOnDisk = -1;
    {
        engine::LogCapture capture;
        auto store = engine::OpenSettingsStore(dir.Path());
        const fs::path wal = dir.Path() / "settings.db-wal";
        // Only the soft limit is lowered; the hard one stays, so the process may raise it back to
        // the saved value.
        rlimit tight = before;
        // The limit applies to each file, not to their sum, hence the larger of the two sizes. The
        // 40 writes below bring 120,000 bytes against 16,384 to spare, so it is reached partway
        // through.
        tight.rlim_cur = std::max(sizeOf(file), sizeOf(wal)) + 16 * 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
        const std::string big(3000, 'x');
        for (int i = 0; i < 40; ++i) {
            // Failures are kept as text while the limit is on, since it covers every regular file
            // this process writes, a redirected test log included.
            if (!store->SetString("Big" + std::to_string(i), big))
                problems += "write " + std::to_string(i) + " refused\n";
            // Ends as the index of the last write that went to disk, or -1 if none did, in which
            // case the last loop checks nothing.
            if (!store->KeepsChangesInMemoryOnly()) lastStoredOnDisk = i;
        }
        // These touch keys already in the file, so the run and the file must now disagree about
        // them: 5 against 770, deleted against present.
        if (!store->SetInt("DiamondNum", 5)) problems += "the balance write was refused\n";
        if (!store->DeleteKey("gone")) problems += "the delete was refused\n";
        if (!store->Save()) problems += "Save failed in memory\n";
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
        EXPECT_TRUE(store->KeepsChangesInMemoryOnly()) << "the limit never bit";
        EXPECT_EQ(store->GetInt("DiamondNum"), 5);
        EXPECT_FALSE(store->HasKey("gone"));
        EXPECT_EQ(store->GetString("SelectedData"), "{\"data\":[]}");
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(store->GetString("Big" + std::to_string(i)), big) << "Big" << i;
        EXPECT_EQ(capture.Count("kept in memory for this run only"), 1) << "not one line about it";
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, file.string()));
        size_t errors = 0;
        for (const engine::LogLine& line : capture.Lines())
            errors += line.level == engine::LogLevel::Error;
        EXPECT_EQ(errors, 1u) << "more than the one error line";
    }
    EXPECT_EQ(problems, "");
    EXPECT_EQ(RawQuery(file, "PRAGMA integrity_check"), "ok");
    // The earlier store ended with its block, and its memory with it; only what had been committed
    // shows here.
    auto again = engine::OpenSettingsStore(dir.Path());
    EXPECT_FALSE(again->KeepsChangesInMemoryOnly());
    EXPECT_EQ(again->GetInt("DiamondNum"), 770) << "the saved balance was lost";
    EXPECT_TRUE(again->HasKey("gone"));
    EXPECT_EQ(again->GetString("SelectedData"), "{\"data\":[]}");
    for (int i = 0; i <= lastStoredOnDisk; ++i)
        EXPECT_TRUE(again->HasKey("Big" + std::to_string(i))) << "Big" << i << " was acknowledged on disk";
}

TEST(SqliteSettingsStore, SecondSetAsideInTheSameSecondGetsItsOwnName) {
    testing_support::TempDir dir;
    for (int i = 0; i < 2; ++i) {
        WriteFile(dir.Path() / "settings.db", "junk " + std::to_string(i) + std::string(600, '!'));
        // The temporary store closes at the end of the statement, before the next junk is written.
        engine::OpenSettingsStore(dir.Path());
    }
    std::set<std::string> contents;
    for (const fs::path& p : SetAsideFiles(dir.Path()))
        contents.insert(ReadFile(p).substr(0, 6));
    // Had the second file taken the first one's name, the set would hold "junk 1" alone.
    EXPECT_EQ(contents, (std::set<std::string>{"junk 0", "junk 1"}));
}

// A writer killed at an arbitrary point must keep every write it acknowledged.
TEST(SqliteSettingsStore, KilledWriterLosesNoAcknowledgedWrite) {
    testing_support::TempDir dir;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        auto store = engine::OpenSettingsStore(dir.Path());
        for (int i = 0; i < 1000000; ++i) {
            std::string key = "key" + std::to_string(i);
            // Odd numbers store strings and even ones ints, as the check below expects: 3 gives
            // "value3", 4 gives 28.
            bool ok = i % 2 ? store->SetString(key, "value" + std::to_string(i)) : store->SetInt(key, i * 7);
            if (!ok) _exit(2);
            std::string line = std::to_string(i) + "\n";
            // Sent only after the store has returned, by a plain write with no buffer in this
            // process, so a line in the pipe proves the write was acknowledged.
            if (write(fds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
        }
        _exit(0);
    }
    // Needed for fscanf to reach the end of the pipe once the child is dead.
    close(fds[1]);
    FILE* acks = fdopen(fds[0], "r");
    std::vector<int> acknowledged;
    int value = 0;
    bool killed = false;
    // Goes on after the kill until the pipe is empty, as those lines are promises too.
    while (fscanf(acks, "%d", &value) == 1) {
        acknowledged.push_back(value);
        if (!killed && acknowledged.size() >= 400) {
            kill(child, SIGKILL);  // mid-loop; lines already in the pipe were acknowledged before
            killed = true;
        }
    }
    fclose(acks);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(killed);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended on its own: " << status;

    const fs::path file = dir.Path() / "settings.db";
    EXPECT_EQ(RawQuery(file, "PRAGMA integrity_check"), "ok");
    engine::LogCapture capture;
    auto store = engine::OpenSettingsStore(dir.Path());
    // Leftovers of the kill must be recovered, not taken for an unusable file.
    EXPECT_TRUE(SetAsideFiles(dir.Path()).empty());
    // A write in progress at the kill was not acknowledged, so it may be present or missing and is
    // not checked.
    for (int i : acknowledged) {
        std::string key = "key" + std::to_string(i);
        if (i % 2) {
            ASSERT_EQ(store->GetString(key), "value" + std::to_string(i)) << key;
        } else {
            ASSERT_EQ(store->GetInt(key, -1), i * 7) << key;
        }
    }
    EXPECT_FALSE(capture.Contains(engine::LogLevel::Error, "Settings"));
}

TEST(SqliteSettingsStore, DamagedStoredValueReadsAsDefault) {
    testing_support::TempDir dir;
    // The temporary store closes here. In the update that follows, RETURNING gives RawQuery a row,
    // and SQLite makes all the changes before it returns the first one.
    engine::OpenSettingsStore(dir.Path())->SetInt("DiamondNum", 10);
    // Someone edited the file by hand: an int key now holds text.
    RawQuery(dir.Path() / "settings.db",
             "UPDATE settings SET value = 'lots' WHERE key = 'DiamondNum' RETURNING 1");
    engine::LogCapture capture;
    auto store = engine::OpenSettingsStore(dir.Path());
    EXPECT_EQ(store->GetInt("DiamondNum", 0), 0);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "damaged value"));
}

}  // namespace

namespace {

// The committed-write log the kill test watches: one line per write that reached the file, none
// while it is off, none for a write that was refused.
TEST(SqliteSettingsStore, CommittedWritesAreLoggedOnlyWhenAskedAndOnlyOnceCommitted) {
    testing_support::TempDir dir;
    auto store = engine::OpenSettingsStore(dir.Path());
    struct Case {
        const char* name;
        // Returns true when the store behaved as expected, so the NaN row negates the refused
        // write.
        std::function<bool(engine::SettingsStore&)> write;
        const char* line;  ///< the line expected, or null for none
    };
    const std::string longText(100, 'j');
    // 0.1f is logged with nine significant digits, which is enough to tell any two floats apart;
    // the 100-byte text is matched by its shortened tail.
    const std::vector<Case> cases = {
        {"int", [](engine::SettingsStore& s) { return s.SetInt("DiamondNum", 20); },
         "Settings store: committed \"DiamondNum\" = 20"},
        {"float", [](engine::SettingsStore& s) { return s.SetFloat("Volume", 0.1f); },
         "Settings store: committed \"Volume\" = 0.100000001"},
        {"short string", [](engine::SettingsStore& s) { return s.SetString("Name", "ab"); },
         "Settings store: committed \"Name\" = \"ab\""},
        {"long string", [&](engine::SettingsStore& s) { return s.SetString("SelectedData", longText); },
         "... (100 bytes)"},
        {"delete", [](engine::SettingsStore& s) { return s.DeleteKey("Name"); },
         "Settings store: committed \"Name\" = (deleted)"},
        {"refused NaN", [](engine::SettingsStore& s) { return !s.SetFloat("Volume", std::nanf("")); },
         nullptr},
    };
    // Both passes use one store, so the second writes values already there and still expects a
    // line for each committed write.
    for (bool on : {false, true}) {
        engine::SetLogCommittedWrites(on);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (on ? " (on)" : " (off)"));
            engine::LogCapture capture;
            EXPECT_TRUE(c.write(*store));
            EXPECT_EQ(capture.Count("Settings store: committed"), on && c.line ? 1u : 0u);
            if (on && c.line) {
                EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, c.line));
            }
        }
    }
    // The switch belongs to no single store, so it is turned off again for the tests that follow.
    engine::SetLogCommittedWrites(false);
}

}  // namespace
