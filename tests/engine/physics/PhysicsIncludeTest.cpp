// Only the Bullet backend's own files may include Bullet headers; everything else reaches physics
// through the engine's interface.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(PhysicsIncludes, BulletHeadersStayInTheBackend) {
    fs::path root = fs::path(RUBBLE_SOURCE_DIR);
    ASSERT_TRUE(fs::exists(root / "engine" / "physics" / "physics.h"));
    // This is a plain text match on one line at a time, not preprocessing: a line must hold an
    // include directive and one of the marks. The marks cover names starting with bt in either
    // bracket style, such as <btBulletDynamicsCommon.h>, and paths into the library's folders.
    auto includesBullet = [](const std::string& line) {
        if (line.find("#include") == std::string::npos) return false;
        for (const char* mark : {"<bt", "\"bt", "BulletCollision/", "BulletDynamics/", "LinearMath/"})
            if (line.find(mark) != std::string::npos) return true;
        return false;
    };
    int scanned = 0;
    for (const char* dir : {"engine", "game", "app", "content", "tools"}) {
        // A folder that does not exist is skipped, since iterating over it would throw.
        if (!fs::exists(root / dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
            const fs::path& p = entry.path();
            if (!entry.is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp")) continue;
            ++scanned;
            bool backend = p.parent_path().filename() == "physics" &&
                           p.filename().string().rfind("physics_bullet", 0) == 0;
            std::ifstream in(p);
            std::string line;
            while (std::getline(in, line)) {
                if (includesBullet(line)) {
                    // An expectation, not an assertion, so one run lists every offending line with
                    // its file.
                    EXPECT_TRUE(backend) << p << ": " << line;
                }
            }
        }
    }
    // Without this the test would pass even if it had found no sources to read.
    EXPECT_GT(scanned, 10);
}

}  // namespace
