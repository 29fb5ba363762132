// The layers stay apart: game code reaches libraries only through engine headers, the engine never
// reaches into the game, and inside the engine only each service's backend files see the library
// that backend wraps. Inside game/, the modules follow a rule table (core at the bottom), and every
// include of another game module is backed by the CMake dependency list of the including module.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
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

// ---- game modules ----

/// Which game modules a game module may include (and depend on in CMake). A row names a module
/// folder or a folder of modules; a module takes the row with the longest matching folder. Every
/// module may include itself. Within a row, an entry also names a module or a folder of modules.
struct LayerRule {
    std::string module;
    std::vector<std::string> mayInclude;
};

const std::vector<LayerRule>& GameLayerRules() {
    // core is the bottom of the game: it reaches upward only through partner interfaces
    // (docs/PARTNERS.md). Its own modules are ordered too; a core module without a row of its own
    // may use any of core.
    static const std::vector<LayerRule> rules = {
        {"game/core/partners", {}},
        {"game/core/bus", {}},
        {"game/core/data", {"game/core/partners"}},
        {"game/core/pool", {"game/core/bus"}},
        {"game/core/sound", {"game/core/partners", "game/core/data", "game/core/pool"}},
        {"game/core/utilities", {"game/core/partners"}},
        {"game/core/game", {"game/core/partners", "game/core/bus", "game/core/data"}},
        {"game/core", {"game/core"}},
        {"game/ui", {"game/core", "game/ui"}},
        {"game/voxel", {"game/core", "game/voxel"}},
        // The task bar moves the city guide on through the guide's partner interface, declared
        // beside the player's (game/player/partners); nothing else of the player's.
        {"game/progression",
         {"game/core", "game/voxel", "game/ui", "game/player/partners", "game/progression"}},
        // A vehicle is driven by the player's buttons, hurts with the player's health rules, carves
        // with the projectiles' impact rules and fires the player's vehicle weapons; the player
        // reaches it back only through its ride interface (game/player/partners).
        {"game/vehicles", {"game/core", "game/voxel", "game/ui", "game/player", "game/vehicles"}},
        // The mode guides turn the player's view at the start of a guide (the player controller).
        {"game/tutorial", {"game/core", "game/voxel", "game/ui", "game/player", "game/tutorial"}},
        // Placed units fight with the player's unit weapons and bullets; placed vehicles are the
        // vehicles' own.
        {"game/sandbox",
         {"game/core", "game/voxel", "game/ui", "game/player", "game/vehicles", "game/sandbox"}},
        // Holders hand out weapons, vehicles and sandbox items; the pet fights beside the player.
        {"game/pickups",
         {"game/core", "game/voxel", "game/ui", "game/player", "game/vehicles", "game/sandbox",
          "game/pickups"}},
        {"game/pet", {"game/core", "game/voxel", "game/ui", "game/player", "game/sandbox", "game/pet"}},
        // The in-game HUD shows and drives the player, the vehicle ridden and the sandbox.
        {"game/hud",
         {"game/core", "game/voxel", "game/ui", "game/player", "game/vehicles", "game/sandbox", "game/hud"}},
        // A mode puts the subsystems together (the flying-car giant is built like the burst boss).
        {"game/modes",
         {"game/core", "game/voxel", "game/ui", "game/player", "game/vehicles", "game/sandbox",
          "game/pickups", "game/pet", "game/tutorial", "game/modes"}},
    };
    return rules;
}

/// The row of a game subsystem that has none: it sits above core, voxel and ui and may use itself.
LayerRule DefaultRule(const std::string& module) {
    const size_t second = module.find('/', 5);  // after "game/"
    return {module.substr(0, second), {"game/core", "game/voxel", "game/ui", module.substr(0, second)}};
}

/// True when `path` is `folder` or lies inside it.
bool InFolder(const std::string& path, const std::string& folder) {
    return path == folder || StartsWith(path, folder + "/");
}

/// A game module as its CMakeLists.txt declares it.
struct GameModule {
    std::string folder;             ///< "game/core/bus"
    std::string target;             ///< "game_core_bus"
    std::vector<std::string> deps;  ///< the game targets in DEPS and PRIVATE_DEPS
};

/// The checker of the game's layering, over a set of modules and the includes of their files.
class GameLayers {
public:
    explicit GameLayers(std::vector<GameModule> list) {
        for (GameModule& m : list) {
            targets[m.target] = m.folder;
            modules[m.folder] = std::move(m);
        }
    }

