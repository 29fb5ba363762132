// The layers stay apart: game code reaches libraries only through engine headers, the engine never
// reaches into the game, and inside the engine only each service's backend files see the library
// that backend wraps.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// One #include directive found in the source tree.
struct Include {
    std::string file;    ///< relative to the source root, with '/' separators
    int line;            ///< 1-based
    std::string header;  ///< the name between the quotes or angle brackets
    std::string text;    ///< the whole line, for messages
};

/// The header an #include line names, or nothing for any other line.
std::optional<std::string> HeaderOf(const std::string& line) {
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^">]+)[">])");
    std::smatch m;
    if (!std::regex_search(line, m, include)) return std::nullopt;
    return m[1].str();
}

// Folders of shipped code. Tests are left out: they may set up cases through a library directly.
const char* const kCodeFolders[] = {"engine", "game", "app", "content", "tools", "bench", "fuzz"};

/// Every include of every source and header file under the code folders (read once).
const std::vector<Include>& AllIncludes() {
    static const std::vector<Include> all = [] {
        std::vector<Include> found;
        const fs::path root(RUBBLE_SOURCE_DIR);
        for (const char* folder : kCodeFolders) {
            if (!fs::exists(root / folder)) continue;
            for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
                const std::string ext = entry.path().extension().string();
                if (!entry.is_regular_file() ||
                    (ext != ".h" && ext != ".cpp" && ext != ".hpp" && ext != ".inl"))
                    continue;
                const std::string file = fs::relative(entry.path(), root).generic_string();
                std::ifstream in(entry.path());
                std::string line;
                int number = 0;
                while (std::getline(in, line)) {
                    ++number;
                    if (auto header = HeaderOf(line)) found.push_back({file, number, *header, line});
                }
            }
        }
        return found;
    }();
    return all;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

std::string Describe(const std::vector<Include>& v) {
    std::string out;
    for (const auto& x : v)
        out += x.file + ":" + std::to_string(x.line) + ": " + x.text + "\n";
    return out;
}

/// A library the engine wraps: the headers it installs, and the only files that may include them
/// (path prefixes from the source root).
struct Library {
    const char* name;
    std::regex headers;
    std::vector<std::string> backends;
};

const std::vector<Library>& Libraries() {
    static const std::vector<Library> libraries = {
        {"Bullet",
         std::regex(
             R"(^(bullet/|btBullet|bt[A-Z]\w*\.h$|Bullet|BulletCollision/|BulletDynamics/|LinearMath/))"),
         {"engine/physics/PhysicsWorldBullet"}},
        {"Recast/Detour",
         std::regex(R"(^(recastnavigation/|Recast|Detour|DebugUtils/))"),
         {"engine/nav/NavWorldRecast"}},
        {"stb_truetype", std::regex(R"(^(stb/)?stb_truetype)"), {"engine/ui/text/TextFontStb"}},
        {"graphics and windowing (GL, EGL, epoxy, SDL, stb)",
         std::regex(R"(^(SDL2?/|SDL\.h|SDL_|epoxy/|EGL/|GLES\d*/|GL/|KHR/|stb/|stb_))"),
         {"engine/render/RenderDeviceGl", "engine/render/ImageIO.cpp", "engine/platform/WindowSdl",
          "engine/audio/AudioDeviceSdl.cpp"}},
        {"SQLite", std::regex(R"(^sqlite3)"), {"engine/store/SettingsStoreSqlite"}},
    };
    return libraries;
}

/// The library whose header this is, or nullptr for an engine or standard header.
const Library* LibraryOf(const std::string& header) {
    for (const Library& lib : Libraries())
        if (std::regex_search(header, lib.headers)) return &lib;
    return nullptr;
}

}  // namespace

TEST(Architecture, IncludeLinesAreRecognisedInEveryForm) {
    const struct {
        const char* line;
        const char* header;  // nullptr: not an include
    } cases[] = {
        {"#include <sqlite3.h>", "sqlite3.h"},
        {"  #  include \"SDL.h\"", "SDL.h"},
        {"#include<btBulletDynamicsCommon.h>  // physics", "btBulletDynamicsCommon.h"},
        {"// #include <SDL.h>", nullptr},
        {"const char* s = \"#include <SDL.h>\";", nullptr},
    };
    for (const auto& c : cases) {
        const auto header = HeaderOf(c.line);
        if (c.header)
            EXPECT_EQ(header.value_or("<none>"), c.header) << c.line;
        else
            EXPECT_FALSE(header) << c.line;
    }
}

