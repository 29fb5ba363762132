/*
 * Runs the built voxtool program as a child process and checks its exit code, its output streams
 * and the files it leaves. Each test makes its own temporary folder, writes a .vox input into it
 * with the engine's writers, and passes the path on the command line through one helper that puts
 * the program path first. Some inputs, such as the one with a side of 300, are put together chunk
 * by chunk. Child limits on file size and address space bring about failures without filling a
 * real disk or memory.
 */
#include "engine/vox/VoxWriter.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::ChildResult;
using testing_support::RunChild;

ChildResult Voxtool(std::vector<std::string> args, const testing_support::ChildOptions& options = {}) {
    // The caller's list holds just the subcommand and its options; args is a by-value copy, so
    // inserting here leaves that list untouched.
    args.insert(args.begin(), VOXTOOL_PATH);
    return RunChild(args, options);
}

/// A small model of two cells placed once.
fs::path SmallModel(const fs::path& file) {
    engine::VoxWriter w;
    w.AddModel({3, 3, 3}, std::vector<engine::VoxCell>{{0, 0, 0, 1}, {1, 0, 0, 2}, {1, 1, 1, 3}});
    EXPECT_TRUE(w.WriteFile(file));
    return file;
}

std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // directory_iterator gives no fixed order, so the names are sorted to compare equal to a
    // literal list.
    std::sort(names.begin(), names.end());
    return names;
}

// File names are bytes; JSON is UTF-8. A name that is not valid UTF-8 comes out with U+FFFD in
// place of the bad bytes, in every subcommand.
TEST(Voxtool, JsonOutputStaysValidForAFileNameThatIsNotUtf8) {
    testing_support::TempDir dir;
    // \xff and \xfe never occur in UTF-8, and \xc3 opens a two-byte sequence that the following
    // '.' does not complete: three bad bytes, hence three U+FFFD (EF BF BD) in the expected name.
    const fs::path file = SmallModel(dir.Path() / "bad\xff\xfe name \xc3.vox");
    const std::vector<std::vector<std::string>> commands = {
        {"info", "--json", file.string()},
        {"mesh", "--json", file.string()},
        {"isolate", "--json", file.string()},
        {"carve", "--json", "--sphere", "1,1,1,1", file.string()},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0]);
        ChildResult r = Voxtool(command);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // With exceptions off, a parse failure yields a discarded value, which the next check
        // turns into a test failure showing the raw output.
        nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << r.out;
        EXPECT_EQ(j["file"].get<std::string>(),
                  (dir.Path() / "bad\xEF\xBF\xBD\xEF\xBF\xBD name \xEF\xBF\xBD.vox").string());
    }
}

// An OBJ file that cannot be written is an error with the reason and exit code 1, and leaves no
// partial file (nor a temporary one) behind.
TEST(Voxtool, MeshObjThatCannotBeWrittenFailsWithTheReason) {
    testing_support::TempDir dir;
    const fs::path file = SmallModel(dir.Path() / "m.vox");
    struct Case {
        const char* name;
        std::string target;
        testing_support::ChildOptions options;
        const char* reason;
    };
    testing_support::ChildOptions tiny;
    tiny.fileSizeLimit = 256;
    const std::vector<Case> cases = {
        {"full disk", "/dev/full", {}, "No space left on device"},
        {"missing folder", (dir.Path() / "none" / "m.obj").string(), {}, "No such file or directory"},
        {"file-size limit", (dir.Path() / "m.obj").string(), tiny, "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // /dev/full is a device that fails each write with ENOSPC; where the system lacks it the
        // case is skipped.
        if (c.target == "/dev/full" && !fs::exists("/dev/full")) continue;
        ChildResult r = Voxtool({"mesh", file.string(), "--obj", c.target}, c.options);
        EXPECT_EQ(r.exitCode, 1) << r.err;  // not killed by SIGXFSZ, not an abort
        EXPECT_NE(r.err.find("cannot write " + c.target + ": " + c.reason), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("wrote"), std::string::npos) << r.out;
        EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"m.vox"});
    }
    // The same target as the last case, now without the limit: the success shows that the failures
    // came from the targets and limits, not from the model.
    ChildResult ok = Voxtool({"mesh", file.string(), "--obj", (dir.Path() / "m.obj").string()});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    std::ifstream obj(dir.Path() / "m.obj");
    std::string first;
    std::getline(obj, first);
    EXPECT_EQ(first.rfind("# voxtool mesh of", 0), 0u) << first;
}

