#pragma once
// Small generated `.vox` inputs: well-formed files of every shape the reader handles and a few broken
// ones. They seed the fuzzer's corpus (scripts/fuzz-vox writes them out) and a quick replay test.

#include <cstdint>
#include <string>
#include <vector>

namespace voxfuzz {

struct VoxSeed {
    std::string name;
    std::vector<uint8_t> bytes;
};

/// The seeds, generated afresh (deterministic).
std::vector<VoxSeed> MakeVoxSeeds();

}  // namespace voxfuzz
