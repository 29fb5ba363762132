/*
 * Checks reading raw files by path, both straight from a folder and through Resources, where the
 * folder reader can be swapped for another. The tests write small files into a temporary folder
 * and compare existence, bytes and logged warnings. The root and the reader in Resources are
 * process-wide, so the test that changes them also puts them back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "engine/core/Log.h"
#include "engine/resources/ArchiveReader.h"
#include "engine/resources/Resources.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Creates the missing parent folders first. The stream is a temporary that closes at the end of
// its statement, so the file can be read as soon as this returns; binary mode keeps the bytes
// unchanged.
void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(FolderArchiveReader, ReadsFilesByExactPath) {
    testing_support::TempDir dir;
    // The explicit length of 8 keeps the three trailing zero bytes; without it the string would
    // end after five.
    const std::string model("VOX \x96\0\0\0", 8);
    Write(dir.Path() / "Buildings/house1.vox", model);
    fs::create_directories(dir.Path() / "Buildings/empty.vox");  // a folder is not a file
    engine::FolderArchiveReader reader(dir.Path());

    EXPECT_TRUE(reader.Exists("Buildings/house1.vox"));
    EXPECT_FALSE(reader.Exists("Buildings/house1"));  // no extension resolution in the raw folder
    EXPECT_FALSE(reader.Exists("Buildings/empty.vox"));
    EXPECT_FALSE(reader.Exists("Buildings/house2.vox"));
    auto bytes = reader.Read("Buildings/house1.vox");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), model);
    EXPECT_EQ(reader.Location(), dir.Path().string());

    engine::LogCapture capture;
    EXPECT_FALSE(reader.Read("Buildings/house2.vox").has_value());
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "house2.vox"));
}

TEST(FolderArchiveReader, RefusesPathsLeavingTheFolder) {
    testing_support::TempDir dir;
    Write(dir.Path() / "raw/a.vox", "a");
    Write(dir.Path() / "secret.vox", "s");
    engine::FolderArchiveReader reader(dir.Path() / "raw");
    // The file exists at the end of all three paths, so a refusal cannot be mistaken for a missing
    // file. The last path enters x and then climbs two levels, which ends one level above the raw
    // folder.
    for (const std::string& path : {std::string("../secret.vox"), (dir.Path() / "secret.vox").string(),
                                    std::string("x/../../secret.vox")}) {
        // A fresh capture per path keeps an earlier path's warning from satisfying this check.
        engine::LogCapture capture;
        EXPECT_FALSE(reader.Exists(path)) << path;
        EXPECT_FALSE(reader.Read(path).has_value()) << path;
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "refused")) << path;
    }
}

// A packed archive stands in for the folder without the callers noticing.
class MemoryArchive final : public engine::IArchiveReader {
public:
    // The transparent std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, std::string, std::less<>> files;
    bool Exists(std::string_view path) const override { return files.find(path) != files.end(); }
    std::optional<std::vector<uint8_t>> Read(std::string_view path) const override {
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return std::vector<uint8_t>(it->second.begin(), it->second.end());
    }
    std::string Location() const override { return "memory archive"; }
};

TEST(ResourcesRawFiles, DefaultsToTheRawFolderAndCanBeReplaced) {
    testing_support::TempDir dir;
    // Remembered before SetRoot replaces it, for the last line of the test.
    fs::path previousRoot = engine::Resources::Root();
    Write(dir.Path() / "raw/Boss/head.vox", "head");
    engine::Resources::SetRoot(dir.Path());
    EXPECT_EQ(engine::Resources::RawFolder(), dir.Path() / "raw");
    EXPECT_TRUE(engine::Resources::RawFiles().Exists("Boss/head.vox"));

    auto archive = std::make_unique<MemoryArchive>();
    archive->files["Boss/tail.vox"] = "tail";
    engine::Resources::SetRawFiles(std::move(archive));
    EXPECT_EQ(engine::Resources::RawFiles().Location(), "memory archive");
    EXPECT_TRUE(engine::Resources::RawFiles().Exists("Boss/tail.vox"));
    EXPECT_FALSE(engine::Resources::RawFiles().Exists("Boss/head.vox"));
    engine::Resources::SetRoot(dir.Path());  // an installed reader survives a new root
    EXPECT_EQ(engine::Resources::RawFiles().Location(), "memory archive");

    // A null reader brings back the folder reader on the current root, so head.vox is found again.
    engine::Resources::SetRawFiles(nullptr);
    EXPECT_TRUE(engine::Resources::RawFiles().Exists("Boss/head.vox"));
    engine::Resources::SetRoot(previousRoot);
}

}  // namespace
