#pragma once
// A voxel grid: cells and palette in owning native buffers, plus the grid size.
//
//   game::VoxelData grid(cells, colors, {8, 8, 8});     // copies both arrays
//   grid.SetCell(game::VoxelData::To1D(x, y, z, grid.length), game::Voxel::emptyVoxel);
//   if (grid.ActiveCountLarger(10)) ...
//   grid.Dispose();                                     // or let the destructor release it
//
// Cell order: index = x + length.x * (y + length.y * z); x runs fastest, then y, then z. Cell (x, y, z)
// is centred on the point (x, y, z) of the grid's own space. The axes are those of the model file.
// A VoxelData is move-only and never shares a buffer with what it was built from.
//
// Beside the cells a grid keeps their solid flags as bit rows (`solidBits`), which the mesher, the
// labelling and the counts read instead of the cells. Every change of a cell goes through SetCell,
// EmptyCells or EmptyRun, which keep both in step; code that writes `voxels` directly (a test, a
// loader filling a fresh grid) calls RefreshSolidBits() afterwards.

#include "engine/core/Math.h"
#include "engine/jobs/NativeArray.h"
#include "game/voxel/data/CellBox.h"
#include "game/voxel/data/SolidBits.h"
#include "game/voxel/data/Voxel.h"

#include <optional>
#include <span>
#include <vector>

namespace engine {
struct VoxModel;
}

namespace game {

struct CachedVoxelData;

/// Where a grid's cells changed: each write adds the box it touched under a new serial number, so that
/// someone who saw the grid at one serial (a mesher's last build) can ask what changed since. Only the
/// latest kRecent writes are kept; an older question gets no answer (rebuild everything).
class CellChanges {
public:
    static constexpr size_t kRecent = 64;
    /// Identity of the grid (unique per grid made; kept when it is moved).
    uint64_t GridId() const { return gridId; }
    /// Serial of the latest write (0 before any).
    uint64_t Serial() const { return serial; }
    /// The union of the boxes written after `since` into `box`; false when that is not known any more.
    bool Since(uint64_t since, CellBox& box) const;
    /// Records a write to `box`.
    void Add(const CellBox& box);
    /// A new identity with no writes (a freshly made grid).
    void Renew();

private:
    uint64_t gridId = 0;
    uint64_t serial = 0;
    CellBox recent[kRecent];
};

class VoxelData {
public:
    engine::NativeArray<Voxel> voxels;           ///< length.x * length.y * length.z cells
    engine::NativeArray<engine::Color> palette;  ///< colour table indexed by Voxel::color
    engine::Vector3Int length{0, 0, 0};          ///< grid size in cells along x, y, z
    /// The cells' solid flags, kept equal to them by the writes below (empty when not created).
    SolidBits solidBits;
    /// Where the writes below changed the cells, for incremental rebuilds.
    CellChanges changes;

    /// An empty, unallocated grid (IsCreated() false).
    VoxelData() = default;
    /// Copies both arrays. A cell array whose size is not the product of `length` is cut or padded
    /// with empty cells (and an error is logged), so the size invariant always holds.
    VoxelData(std::span<const Voxel> cells, std::span<const engine::Color> colors, engine::Vector3Int length);
    /// Copies the managed arrays of a cached grid into new native buffers.
    explicit VoxelData(const CachedVoxelData& cached);
    /// Builds a grid from a model of a `.vox` file: palette of the colours used, in order of first use,
    /// alpha forced to 1; later cells at a position replace earlier ones. A cell outside the model's
    /// size logs a warning and leaves the grid unallocated (IsCreated() false): use FromModel.
    explicit VoxelData(const engine::VoxModel& model);
    /// The model constructor, with failure as an empty optional.
    static std::optional<VoxelData> FromModel(const engine::VoxModel& model);

    VoxelData(const VoxelData&) = delete;
    VoxelData& operator=(const VoxelData&) = delete;
    VoxelData(VoxelData&&) noexcept = default;
    VoxelData& operator=(VoxelData&&) noexcept = default;
    ~VoxelData() = default;

    /// x + length.x * (y + length.y * z).
    static constexpr int To1D(int x, int y, int z, engine::Vector3Int length) {
        return x + length.x * (y + length.y * z);
    }
    /// Inverse of To1D.
    static engine::Vector3Int To3D(int index, engine::Vector3Int length);

    /// True while both buffers are allocated.
    bool IsCreated() const { return voxels.IsCreated() && palette.IsCreated(); }
    /// Number of cells (product of length); 0 once disposed.
    int Size() const { return int(voxels.size()); }
    /// True when no cell is solid; true for a grid of zero cells.
    bool IsEmpty() const;
    /// True as soon as more than `min` cells are solid (stops scanning there); false for zero cells.
    bool ActiveCountLarger(int min) const;
    /// Number of solid cells.
    int GetActiveVoxelCount() const;
    /// Managed copies of both buffers and the same length.
    CachedVoxelData ToCachedVoxelData() const;
    /// Writes cell `index` (ignored outside the grid) and its solid bit.
    void SetCell(size_t index, Voxel v) {
        if (index >= voxels.size()) return;
        voxels[index] = v;
        solidBits.Set(index, v.active != 0);
        const engine::Vector3Int p = To3D(int(index), length);
        changes.Add({p, p});
    }
    /// Writes every cell (and the solid bits).
    void FillCells(Voxel v) {
        voxels.Fill(v);
        RefreshSolidBits();
    }
    /// Empties the listed cells (indices outside the grid are passed over); returns how many of them
    /// were solid.
    size_t EmptyCells(std::span<const int> indices);
    /// Empties cells [begin, end) of one row; returns how many were solid.
    size_t EmptyRun(size_t begin, size_t end);
    /// Rebuilds the solid bits from the cells, after writes made to `voxels` directly.
    void RefreshSolidBits() {
        solidBits.Build(voxels.AsSpan(), length);
        NoteChanged(WholeBox());
    }
    /// Records that the cells of `box` changed (for writers that change cells and bits themselves,
    /// such as the emptying of loose cells).
    void NoteChanged(const CellBox& box) { changes.Add(box); }
    /// Every cell of the grid.
    CellBox WholeBox() const { return {{0, 0, 0}, length - engine::Vector3Int(1)}; }

    /// Releases both buffers, each only if still allocated; calling it twice is harmless.
    void Dispose();
};

/// A grid in managed arrays; used by the model cache.
struct CachedVoxelData {
    std::vector<Voxel> voxels;
    std::vector<engine::Color> palette;
    engine::Vector3Int length{0, 0, 0};

    /// New arrays: every cell through Voxel::CreateCopy (normal becomes 0), colours unchanged.
    CachedVoxelData GetCopy() const;
};

}  // namespace game
