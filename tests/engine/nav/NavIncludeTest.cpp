// Recast and Detour headers stay inside the navigation backend's own files (nav_recast*).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(NavIncludes, RecastHeadersStayInTheBackend) {
    const fs::path root = fs::path(RUBBLE_SOURCE_DIR);
    // Fails early if the root is wrong. Folders that do not exist are skipped below, so a bad root
    // would otherwise scan nothing.
    ASSERT_TRUE(fs::exists(root / "engine" / "nav" / "nav.h"));
    int scanned = 0;
    for (const char* dir : {"engine", "game", "app", "content", "tools"}) {
        if (!fs::exists(root / dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
            const fs::path& p = entry.path();
            if (!entry.is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp")) continue;
            ++scanned;
            // Only files directly in engine/nav count as backend; one in a subfolder such as
            // engine/nav/debug does not. The rfind call with position 0 tests for a prefix.
            const bool backend = p.parent_path() == root / "engine" / "nav" &&
                                 p.filename().string().rfind("nav_recast", 0) == 0;
            std::ifstream in(p);
            std::string line;
            while (std::getline(in, line)) {
                const bool recast = line.find("#include") != std::string::npos &&
                                    line.find("recastnavigation/") != std::string::npos;
                EXPECT_TRUE(!recast || backend) << p << ": " << line;
            }
        }
    }
    // Guards against a scan that passes because it found hardly any files to read.
    EXPECT_GT(scanned, 10);
}

}  // namespace