    /// The module folder a file or header belongs to (its deepest module folder), or empty.
    std::string ModuleOf(const std::string& path) const {
        std::string best;
        for (const auto& [folder, m] : modules)
            if (StartsWith(path, folder + "/") && folder.size() > best.size()) best = folder;
        return best;
    }

    /// The rule of a module: the row with the longest matching folder, else the default.
    LayerRule RuleFor(const std::string& module) const {
        const LayerRule* best = nullptr;
        for (const LayerRule& r : GameLayerRules())
            if (InFolder(module, r.module) && (!best || r.module.size() > best->module.size())) best = &r;
        return best ? *best : DefaultRule(module);
    }

    bool Allowed(const std::string& from, const std::string& to) const {
        if (from == to) return true;
        const LayerRule rule = RuleFor(from);
        return std::any_of(rule.mayInclude.begin(), rule.mayInclude.end(),
                           [&](const std::string& f) { return InFolder(to, f); });
    }

    /// Every way the modules and includes break the rules, one line each (empty: all agree).
    std::vector<std::string> Check(const std::vector<Include>& includes) const {
        std::vector<std::string> out;
        for (const auto& [folder, m] : modules) {
            std::string expected = folder;
            std::replace(expected.begin(), expected.end(), '/', '_');
            if (m.target != expected)
                out.push_back(folder + ": its target is " + m.target + ", not " + expected);
            for (const std::string& dep : m.deps) {
                auto it = targets.find(dep);
                if (it == targets.end())
                    out.push_back(folder + ": depends on " + dep + ", which no game module defines");
                else if (!Allowed(folder, it->second))
                    out.push_back(folder + ": its CMake dependency on " + dep +
                                  " points up the game's layers");
            }
        }
        for (const Include& inc : includes) {
            if (!StartsWith(inc.file, "game/") || !StartsWith(inc.header, "game/")) continue;
            const std::string from = ModuleOf(inc.file);
            const std::string to = ModuleOf(inc.header);
            const std::string where = inc.file + ":" + std::to_string(inc.line) + ": ";
            if (from.empty()) {
                out.push_back(where + "the file belongs to no game module");
                continue;
            }
            if (to.empty()) {
                out.push_back(where + inc.header + " belongs to no game module");
                continue;
            }
            if (from == to) continue;
            if (!Allowed(from, to))
                out.push_back(where + "an upward include: " + from + " may not include " + to);
            else if (!Reaches(from, modules.at(to).target))
                out.push_back(where + from + " includes " + to + " but its CMake dependencies do not reach " +
                              modules.at(to).target);
        }
        return out;
    }

private:
    /// True when `target` is among the (transitive) dependencies of the module in `folder`.
    bool Reaches(const std::string& folder, const std::string& target) const {
        std::set<std::string> seen;
        std::vector<std::string> todo = modules.at(folder).deps;
        while (!todo.empty()) {
            const std::string t = todo.back();
            todo.pop_back();
            if (t == target) return true;
            if (!seen.insert(t).second) continue;
            auto it = targets.find(t);
            if (it == targets.end()) continue;
            const auto& next = modules.at(it->second).deps;
            todo.insert(todo.end(), next.begin(), next.end());
        }
        return false;
    }

    std::map<std::string, GameModule> modules;   // by folder
    std::map<std::string, std::string> targets;  // target -> folder
};

/// The module a CMakeLists.txt text declares with rubble_module (target and game dependencies).
std::optional<GameModule> ParseModule(const std::string& folder, const std::string& cmake) {
    std::string text;
    std::istringstream lines(cmake);
    for (std::string line; std::getline(lines, line);)
        text += line.substr(0, line.find('#')) + " ";
    const size_t open = text.find("rubble_module(");
    if (open == std::string::npos) return std::nullopt;
    const size_t close = text.find(')', open);
    std::istringstream words(text.substr(open + 14, close - open - 14));
    GameModule m;
    m.folder = folder;
    words >> m.target;
    for (std::string w; words >> w;)
        if (StartsWith(w, "game_")) m.deps.push_back(w);
    return m;
}

