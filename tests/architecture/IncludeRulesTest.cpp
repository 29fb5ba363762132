// The layers stay apart: game code reaches libraries only through engine headers, and the engine
// never reaches into the game.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Violation {
    std::string file;
    int line;
    std::string text;
};

std::vector<Violation> Scan(const std::string& folder, const std::regex& forbidden) {
    std::vector<Violation> found;
    const fs::path root = fs::path(RUBBLE_SOURCE_DIR) / folder;
    if (!fs::exists(root)) return found;
    const std::regex include(R"(^\s*#\s*include\s*[<"]([^">]+)[">])");
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp" && ext != ".hpp") continue;
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::smatch m;
            if (std::regex_search(line, m, include) && std::regex_search(m[1].str(), forbidden))
                found.push_back({fs::relative(entry.path(), RUBBLE_SOURCE_DIR).string(), number, line});
        }
    }
    return found;
}

std::string Describe(const std::vector<Violation>& v) {
    std::string out;
    for (const auto& x : v)
        out += x.file + ":" + std::to_string(x.line) + ": " + x.text + "\n";
    return out;
}

// Headers of the libraries under the engine: SDL, Bullet, Recast/Detour, GL/EGL, SQLite, stb.
const std::regex kThirdParty(
    R"(^(SDL2?/|SDL\.h|SDL_|btBullet|Bullet|BulletCollision/|BulletDynamics/|LinearMath/|recastnavigation/|)"
    R"(Recast|Detour|epoxy/|EGL/|GLES|GL/|sqlite3|stb/|stb_))");

}  // namespace

TEST(Architecture, GameAndContentIncludeNoLibraryHeaders) {
    for (const char* folder : {"game", "content"}) {
        const auto v = Scan(folder, kThirdParty);
        EXPECT_TRUE(v.empty()) << "game code must go through engine headers:\n" << Describe(v);
    }
}

TEST(Architecture, EngineNeverIncludesGame) {
    const auto v = Scan("engine", std::regex("^(game|content|app)/"));
    EXPECT_TRUE(v.empty()) << "the engine knows nothing of the game:\n" << Describe(v);
}
