#pragma once
// The game's command line.

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    std::string scene;       ///< scene to start in; empty: the game's first scene
    int frames = 0;          ///< stop after this many frames; 0 runs until quit
    uint64_t seed = 0;       ///< seed of the engine's random source
    std::string dataDir;     ///< settings store folder; empty: the platform default
    bool bot = false;        ///< an automatic player takes the controls
    std::string screenshot;  ///< write the last frame to this PNG
    bool stats = false;      ///< print per-frame figures
    int width = 1280, height = 720;
};

/// Parses argv; returns an exit code when the program should stop at once (--help, bad options).
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace app
