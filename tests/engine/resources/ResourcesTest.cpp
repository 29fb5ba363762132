/*
 * Checks how Resources turns an extensionless path into a file under its root, which paths it
 * refuses, and how typed loads are cached. The fixture points the process-wide root at a fresh
 * temporary folder, and each test writes the files it needs there. Typed loads go through a loader
 * registered for the type, and the loaders here mostly call back into LoadText. Cached objects
 * last until the cache is cleared or the root changes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::Resources;

// The temporary stream closes at the end of its statement, so the file is complete before the next
// lookup.
void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Every test gets its own assets root and leaves the process-wide state as it found it.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot = Resources::Root();
        Resources::SetRoot(dir.Path());
    }
    void TearDown() override {
        // Some tests register loaders that hold their local variables by reference, so these must
        // be dropped before another test can call them.
        Resources::ResetLoaders();
        Resources::SetRawFiles(nullptr);
        Resources::SetRoot(previousRoot);
    }
    // Stays relative to the fixture's own folder, even after a test has moved the root elsewhere.
    fs::path Under(const std::string& relative) const { return dir.Path() / relative; }

    testing_support::TempDir dir;
    fs::path previousRoot;
};

TEST_F(ResourcesTest, PathLookups) {
    for (const char* file :
         {"Sounds/Bgm1.wav", "My/lang.txt", "Data/item.json", "Data/item.txt", "Data/plain",
          "Data/plain.json", "Data/odd.zzz", "Data/odd.aaa", "Data/multi.tar.gz", "Data/Case.txt",
          "Voxels/house.vox", "Data/bin.bin", "Data/bin.wav"}) {
        // Each file holds its own name, as only the names matter to the lookups.
        Write(Under(file), file);
    }
    fs::create_directories(Under("Data/folder.json"));  // a folder never matches
    fs::create_directories(Under("Data/folder"));

    struct Case {
        const char* path;
        const char* expected;  // relative to the root; nullptr = not found
    };
    const Case cases[] = {
        {"Sounds/Bgm1", "Sounds/Bgm1.wav"},
        {"My/lang", "My/lang.txt"},
        {"My/lang.txt", "My/lang.txt"},   // an explicit extension names the file itself
        {"Data/item", "Data/item.json"},  // .json comes before .txt
        {"Data/plain", "Data/plain"},     // the bare name comes first
        {"Data/odd", "Data/odd.aaa"},     // unknown extensions: alphabetical
        {"Data/bin", "Data/bin.wav"},     // .wav comes before .bin
        {"Voxels/house", "Voxels/house.vox"},
        {"Data/multi", nullptr},                  // only one extension is added
        {"Data/multi.tar", "Data/multi.tar.gz"},  // ...to the name as given
        {"Data/case", nullptr},                   // names are case-sensitive
        {"Data/folder", nullptr},
        {"Sounds/Bgm2", nullptr},
        {"Nowhere/Bgm1", nullptr},
        {"Sounds", nullptr},
    };
    // Resolve and Exists must agree on every row of the table.
    for (const Case& c : cases) {
        std::optional<fs::path> found = Resources::Resolve(c.path);
        if (c.expected == nullptr) {
            EXPECT_FALSE(found.has_value()) << c.path << " -> " << (found ? found->string() : "");
            EXPECT_FALSE(Resources::Exists(c.path)) << c.path;
        } else {
            // A fatal check, because the next line dereferences the result; the first file not
            // found ends the whole table.
            ASSERT_TRUE(found.has_value()) << c.path;
            EXPECT_EQ(*found, Under(c.expected)) << c.path;
            EXPECT_TRUE(Resources::Exists(c.path)) << c.path;
        }
    }
}

TEST_F(ResourcesTest, PathsThatLeaveTheRootAreRefused) {
    // The root is one level down, so that outside/ is a real neighbour of it and the climbing
    // paths lead to a file that exists.
    const fs::path root = Under("assets");
    Write(Under("outside/secret.txt"), "secret");
    Write(root / "Data/ok.txt", "ok");
    Resources::SetRoot(root);
    // Three of these lead out of the root. The others are refused for their form alone: Data/./ok
    // and Data//ok would reach the existing ok.txt if they were tidied up, yet they count as
    // errors.
    for (const char* path : {"../outside/secret", "/etc/passwd", "Data/../../outside/secret", "Data/./ok",
                             "Data//ok", "", "Data\\ok", "Data/ok/"}) {
        engine::LogCapture capture;
        EXPECT_FALSE(Resources::Exists(path)) << path;
        EXPECT_FALSE(Resources::LoadText(path).has_value()) << path;
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "is refused")) << path;
    }
    // The plain spelling works, so the refusals above were not caused by a missing file.
    EXPECT_TRUE(Resources::Exists("Data/ok"));
}

TEST_F(ResourcesTest, LinksLeadingOutsideTheRootAreNotFollowed) {
    testing_support::TempDir outside;
    Write(outside.Path() / "secret.txt", "secret");
    fs::create_directories(Under("Data"));
    // One link is the file itself and the other is a folder in the middle of the path; the lookup
    // has to notice both.
    fs::create_symlink(outside.Path() / "secret.txt", Under("Data/link.txt"));
    fs::create_directory_symlink(outside.Path(), Under("Escape"));
    Write(Under("Data/real.txt"), "real");
    fs::create_symlink(Under("Data/real.txt"), Under("Data/alias.txt"));

    EXPECT_FALSE(Resources::Exists("Data/link"));
    EXPECT_FALSE(Resources::Exists("Escape/secret"));
    EXPECT_EQ(Resources::LoadText("Data/alias").value_or(""), "real");  // links within the root are fine
}

TEST_F(ResourcesTest, LoadTextAndBytes) {
    // The length of 4 keeps the zero byte inside the string, and \xff is not valid UTF-8, so any
    // treatment as text would show.
    const std::string binary("V\0X\xff", 4);
    Write(Under("Voxels/tiny.bytes"), binary);
    Write(Under("My/lang.txt"), "k=中=en\n");
    EXPECT_EQ(Resources::LoadText("My/lang").value(), "k=中=en\n");
    auto bytes = Resources::LoadBytes("Voxels/tiny");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), binary);

    Write(Under("Empty.txt"), "");
    // An empty file is a success with an empty string; only a missing one would give the fallback.
    EXPECT_EQ(Resources::LoadText("Empty").value_or("missing"), "");

    engine::LogCapture capture;
    EXPECT_FALSE(Resources::LoadBytes("Sounds/Nope").has_value());
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Resource \"Sounds/Nope\" not found"));
}

// A minimal resource type whose text shows which file a load came from.
struct Clip {
    std::string text;
};

TEST_F(ResourcesTest, TypedLoadsAreCachedPerPath) {
    Write(Under("Sounds/a.wav"), "A");
    Write(Under("Sounds/b.wav"), "B");
    std::map<std::string, int> calls;
    Resources::Register<Clip>("AudioClip", [&](std::string_view path) -> std::shared_ptr<Clip> {
        // The loader gets the path as the caller wrote it, without an extension, so the key is
        // "Sounds/a" and not "Sounds/a.wav". LoadText then finds the file.
        ++calls[std::string(path)];
        auto text = Resources::LoadText(path);
        return text ? std::make_shared<Clip>(Clip{*text}) : nullptr;
    });
    EXPECT_TRUE(Resources::IsRegistered<Clip>());

    std::shared_ptr<Clip> a1 = Resources::Load<Clip>("Sounds/a");
    std::shared_ptr<Clip> a2 = Resources::Load<Clip>("Sounds/a");
    std::shared_ptr<Clip> b = Resources::Load<Clip>("Sounds/b");
    ASSERT_TRUE(a1 && b);
    EXPECT_EQ(a1, a2);  // one shared object: a change to it is seen by later loads
    EXPECT_EQ(a1->text, "A");
    EXPECT_EQ(b->text, "B");
    EXPECT_EQ(calls["Sounds/a"], 1);

    Resources::ClearCache();
    // a1 still holds the old object, so the new one cannot reuse its address and the comparison is
    // reliable.
    EXPECT_NE(Resources::Load<Clip>("Sounds/a"), a1);
    EXPECT_EQ(a1->text, "A");  // holders keep what they had
    EXPECT_EQ(calls["Sounds/a"], 2);
}

TEST_F(ResourcesTest, FailedTypedLoadsWarnAndAreRetried) {
    int calls = 0;
    Resources::Register<Clip>("AudioClip", [&](std::string_view path) -> std::shared_ptr<Clip> {
        ++calls;
        auto text = Resources::LoadText(path);
        return text ? std::make_shared<Clip>(Clip{*text}) : nullptr;
    });
    engine::LogCapture capture;
    // The file does not exist yet, so the loader returns null. That null must not be cached, or
    // the load after the file is written would fail too; two loader calls prove the retry.
    EXPECT_EQ(Resources::Load<Clip>("Sounds/late"), nullptr);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "could not be loaded as AudioClip"));
    Write(Under("Sounds/late.wav"), "L");
    ASSERT_NE(Resources::Load<Clip>("Sounds/late"), nullptr);
    EXPECT_EQ(calls, 2);

    // Loaders are found by type, so the existing file and the Clip loader are no help to a type
    // without one of its own.
    struct Unregistered {};
    EXPECT_EQ(Resources::Load<Unregistered>("Sounds/late"), nullptr);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "no loader is registered"));
}

TEST_F(ResourcesTest, LoaderMayLoadOtherResources) {
    struct Catalogue {
        std::shared_ptr<Clip> icon;
    };
    Write(Under("Icons/gun.png"), "png");
    Resources::Register<Clip>("Clip", [](std::string_view path) {
        return std::make_shared<Clip>(Clip{Resources::LoadText(path).value_or("")});
    });
    Resources::Register<Catalogue>("Catalogue", [](std::string_view) {
        // This runs while the outer Load is still in progress, so Load must allow being entered
        // again, for another type and path.
        return std::make_shared<Catalogue>(Catalogue{Resources::Load<Clip>("Icons/gun")});
    });
    // No such file is written; the Catalogue loader ignores its path, so the load succeeds all the
    // same.
    auto catalogue = Resources::Load<Catalogue>("SandboxData/SandboxItemDataContainer");
    ASSERT_TRUE(catalogue && catalogue->icon);
    // The nested load went through the same cache, so a direct load returns the very same icon.
    EXPECT_EQ(catalogue->icon, Resources::Load<Clip>("Icons/gun"));
}

TEST_F(ResourcesTest, SetRootDropsCachedObjects) {
    Write(Under("Sounds/a.wav"), "first");
    Resources::Register<Clip>("Clip", [](std::string_view path) {
        auto text = Resources::LoadText(path);
        return text ? std::make_shared<Clip>(Clip{*text}) : nullptr;
    });
    // This load fills the cache. Both roots have a Sounds/a.wav, so an entry kept past SetRoot
    // would show up as "first" below.
    EXPECT_EQ(Resources::Load<Clip>("Sounds/a")->text, "first");
    testing_support::TempDir other;
    Write(other.Path() / "Sounds/a.wav", "second");
    Resources::SetRoot(other.Path());
    // The Clip loader is not registered again, so a new root drops the cached objects but keeps
    // the loaders.
    EXPECT_EQ(Resources::Load<Clip>("Sounds/a")->text, "second");
}

}  // namespace
