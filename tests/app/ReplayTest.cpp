// Recording a run and playing it back: the same frames (picture and state digest), the recorded
// input fed back, and files of another build or broken files refused before a frame is run.
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::ChildResult;
using testing_support::RunChild;
using testing_support::TempDir;

std::vector<std::string> Rubble(std::vector<std::string> args) {
    args.insert(args.begin(), RUBBLE_PATH);
    return args;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

/// The "Replay digest: ..." line's value, or empty when the run printed none.
std::string Digest(const ChildResult& r) {
    for (const std::string* text : {&r.out, &r.err}) {
        const size_t at = text->find("Replay digest: ");
        if (at == std::string::npos) continue;
        const size_t end = text->find('\n', at);
        return text->substr(at, end - at);
    }
    return {};
}

/// The body of a replay text without its end line, and a new end line for it, so that a test can
/// change a file as a person editing it would and still pass the checksum.
std::string Body(const std::string& text) {
    const size_t end = text.rfind("end ");
    return text.substr(0, end);
}
std::string Sealed(const std::string& body, size_t frames) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : body) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(h));
    return body + "end " + std::to_string(frames) + " " + sum + "\n";
}

struct Recorded {
    ChildResult run;
    fs::path file, picture;
};

/// A headless recorded run; with `picture` its last frame is written too (the scene needs a camera).
Recorded Record(const fs::path& dir, std::vector<std::string> args, int frames, bool picture = true) {
    Recorded r;
    r.file = dir / "run.replay";
    r.picture = dir / "recorded.png";
    args.insert(args.end(), {"--headless", "--frames", std::to_string(frames), "--width", "96", "--height",
                             "64", "--data-dir", (dir / "recorded").string(), "--record", r.file.string()});
    if (picture) args.insert(args.end(), {"--screenshot", r.picture.string()});
    r.run = RunChild(Rubble(args));
    return r;
}

ChildResult Play(const fs::path& file, const fs::path& dataDir, const fs::path& picture = {}) {
    std::vector<std::string> args = {"--replay", file.string(), "--data-dir", dataDir.string()};
    if (!picture.empty()) args.insert(args.end(), {"--screenshot", picture.string()});
    return RunChild(Rubble(args));
}

TEST(Replay, ABotRunPlaysBackToTheSameDigestAndPicture) {
    struct Case {
        const char* scene;
        uint64_t seed;
        int frames;
    };
    const Case cases[] = {{"Arena", 7, 300}, {"City", 3, 240}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        TempDir dir;
        const Recorded rec =
            Record(dir.Path(), {"--scene", c.scene, "--bot", "--seed", std::to_string(c.seed)}, c.frames);
        ASSERT_EQ(rec.run.exitCode, 0) << rec.run.err;
        const std::string digest = Digest(rec.run);
        ASSERT_FALSE(digest.empty()) << rec.run.out << rec.run.err;
        EXPECT_NE(digest.find("frame " + std::to_string(c.frames)), std::string::npos) << digest;

        const fs::path picture = dir.Path() / "replayed.png";
        const ChildResult played = Play(rec.file, dir.Path() / "replayed", picture);
        ASSERT_EQ(played.exitCode, 0) << played.err;
        EXPECT_EQ(Digest(played), digest);
        EXPECT_EQ(ReadAll(picture), ReadAll(rec.picture)) << "the last frames differ";
    }
}

TEST(Replay, RecordedInputIsFedBackFrameByFrame) {
    // No bot: the player stands still unless input moves it. A W key held from frame 10 on (as a
    // window would have fed it) must move the player, and do so the same way every time.
    TempDir dir;
    const Recorded rec = Record(dir.Path(), {"--scene", "Arena", "--seed", "3"}, 120);
    ASSERT_EQ(rec.run.exitCode, 0) << rec.run.err;
    const std::string text = ReadAll(rec.file);
    std::string body = Body(text);
    const std::string frameLine = "frame 3c888889 0 0\n";
    size_t at = 0;
    for (int i = 0; i < 10; ++i)
        at = body.find(frameLine, at) + frameLine.size();
    ASSERT_NE(at, std::string::npos);
    body.replace(at, frameLine.size(), "frame 3c888889 0 1\nevent 0 23 0 1 00000000 00000000 00000000\n");
    const fs::path withKey = dir.Path() / "key.replay";
    WriteAll(withKey, Sealed(body, 120));

    const ChildResult plain = Play(rec.file, dir.Path() / "plain");
    const ChildResult first = Play(withKey, dir.Path() / "first");
    const ChildResult second = Play(withKey, dir.Path() / "second");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(Digest(plain), Digest(rec.run));
    EXPECT_NE(Digest(first), Digest(plain)) << "the held key changed nothing";
    EXPECT_EQ(Digest(first), Digest(second));
}

