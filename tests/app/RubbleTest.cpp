#include "engine/store/SettingsStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::Child;
using testing_support::ChildOptions;
using testing_support::ChildResult;

std::vector<std::string> Rubble(std::vector<std::string> args) {
    args.insert(args.begin(), RUBBLE_PATH);
    return args;
}

/// A small headless run that keeps its settings in `dir`/data.
std::vector<std::string> SmallRun(const fs::path& dir, std::vector<std::string> more) {
    std::vector<std::string> args = {"--headless",           "--width", "64", "--height", "48", "--data-dir",
                                     (dir / "data").string()};
    args.insert(args.end(), more.begin(), more.end());
    return Rubble(args);
}

bool IsPng(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    return in && std::string(magic, 8) == "\x89PNG\r\n\x1a\n";
}

std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Rubble, CommandLineRefusesNumbersOutOfRange) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* message;  ///< on stderr, or null
    };
    const char* seedRange = "give a whole number from 0 to 2^64 - 1";
    const char* frameRange = "give a whole number from 0 (run until closed) to about two billion";
    const std::vector<Case> cases = {
        {{"--seed", "-1"}, 2, seedRange},
        {{"--seed", "18446744073709551616"}, 2, seedRange},  // 2^64 would wrap to 0
        {{"--seed", "99999999999999999999999999"}, 2, seedRange},
        {{"--seed", "12abc"}, 2, seedRange},
        {{"--frames", "abc"}, 2, frameRange},
        {{"--frames", "-1"}, 2, frameRange},
        {{"--frames", "3000000000"}, 2, frameRange},
        {{"--seed", "18446744073709551615", "--headless", "--frames", "1"}, 0, nullptr},
        {{"--help"}, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1 % c.args.size()]);
        testing_support::TempDir dir;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", (dir.Path() / "data").string()});
        ChildResult r = testing_support::RunChild(Rubble(args));
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        if (c.message) {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            EXPECT_LT(r.err.size(), 300u) << "no number printed in full: " << r.err;
        }
    }
    ChildResult help = testing_support::RunChild(Rubble({"--help"}));
    EXPECT_NE(help.out.find("0 runs until the game is closed"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("stops after 36000 frames"), std::string::npos) << help.out;
}

// Ctrl-C or SIGTERM ends a run that has no frame limit at the end of the frame under way: the
// screenshot asked for is written, the settings are flushed and closed, and the exit status says
// which signal it was.
TEST(Rubble, StopSignalEndsTheRunCleanlyAtTheEndOfAFrame) {
    struct Case {
        int sig;
        int exitCode;
        const char* name;
    };
    for (const Case& c : {Case{SIGINT, 130, "SIGINT"}, Case{SIGTERM, 143, "SIGTERM"}}) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const fs::path shot = dir.Path() / "shot.png";
        Child game(SmallRun(dir.Path(), {"--frames", "0", "--stats", "--screenshot", shot.string()}));
        ASSERT_TRUE(game.WaitForOutput("frame 3 ")) << "the run did not get under way";
        game.Signal(c.sig);
        ChildResult r = game.Wait();
        EXPECT_EQ(r.signal, 0) << "killed by the signal instead of stopping";
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_TRUE(IsPng(shot));
        EXPECT_NE(r.err.find("Wrote " + shot.string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(std::string("Stopped by ") + c.name), std::string::npos) << r.err;
        // The store was closed: its write-ahead log is folded into the file and removed.
        EXPECT_EQ(Listing(dir.Path() / "data"), std::vector<std::string>{"settings.db"});
    }
}

// A screenshot that cannot be written fails the run with the reason, and leaves no partial picture.
TEST(Rubble, ScreenshotThatCannotBeWrittenFailsTheRun) {
    struct Case {
        const char* name;
        std::string target;  ///< empty: shot.png in the test's folder
        ChildOptions options;
        const char* reason;
    };
    ChildOptions tiny;
    tiny.fileSizeLimit = 1024;  // as `ulimit -f 2` sets it; SIGXFSZ is left at its default action
    const std::vector<Case> cases = {
        {"full disk", "/dev/full", {}, "No space left on device"},
        {"missing folder", "none/shot.png", {}, "No such file or directory"},
        {"file-size limit", "", tiny, "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.target == "/dev/full" && !fs::exists("/dev/full")) continue;
        testing_support::TempDir dir;
        const fs::path target = c.target.empty()     ? dir.Path() / "shot.png"
                                : c.target[0] == '/' ? fs::path(c.target)
                                                     : dir.Path() / c.target;
        ChildResult r = testing_support::RunChild(
            SmallRun(dir.Path(), {"--scene", "Arena", "--frames", "2", "--screenshot", target.string()}),
            c.options);  // the Arena: a picture that does not fit in 1 KiB
        EXPECT_EQ(r.signal, 0) << "killed by signal " << r.signal;
        EXPECT_EQ(r.exitCode, 3) << r.err;
        EXPECT_NE(r.err.find("cannot write " + target.string() + ": " + c.reason), std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find("Wrote"), std::string::npos) << r.err;
        std::vector<std::string> left = Listing(dir.Path());
        std::erase(left, "data");
        EXPECT_TRUE(left.empty()) << left.front();
    }
}

}  // namespace
