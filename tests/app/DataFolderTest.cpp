// A data folder that will not take the player's progress (a full disk, a read-only folder): the
// game runs on, shows the saved progress and this run's changes, tells the player once on the
// notice bar that they are kept in memory only, and leaves every saved value as it was.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/SettingsStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

TEST(DataFolder, AFolderThatTakesNoWritesKeepsTheRunGoingAndTheSavedProgress) {
    struct Case {
        const char* name;
        std::optional<rlim_t> extraFileBytes;  ///< file-size limit: the store's size plus this
        bool readOnly = false;
    };
    const std::vector<Case> cases = {
        {"no byte more may be written (a full disk)", rlim_t{0}},
        {"one page more may be written", rlim_t{4096}},
        {"read-only folder and file", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const fs::path data = dir.Path() / "data";
        {
            auto store = engine::OpenSettingsStore(data);
            ASSERT_TRUE(store->SetInt("DiamondNum", 770));
        }
        std::vector<std::string> args;
        testing_support::ChildOptions options;
        options.defaultFileSizeSignal = true;  // the game must ignore SIGXFSZ itself
        if (c.extraFileBytes) options.fileSizeLimit = fs::file_size(data / "settings.db") + *c.extraFileBytes;
        if (c.readOnly) {
            // Root ignores file modes: the game then runs as "nobody", for whom they hold.
            if (geteuid() == 0)
                args = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
            fs::permissions(dir.Path(),
                            fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
            fs::permissions(data / "settings.db",
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
        }
        for (const char* a : {RUBBLE_PATH, "--headless", "--bot", "--frames", "400", "--width", "320",
                              "--height", "180", "--data-dir"})
            args.push_back(a);
        args.push_back(data.string());
        testing_support::Child game(args, options);
        testing_support::ChildResult r = game.Wait();
        fs::permissions(data, fs::perms::owner_all);
        fs::permissions(data / "settings.db", fs::perms::owner_read | fs::perms::owner_write);

        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Count(r.err, "Told the player: "), 1u) << r.err;
        EXPECT_EQ(Count(r.err, "[error]"), 1u) << "not one error line:\n" << r.err;
        EXPECT_NE(r.err.find("changes made in this run will not be kept"), std::string::npos) << r.err;
        // The saved balance shows, and the run's own claim adds to it.
        EXPECT_NE(r.err.find("diamonds claimed, balance 780"), std::string::npos) << r.err;
        auto again = engine::OpenSettingsStore(data);
        EXPECT_FALSE(again->KeepsChangesInMemoryOnly());
        EXPECT_EQ(again->GetInt("DiamondNum", -1), 770) << "the saved balance changed";
    }
}

}  // namespace