// Work on a legal model that does not fit in memory (a full-size checkerboard: no two faces merge,
// every cell its own part) is a failure with the reason and exit code 1: never a mesh of 0 indices
// reported as a success, never an abort.
TEST(Voxtool, WorkThatRunsOutOfMemoryFails) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit cannot be set under the address sanitizer";
#else
    testing_support::TempDir dir;
    std::vector<engine::VoxCell> cells;
    // Each row starts at x = 0 or 1 by the parity of y + z and takes every second cell, 128 per
    // row: 256 * 256 * 128 = 8,388,608 cells, no two of which share a face.
    for (int z = 0; z < 256; ++z)
        for (int y = 0; y < 256; ++y)
            for (int x = (y + z) & 1; x < 256; x += 2)
                cells.push_back({uint8_t(x), uint8_t(y), uint8_t(z), 1});
    std::vector<uint8_t> body;
    engine::VoxChunkWriter::Size(body, {256, 256, 256});
    engine::VoxChunkWriter::Xyzi(body, cells);
    const std::vector<uint8_t> bytes = engine::VoxChunkWriter::File(body);
    const std::string file = (dir.Path() / "checker.vox").string();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a child opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    testing_support::ChildOptions halfAGigabyte;
    halfAGigabyte.addressSpaceLimit = rlim_t(512) << 20;  // the work would need several gigabytes
    struct Case {
        std::vector<std::string> args;
        const char* reason;
        const char* neverPrinted;
    };
    const std::vector<Case> cases = {
        {{"mesh", file}, "could not be meshed", "indices"},
        {{"isolate", file}, "voxtool isolate: out of memory", "anchored"},
        {{"carve", "--sphere", "128,128,128,100", file}, "voxtool carve: out of memory", "removed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        ChildResult r = Voxtool(c.args, halfAGigabyte);
        EXPECT_EQ(r.signal, 0) << r.err;
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find(c.neverPrinted), std::string::npos) << r.out;
    }
#endif
}

TEST(Voxtool, InfoNamesABadModelAndListsTheGoodOnes) {
    testing_support::TempDir dir;
    using W = engine::VoxChunkWriter;
    std::vector<uint8_t> body;
    W::Size(body, {2, 2, 2});
    W::Xyzi(body, std::vector<engine::VoxCell>{{0, 0, 0, 1}});
    // 300 exceeds the limit of 256 a side, while model 0 stays valid; the bad entry must be
    // reported without failing the whole command.
    W::Size(body, {300, 2, 2});
    W::Xyzi(body, std::vector<engine::VoxCell>{{0, 0, 0, 1}});
    const std::vector<uint8_t> bytes = W::File(body);
    std::ofstream(dir.Path() / "mixed.vox", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ChildResult r = Voxtool({"info", "--json", (dir.Path() / "mixed.vox").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("model 1 has size 300x2x2"), std::string::npos) << r.err;
    nlohmann::json j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j["models"].size(), 2u);
    EXPECT_EQ(j["models"][0]["solid"], 1);
    // A null count keeps the bad model at its index in the list instead of dropping it.
    EXPECT_TRUE(j["models"][1]["solid"].is_null());
    EXPECT_NE(j["models"][1]["error"].get<std::string>().find("each side must be 1..256"), std::string::npos);
}

}  // namespace
