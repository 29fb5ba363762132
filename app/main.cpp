#include <CLI/CLI.hpp>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    CLI::App app{"Rubble: a voxel destruction sandbox"};
    bool headless = false;
    int frames = 0;
    app.add_flag("--headless", headless, "Step the game without a window");
    app.add_option("--frames", frames, "Stop after this many frames");
    CLI11_PARSE(app, argc, argv);
    engine::Debug::Log("Rubble starting");
    return 0;
}
