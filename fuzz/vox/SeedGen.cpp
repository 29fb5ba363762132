// Writes the generated seeds into a folder: seedgen DIR
#include "fuzz/vox/VoxSeeds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    for (const voxfuzz::VoxSeed& seed : voxfuzz::MakeVoxSeeds()) {
        std::ofstream out(std::filesystem::path(argv[1]) / (seed.name + ".vox"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()), std::streamsize(seed.bytes.size()));
        if (!out) return 1;
    }
    return 0;
}