/// Every module under game/ as the tree declares it.
std::vector<GameModule> TreeGameModules() {
    std::vector<GameModule> out;
    const fs::path root(RUBBLE_SOURCE_DIR);
    for (const auto& entry : fs::recursive_directory_iterator(root / "game")) {
        if (!entry.is_regular_file() || entry.path().filename() != "CMakeLists.txt") continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string folder = fs::relative(entry.path().parent_path(), root).generic_string();
        if (auto m = ParseModule(folder, text)) out.push_back(std::move(*m));
    }
    return out;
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

TEST(Architecture, GameModulesFollowTheLayerTableAndTheirCMakeDependencies) {
    const std::vector<GameModule> modules = TreeGameModules();
    ASSERT_GT(modules.size(), 5u) << "no game modules found under " << RUBBLE_SOURCE_DIR;
    const std::vector<std::string> problems = GameLayers(modules).Check(AllIncludes());
    std::string text;
    for (const std::string& p : problems)
        text += p + "\n";
    EXPECT_TRUE(problems.empty()) << "the game's modules break their layering:\n" << text;
}

TEST(Architecture, TheGameLayerCheckerRejectsWhatGoesUp) {
    // A small game: two core modules, a view framework and a gameplay subsystem above them.
    const std::vector<GameModule> modules = {
        {"game/core/partners", "game_core_partners", {}},
        {"game/core/data", "game_core_data", {"game_core_partners"}},
        {"game/core/game", "game_core_game", {"game_core_data"}},
        {"game/ui/framework", "game_ui_framework", {"game_core_game"}},
        {"game/player", "game_player", {"game_ui_framework"}},
    };
    const struct {
        const char* name;
        Include include;
        const char* problem;  // nullptr: allowed
    } cases[] = {
        {"inside a module", {"game/core/data/DataMgr.cpp", 1, "game/core/data/DataMgr.h", ""}, nullptr},
        {"core downward", {"game/core/data/DataMgr.h", 1, "game/core/partners/Partners.h", ""}, nullptr},
        {"reached transitively", {"game/player/Player.cpp", 1, "game/core/partners/Partners.h", ""}, nullptr},
        {"core up to the views", {"game/core/game/GameMgr.h", 3, "game/ui/framework/GameUI.h", ""}, "upward"},
        {"core up inside core", {"game/core/data/DataMgr.h", 4, "game/core/game/GameMgr.h", ""}, "upward"},
        {"views up to gameplay", {"game/ui/framework/GameUI.cpp", 5, "game/player/Player.h", ""}, "upward"},
        {"reached through data", {"game/core/game/GameMgr.cpp", 6, "game/core/partners/View.h", ""}, nullptr},
        {"a header of no module", {"game/core/data/DataMgr.h", 7, "game/nowhere/X.h", ""}, "no game module"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> problems = GameLayers(modules).Check({c.include});
        if (c.problem == nullptr) {
            EXPECT_TRUE(problems.empty()) << c.name << ": " << (problems.empty() ? "" : problems[0]);
        } else {
            ASSERT_EQ(problems.size(), 1u) << c.name;
            EXPECT_NE(problems[0].find(c.problem), std::string::npos) << c.name << ": " << problems[0];
        }
    }

    // An include the rules allow but the CMake list does not back.
    std::vector<GameModule> unbacked = modules;
    unbacked[3].deps = {"game_core_partners"};  // the view framework forgets game_core_game
    const auto missing =
        GameLayers(unbacked).Check({{"game/ui/framework/GameUI.cpp", 2, "game/core/game/GameMgr.h", ""}});
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].find("do not reach game_core_game"), std::string::npos) << missing[0];

    // A CMake dependency that points up, and a target not named after its folder.
    std::vector<GameModule> upward = modules;
    upward[1].deps.push_back("game_core_game");
    upward[4].target = "player";
    upward[4].deps.clear();
    const auto cmake = GameLayers(upward).Check({});
    ASSERT_EQ(cmake.size(), 2u);
    EXPECT_NE(cmake[0].find("game/core/data: its CMake dependency on game_core_game points up"),
              std::string::npos)
        << cmake[0];
    EXPECT_NE(cmake[1].find("its target is player"), std::string::npos) << cmake[1];
}

TEST(Architecture, CMakeModuleDeclarationsAreRead) {
    const auto m =
        ParseModule("game/core/sound",
                    "# sounds\nrubble_module(game_core_sound DEPS engine_core game_core_data # data\n"
                    "              game_core_pool PRIVATE_DEPS game_core_partners fmt::fmt)\n");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->target, "game_core_sound");
    EXPECT_EQ(m->deps, (std::vector<std::string>{"game_core_data", "game_core_pool", "game_core_partners"}));
    EXPECT_FALSE(ParseModule("game/x", "rubble_test(test_x DEPS game_x)"));
}