TEST(Replay, AFileOfAnotherBuildOrABrokenFileIsRefused) {
    TempDir dir;
    const Recorded rec = Record(dir.Path(), {"--scene", "Empty", "--seed", "1"}, 5, false);
    ASSERT_EQ(rec.run.exitCode, 0) << rec.run.err;
    const std::string good = ReadAll(rec.file);
    std::string otherBuild = Body(good);
    const size_t build = otherBuild.find("build ");
    otherBuild.replace(build, otherBuild.find('\n', build) - build, "build 0.1+0123456789abcdef");
    std::string altered = good;
    altered.replace(altered.find("seed 1"), 6, "seed 2");
    std::string extraFrame = Body(good) + "frame 3c888889 0 0\n";

    struct Case {
        const char* name;
        std::string text;  ///< the file's text; empty: no file at all
        const char* message;
    };
    const std::vector<Case> cases = {
        {"another build", Sealed(otherBuild, 5), "a replay only repeats on the build that recorded it"},
        {"cut in half", good.substr(0, good.size() / 2), "cut short"},
        {"last line cut", good.substr(0, good.size() - 1), "cut short"},
        {"altered", altered, "checksum does not match"},
        {"frame count", Sealed(extraFrame, 5), "the end line counts 5 frames, the file holds 6"},
        {"not a replay", "\x89PNG\r\n\x1a\n", "not a replay file"},
        {"bad event", Sealed(Body(good) + "frame 3c888889 0 1\nevent 99 0 0 0 0 0 0\n", 6), "broken at line"},
        {"missing", "", "cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir.Path() / "case.replay";
        fs::remove(file);
        if (!c.text.empty()) WriteAll(file, c.text);
        const ChildResult r = Play(file, dir.Path() / "data");
        EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find("refused"), std::string::npos) << r.out << r.err;
        EXPECT_EQ((r.out + r.err).find("Ran "), std::string::npos) << "frames ran from a refused file";
    }
    EXPECT_EQ(Play(rec.file, dir.Path() / "data").exitCode, 0) << "the untouched file plays";
}

// The online rewards' day begins at 04:00 on the run's local clock. The replay starts that clock
// where the recording did, so a run that began just before the reset replays as one that did; a
// file whose clock line is changed to just after it makes another run.
TEST(Replay, TheRunsLocalClockIsReplayedAcrossTheDailyReset) {
    TempDir dir;
    const Recorded rec =
        Record(dir.Path(), {"--scene", "Main", "--seed", "2", "--clock", "2026-12-25 03:59:58"}, 180, false);
    ASSERT_EQ(rec.run.exitCode, 0) << rec.run.err;
    const std::string digest = Digest(rec.run);
    EXPECT_NE(digest.find("day from 2026-12-24 04:00:00"), std::string::npos) << digest;
    const std::string text = ReadAll(rec.file);
    ASSERT_NE(text.find("\nclock 2026-12-25 03:59:58\n"), std::string::npos) << text.substr(0, 300);

    std::string later = Body(text);
    later.replace(later.find("clock 2026-12-25 03:59:58"), 25, "clock 2026-12-25 04:00:01");
    const fs::path afterReset = dir.Path() / "after.replay";
    WriteAll(afterReset, Sealed(later, 180));

    struct Case {
        const char* name;
        fs::path file;
        const char* day;
    };
    const std::vector<Case> cases = {
        {"as recorded, twice", rec.file, "day from 2026-12-24 04:00:00"},
        {"as recorded, twice", rec.file, "day from 2026-12-24 04:00:00"},
        {"started after the reset", afterReset, "day from 2026-12-25 04:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildResult played = Play(c.file, dir.Path() / "played");
        fs::remove_all(dir.Path() / "played");
        ASSERT_EQ(played.exitCode, 0) << played.err;
        EXPECT_NE(Digest(played).find(c.day), std::string::npos) << Digest(played);
        if (c.file == rec.file) {
            EXPECT_EQ(Digest(played), digest);
        }
    }
    // A clock that is no date is refused on the command line, as the replay's own line would be.
    const ChildResult bad =
        RunChild(Rubble({"--headless", "--frames", "1", "--clock", "2026-13-01 00:00:00"}));
    EXPECT_EQ(bad.exitCode, 2) << bad.err;
}

TEST(Replay, AReplayBringsItsOwnSeedSceneAndLength) {
    // A second seed or scene beside a replay would make a different run: the command line is refused.
    const std::pair<const char*, const char*> options[] = {{"--seed", "1"},
                                                           {"--scene", "1"},
                                                           {"--frames", "1"},
                                                           {"--record", "1"},
                                                           {"--clock", "2026-12-25 04:00:00"}};
    for (const auto& [option, value] : options) {
        SCOPED_TRACE(option);
        TempDir dir;
        const ChildResult r =
            RunChild(Rubble({"--replay", (dir.Path() / "x.replay").string(), option, value}));
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find("excludes"), std::string::npos) << r.err;
    }
}

}  // namespace
