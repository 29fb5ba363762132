/*
 * Builds grids from raw cells, a cached copy or a model, and does their bulk writes and counts. A
 * write keeps three things in step: the cells, their solid bits and the change log. The counts
 * trust the bits alone, while incremental rebuilds ask the log what moved.
 */
#include "game/voxel/data/VoxelData.h"

#include "engine/core/Log.h"
#include "engine/vox/VoxFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <unordered_map>

namespace game {

namespace {

size_t CellCount(engine::Vector3Int length) {
    // Sides are tested before the casts, since two negative sides would multiply back to a
    // plausible size: {-1, -1, 4} would give 4.
    if (length.x <= 0 || length.y <= 0 || length.z <= 0) return 0;
    return size_t(length.x) * size_t(length.y) * size_t(length.z);
}

}  // namespace

VoxelData::VoxelData(std::span<const Voxel> cells, std::span<const engine::Color> colors,
                     engine::Vector3Int length_)
    : voxels(CellCount(length_)), palette(colors), length(length_) {
    size_t n = std::min(cells.size(), voxels.size());
    std::copy_n(cells.begin(), n, voxels.begin());
    // Renew comes first because it sets the serial to 0; RefreshSolidBits then logs the whole grid
    // as write 1, so Since(0) reports every cell.
    changes.Renew();
    RefreshSolidBits();
    if (cells.size() != voxels.size()) {
        engine::Debug::LogError(fmt::format("VoxelData: {} cells given for a grid of {}x{}x{} ({} cells)",
                                            cells.size(), length.x, length.y, length.z, voxels.size()));
    }
}

VoxelData::VoxelData(const CachedVoxelData& cached)
    : VoxelData(std::span<const Voxel>(cached.voxels), std::span<const engine::Color>(cached.palette),
                cached.length) {}

VoxelData::VoxelData(const engine::VoxModel& model) {
    const engine::Vector3Int size = model.Size();
    const auto cells = model.Cells();

    // Palette in order of first use. A file has at most 255 colour indices, so each index is resolved
    // once (slotOfIndex) and only a first-seen index looks its colour up among the collected ones;
    // equal colours under different indices share one entry, as exact colour equality requires.
    std::array<int, 256> slotOfIndex;
    slotOfIndex.fill(-1);
    std::unordered_map<uint32_t, int> slotOfColor;
    std::vector<engine::Color> colors;
    std::vector<uint8_t> cellSlot(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        int& slot = slotOfIndex[cells[i].colorIndex];
        if (slot < 0) {
            engine::VoxColor c = model.ColorOf(cells[i]);
            // The value offered is the slot a new colour would take. If the colour is already
            // known, emplace keeps the old entry, so indices 5 and 9 with the same red both end up
            // on red's first slot.
            auto [it, inserted] = slotOfColor.emplace(c.Packed(), int(colors.size()));
            if (inserted) colors.push_back(engine::Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f));
            slot = it->second;
        }
        cellSlot[i] = uint8_t(slot & 0xFF);
    }

    // Filled as a local and moved in only when every cell fits, so the early return below leaves
    // IsCreated() false, which FromModel turns into an empty optional.
    engine::NativeArray<Voxel> grid(CellCount(size));
    for (size_t i = 0; i < cells.size(); ++i) {
        const engine::VoxCell& c = cells[i];
        if (c.x >= size.x || c.y >= size.y || c.z >= size.z) {
            engine::Debug::LogWarning(
                fmt::format("Error sorting Voxel Array! \n Voxel: {}, Array Position: {}/{}/{}", i, c.x, c.y,
                            c.z) +
                fmt::format("Index was outside the bounds of the array. (model size {}x{}x{})", size.x,
                            size.y, size.z));
            return;  // the load is abandoned: the grid stays unallocated
        }
        grid[size_t(To1D(c.x, c.y, c.z, size))] = Voxel(cellSlot[i], 1);
    }
    voxels = std::move(grid);
    palette = engine::NativeArray<engine::Color>(std::span<const engine::Color>(colors));
    length = size;
    changes.Renew();
    RefreshSolidBits();
}

std::optional<VoxelData> VoxelData::FromModel(const engine::VoxModel& model) {
    VoxelData data(model);
    if (!data.IsCreated()) return std::nullopt;
    return data;
}

