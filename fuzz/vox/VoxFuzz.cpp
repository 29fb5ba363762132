// libFuzzer entry: decode arbitrary bytes, then use everything a decoded file offers (cells, colours,
// the grid built from each model) so that a model that passes the reader but breaks a consumer is
// found too.
#include "engine/core/Log.h"
#include "engine/vox/VoxReader.h"
#include "game/voxel/data/VoxelData.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Debug::SetConsoleLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    engine::VoxReadResult r = engine::DecodeVox({data, size}, "fuzz.vox");
    if (!r.file) return 0;
    // The model list may never outgrow the reader's bounds, however the scene graph places models
    // (the run's memory and time limits in scripts/fuzz-vox catch a reader that builds it first).
    if (r.file->models.size() > engine::kVoxMaxListedModels) __builtin_trap();
    uint64_t listedCells = 0;
    for (const engine::VoxModel& m : r.file->models)
        listedCells += m.CellCount();
    if (listedCells > engine::kVoxMaxListedCells) __builtin_trap();
    unsigned sum = 0;
    for (const engine::VoxModel& m : r.file->models) {
        if (!m.Usable() && m.CellCount() != 0) __builtin_trap();  // a bad model stands in empty
        engine::Vector3Int s = m.Size();
        if (s.x < 1 || s.y < 1 || s.z < 1 || s.x > 256 || s.y > 256 || s.z > 256) __builtin_trap();
        for (size_t i = 0; i < m.CellCount(); ++i)
            sum += m.ColorOf(i).r + m.Cell(i).x;
        // Grids of a full 256^3 model are legal but slow the search down; smaller ones cover the same code.
        if (s.x * s.y * s.z <= 64 * 64 * 64) {
            std::optional<game::VoxelData> grid = game::VoxelData::FromModel(m);
            if (grid) sum += unsigned(grid->GetActiveVoxelCount()) + unsigned(grid->palette.size());
        }
    }
    return int(sum & 0);
}
