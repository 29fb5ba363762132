#pragma once
// The game's command line.

#include <cstdint>
#include <optional>
#include <string>

namespace app {

/// Frames a headless run without --frames steps: ten minutes of game at the fixed 1/60 s.
inline constexpr int kDefaultHeadlessFrames = 60 * 60 * 10;

struct Options {
    bool headless = false;
    std::string scene;  ///< scene to start in; empty: the game's first scene
    /// Stop after this many frames; 0 runs until the game quits, the window closes or the run is
    /// interrupted. Absent: a window runs until closed, a headless run stops after
    /// kDefaultHeadlessFrames.
    std::optional<int> frames;
    uint64_t seed = 0;       ///< seed of the engine's random source
    std::string dataDir;     ///< settings store folder; empty: the platform default
    bool bot = false;        ///< an automatic player takes the controls
    std::string screenshot;  ///< write the last frame to this PNG
    bool stats = false;      ///< print per-frame figures
    bool logWrites = false;  ///< log a line for every settings write once it is committed
    int width = 1280, height = 720;
    std::string record;  ///< write this run's seed, options and input to this replay file
    std::string replay;  ///< play this replay file back headless (its seed, scene, bot and size)
    /// Start the run's local clock at this reading ("yyyy-MM-dd HH:mm:ss"); empty: the device's time.
    std::string clock;

    /// The frame limit of this run, 0 for none.
    int FrameLimit(bool windowed) const { return frames ? *frames : windowed ? 0 : kDefaultHeadlessFrames; }
};

/// Parses argv; returns an exit code when the program should stop at once: 0 after --help, 2 for a
/// bad command line (the message is printed).
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace app