// With length {4, 3, 2}, index 17 gives x = 17 % 4 = 1, y = (17 / 4) % 3 = 1 and z = 17 / 12 = 1.
// The x and y sides must not be 0, as both divide.
engine::Vector3Int VoxelData::To3D(int index, engine::Vector3Int length) {
    return {index % length.x, (index / length.x) % length.y, index / (length.x * length.y)};
}

// The counts read the solid bits, 64 cells a word.
bool VoxelData::IsEmpty() const {
    return !solidBits.CountLarger(0);
}

bool VoxelData::ActiveCountLarger(int min) const {
    // Cast to size_t, a negative limit would become huge and the answer would always be false; it
    // counts as 0 instead.
    if (min < 0) return solidBits.CountLarger(0);
    return solidBits.CountLarger(size_t(min));
}

int VoxelData::GetActiveVoxelCount() const {
    return int(solidBits.Count());
}

size_t VoxelData::EmptyCells(std::span<const int> indices) {
    size_t solid = 0;
    const size_t n = voxels.size();
    CellBox box;
    for (int i : indices) {
        if (i < 0 || size_t(i) >= n) continue;
        Voxel& v = voxels[size_t(i)];
        // Counted before the cell is cleared, so an index listed twice adds to the result only
        // once.
        solid += v.active != 0 ? 1 : 0;
        v = Voxel::emptyVoxel;
        solidBits.Set(size_t(i), false);
        const engine::Vector3Int p = To3D(i, length);
        box = box.Union({p, p});
    }
    // One log entry covers the whole call, sparing the short history. The box may hold untouched
    // cells: emptying (0, 0, 0) and (5, 2, 0) logs 6 x 3 x 1 cells.
    if (!box.Empty()) changes.Add(box);
    return solid;
}

size_t VoxelData::EmptyRun(size_t begin, size_t end) {
    end = std::min(end, voxels.size());
    if (begin >= end || length.x <= 0) return 0;
    size_t solid = 0;
    for (size_t k = begin; k < end; ++k)
        solid += voxels[k].active != 0 ? 1 : 0;
    // All-zero bytes are exactly emptyVoxel, so the run can be wiped in one go once its solid
    // cells are counted.
    std::memset(static_cast<void*>(voxels.data() + begin), 0, (end - begin) * sizeof(Voxel));
    solidBits.ClearRun(begin, end);
    const engine::Vector3Int a = To3D(int(begin), length);
    // The box grows along x only, which is why the run must stay in one row. With length.x 8,
    // cells [10, 13) start at (2, 1, 0) and log x from 2 to 4.
    changes.Add({a, {a.x + int(end - begin) - 1, a.y, a.z}});
    return solid;
}

bool CellChanges::Since(uint64_t since, CellBox& box) const {
    box = CellBox{};
    // The first test keeps the unsigned subtraction from wrapping. A gap of exactly 64 is still
    // answered: at serial 70, `since` 6 needs writes 7 to 70, but 5 would need write 6, whose slot
    // write 70 has reused.
    if (since > serial || serial - since > kRecent) return false;
    for (uint64_t s = since + 1; s <= serial; ++s)
        box = box.Union(recent[s % kRecent]);
    return true;
}

void CellChanges::Add(const CellBox& box) {
    ++serial;
    recent[serial % kRecent] = box;
}

void CellChanges::Renew() {
    // Atomic, so grids made on different threads get different ids; starting at 1 leaves 0 to logs
    // that were never renewed. Old boxes may stay in `recent`, since Since reads no further than
    // the serial.
    static std::atomic<uint64_t> nextId{1};
    gridId = nextId.fetch_add(1);
    serial = 0;
}

CachedVoxelData VoxelData::ToCachedVoxelData() const {
    return CachedVoxelData{std::vector<Voxel>(voxels.begin(), voxels.end()),
                           std::vector<engine::Color>(palette.begin(), palette.end()), length};
}

void VoxelData::Dispose() {
    if (voxels.IsCreated()) voxels.Dispose();
    if (palette.IsCreated()) palette.Dispose();
    // With the bits gone the counts read 0, though `length` and the change log keep their values.
    solidBits.Release();
}

CachedVoxelData CachedVoxelData::GetCopy() const {
    CachedVoxelData copy;
    copy.voxels.reserve(voxels.size());
    for (const Voxel& v : voxels)
        copy.voxels.push_back(v.CreateCopy());
    copy.palette = palette;
    copy.length = length;
    return copy;
}

}  // namespace game