TEST(Architecture, LibraryHeadersAreTold) {
    const struct {
        const char* header;
        const char* library;  // nullptr: not a library header
    } cases[] = {
        {"btBulletCollisionCommon.h", "Bullet"},
        {"bullet/btBulletDynamicsCommon.h", "Bullet"},
        {"BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h", "Bullet"},
        {"LinearMath/btVector3.h", "Bullet"},
        {"recastnavigation/DetourCrowd.h", "Recast/Detour"},
        {"Recast.h", "Recast/Detour"},
        {"DetourNavMesh.h", "Recast/Detour"},
        {"epoxy/gl.h", "graphics"},
        {"EGL/egl.h", "graphics"},
        {"GLES3/gl3.h", "graphics"},
        {"GL/gl.h", "graphics"},
        {"SDL.h", "graphics"},
        {"SDL2/SDL_audio.h", "graphics"},
        {"stb/stb_image.h", "graphics"},
        {"stb/stb_truetype.h", "stb_truetype"},
        {"sqlite3.h", "SQLite"},
        {"engine/physics/PhysicsWorld.h", nullptr},
        {"engine/render/RenderDeviceGl.h", nullptr},
        {"game/core/data/Settings.h", nullptr},
        {"vector", nullptr},
        {"glm/glm.hpp", nullptr},
        {"spdlog/spdlog.h", nullptr},
    };
    for (const auto& c : cases) {
        const Library* lib = LibraryOf(c.header);
        if (c.library) {
            ASSERT_NE(lib, nullptr) << c.header;
            EXPECT_TRUE(StartsWith(lib->name, c.library)) << c.header << " read as " << lib->name;
        } else {
            EXPECT_EQ(lib, nullptr) << c.header << " read as " << lib->name;
        }
    }
}

TEST(Architecture, OnlyBackendFilesIncludeLibraryHeaders) {
    const auto& includes = AllIncludes();
    ASSERT_GT(includes.size(), 100u) << "no sources found under " << RUBBLE_SOURCE_DIR;
    for (const Library& lib : Libraries()) {
        std::vector<Include> outside;
        for (const Include& inc : includes) {
            if (LibraryOf(inc.header) != &lib) continue;
            const bool backend = std::any_of(lib.backends.begin(), lib.backends.end(),
                                             [&](const std::string& b) { return StartsWith(inc.file, b); });
            if (!backend) outside.push_back(inc);
        }
        EXPECT_TRUE(outside.empty()) << lib.name
                                     << " headers may be included only by the backend that wraps it:\n"
                                     << Describe(outside);
    }
}

TEST(Architecture, EveryBackendNamedInTheRulesExists) {
    // A renamed backend would otherwise leave a rule that allows a file nobody has.
    const fs::path root(RUBBLE_SOURCE_DIR);
    for (const Library& lib : Libraries())
        for (const std::string& prefix : lib.backends) {
            const fs::path p = root / prefix;
            bool found = false;
            if (fs::exists(p.parent_path()))
                for (const auto& entry : fs::directory_iterator(p.parent_path()))
                    found = found || StartsWith(entry.path().filename().string(), p.filename().string());
            EXPECT_TRUE(found) << lib.name << ": no file starts with " << prefix;
        }
}

TEST(Architecture, GameAndContentIncludeNoLibraryHeaders) {
    std::vector<Include> v;
    for (const Include& inc : AllIncludes())
        if ((StartsWith(inc.file, "game/") || StartsWith(inc.file, "content/")) && LibraryOf(inc.header))
            v.push_back(inc);
    EXPECT_TRUE(v.empty()) << "game code must go through engine headers:\n" << Describe(v);
}

TEST(Architecture, EngineNeverIncludesGame) {
    static const std::regex game("^(game|content|app)/");
    std::vector<Include> v;
    for (const Include& inc : AllIncludes())
        if (StartsWith(inc.file, "engine/") && std::regex_search(inc.header, game)) v.push_back(inc);
    EXPECT_TRUE(v.empty()) << "the engine knows nothing of the game:\n" << Describe(v);
}
