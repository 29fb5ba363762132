// Writes the generated seeds into a folder: seedgen DIR
#include "engine/fileio/AtomicFile.h"
#include "fuzz/vox/VoxSeeds.h"

#include <cstdio>
#include <filesystem>

// Writes each seed from MakeVoxSeeds to its own file in the given folder, stopping with 1 at the
// first failed write and returning 2 on wrong usage.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    engine::IgnoreFileSizeSignal();
    // Taking the error code keeps create_directories from throwing; `ec` itself is not examined.
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    for (const voxfuzz::VoxSeed& seed : voxfuzz::MakeVoxSeeds()) {
        const auto r =
            engine::WriteFileAtomically(std::filesystem::path(argv[1]) / (seed.name + ".vox"), seed.bytes);
        if (!r) {
            std::fprintf(stderr, "seedgen: %s\n", r.error.c_str());
            return 1;
        }
    }
    return 0;
}
