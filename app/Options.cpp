#include "app/Options.h"

#include <CLI/CLI.hpp>

namespace app {

std::optional<int> ParseOptions(int argc, char** argv, Options& out) {
    CLI::App cli{"Rubble: a voxel destruction sandbox"};
    cli.add_flag("--headless", out.headless, "Step the game without a window (fixed frame time)");
    cli.add_option("--scene", out.scene, "Scene to start in");
    cli.add_option("--frames", out.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--seed", out.seed, "Seed of the random source (a run with the same seed repeats)");
    cli.add_option("--data-dir", out.dataDir, "Folder of the settings store (default under XDG_DATA_HOME)");
    cli.add_flag("--bot", out.bot, "An automatic player takes the controls");
    cli.add_option("--screenshot", out.screenshot, "Write the last frame to this PNG file");
    cli.add_flag("--stats", out.stats, "Print per-frame figures");
    cli.add_option("--width", out.width, "Frame width in pixels")->check(CLI::Range(16, 8192));
    cli.add_option("--height", out.height, "Frame height in pixels")->check(CLI::Range(16, 8192));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    return std::nullopt;
}

}  // namespace app
