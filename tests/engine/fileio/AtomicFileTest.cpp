/*
 * Checks that a file write either replaces its target completely or leaves it untouched, with no
 * temporary file beside it. The tests write into a fresh temporary folder, then compare both the
 * target's contents and the folder's listing with what was there before. Failures are real ones
 * from the system: a missing folder, a folder at the target path, a lowered file-size limit and a
 * full device. Links and devices are covered too, since replacing them by a new file would destroy
 * them.
 */
#include "engine/fileio/AtomicFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so an empty result does not prove that
// the file exists. The tests compare the folder listing for that.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Directory iteration has no defined order, so the names are sorted to make listings comparable
// with ==.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// Lowers this process's file-size limit for the scope (what `ulimit -f` does to a shell's children).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Going over RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the
        // signal ignored, the write fails with an error the writer can report.
        engine::IgnoreFileSizeSignal();
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit lowered = saved;
        // The soft limit alone is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without privileges.
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved); }

private:
    rlimit saved{};
};

// The text repeats a to w with a period of 23, which shares no factor with power-of-two block
// sizes, so a block that is lost, doubled or misplaced changes the result.
std::string Bytes(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = char('a' + i % 23);
    return s;
}

TEST(AtomicFile, WritesNewFilesAndReplacesOldOnesWhole) {
    testing_support::TempDir dir;
    const std::string big = Bytes(300000);  // several times the writer's buffer
    struct Case {
        const char* name;
        std::optional<std::string> before;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"new empty file", std::nullopt, ""},
        {"new file", std::nullopt, "hello\n"},
        {"replaces a longer file", Bytes(1000), "short"},
        {"large file", std::nullopt, big},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir.Path() / "out.bin";
        // All cases share one folder, so the previous case's output has to go before a case
        // without old contents can start from an absent file.
        fs::remove(file);
        if (c.before) Put(file, *c.before);
        engine::WriteResult r = engine::WriteFileAtomically(file, c.text);
        EXPECT_TRUE(r) << r.error;
        EXPECT_EQ(ReadAll(file), c.text);
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"out.bin"});  // no temporary left behind
    }
}

TEST(AtomicFile, FollowsASymbolicLinkAndKeepsIt) {
    testing_support::TempDir dir;
    Put(dir.Path() / "real.txt", "old");
    // The link's target is relative and resolves against the link's own folder, not the working
    // directory.
    fs::create_symlink("real.txt", dir.Path() / "link.txt");
    ASSERT_TRUE(engine::WriteFileAtomically(dir.Path() / "link.txt", "new"));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "link.txt"));
    EXPECT_EQ(ReadAll(dir.Path() / "real.txt"), "new");
}

// A write that fails says why, and leaves the target as it was (absent, or with its old contents)
// and no temporary file beside it.
TEST(AtomicFile, FailedWritesLeaveTheTargetAsItWas) {
    struct Case {
        const char* name;
        // Builds the target path in the case's fresh folder and may first put something there,
        // such as an old file.
        std::function<fs::path(const fs::path& dir)> target;
        std::optional<rlim_t> sizeLimit;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"missing folder",
         [](const fs::path& d) { return d / "none" / "out.bin"; },
         {},
         "No such file or directory"},
        {"a folder in the way",
         [](const fs::path& d) {
             fs::create_directory(d / "out.bin");
             return d / "out.bin";
         },
         {},
         "it is a folder"},
        {"file-size limit on a new file", [](const fs::path& d) { return d / "out.bin"; }, 64 * 1024,
         "File too large"},
        {"file-size limit over an old file",
         [](const fs::path& d) {
             Put(d / "out.bin", "the old contents");
             return d / "out.bin";
         },
         64 * 1024, "File too large"},
    };
    const std::string text = Bytes(200000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const fs::path target = c.target(dir.Path());
        // Taken after the target function has run, so whatever it created counts as the state to
        // preserve.
        const std::vector<std::string> before = Names(dir.Path());
        const std::string old = fs::is_regular_file(target) ? ReadAll(target) : "";
        engine::WriteResult r;
        {
            std::optional<FileSizeLimit> limit;
            // The limit of 65536 bytes lies below the 200000 being written, so the write fails
            // part way. The inner scope lifts the limit again before the checks run.
            if (c.sizeLimit) limit.emplace(*c.sizeLimit);
            r = engine::WriteFileAtomically(target, text);
        }
        EXPECT_FALSE(r);
        // rfind with position 0 can match at the start alone, which makes this a test for the
        // prefix.
        EXPECT_EQ(r.error.rfind("cannot write " + target.string() + ": ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        EXPECT_EQ(Names(dir.Path()), before);
        if (fs::is_regular_file(target)) {
            EXPECT_EQ(ReadAll(target), old);
        }
    }
}

TEST(AtomicFile, AFullDeviceIsWrittenInPlaceAndReportsTheFullDisk) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    // Opening /dev/full succeeds and writing to it fails with ENOSPC. Writing a temporary and
    // renaming it would instead put a regular file where the device was.
    engine::WriteResult r = engine::WriteFileAtomically("/dev/full", "some bytes");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("No space left on device"), std::string::npos) << r.error;
    EXPECT_TRUE(fs::is_character_file("/dev/full"));  // the device is still a device
    EXPECT_TRUE(engine::WriteFileAtomically("/dev/null", "some bytes")) << "a sink that takes everything";
}

TEST(AtomicFile, AWriterDroppedWithoutCommitLeavesNothing) {
    testing_support::TempDir dir;
    Put(dir.Path() / "keep.txt", "kept");
    {
        // The writer goes out of scope without a commit, so its destructor must discard the
        // half-written data.
        engine::AtomicFileWriter out(dir.Path() / "keep.txt");
        EXPECT_TRUE(out.Write("half of a file"));
    }
    EXPECT_EQ(ReadAll(dir.Path() / "keep.txt"), "kept");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"keep.txt"});
}

}  // namespace
