#pragma once
// Connected-component labelling of a voxel grid's solid cells (face neighbours only), as the isolation
// pass needs it: 0 empty, 1 anchored, and for every loose component one label of its own, the smallest
// provisional label the plain sweep in cell order would have given any of its cells.
//
//   game::ComponentLabeler labeler;                      // keeps its scratch buffers between passes
//   std::vector<game::IsolationLabel> labels(cells.size());
//   if (labeler.Label(cells, length, game::IsolationOrigin::YNeg, labels)) {
//       game::VoxelOverride{cells, labels}.Execute();    // empty every loose cell
//   }
//
// Both labellers run on any thread; they touch only the spans they are given (and the labeler's own
// scratch, so one labeler serves one job at a time).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/voxel/data/SolidBits.h"
#include "game/voxel/data/Voxel.h"
#include "game/voxel/isolation/IsolationTypes.h"

namespace game {

/// True when `length` has no negative side, holds exactly `cellCount` cells and leaves room for a
/// distinct label per cell; otherwise logs why (prefixed by `what`) and returns false.
bool IsValidIsolationGrid(const engine::Vector3Int& length, size_t cellCount, std::string_view what);

/// Cells [begin, end) of one row of a grid, by cell index.
struct CellRun {
    size_t begin = 0;
    size_t end = 0;
};

/// Run-based labelling in near-linear time on the grid's solid bit rows: runs of solid cells along x
/// found with bit scans, joined by a union-find that keeps the earliest run as the root, so that a
/// root's provisional label is its component's label.
class ComponentLabeler {
public:
    /// Writes one label per cell into `labels` (same size as `cells`). Returns false, logs and leaves
    /// `labels` untouched when the shapes disagree. Builds the bit rows of `cells` first.
    bool Label(std::span<const Voxel> cells, const engine::Vector3Int& length, IsolationOrigin origin,
               std::span<IsolationLabel> labels);
    /// The same from a grid's solid bits (their length is the grid's); `labels` holds one per cell.
    bool Label(const SolidBits& solid, IsolationOrigin origin, std::span<IsolationLabel> labels);

    /// Number of loose components found by the last successful `Label` (labels 2 and above).
    size_t LooseComponentCount() const { return looseCount; }
    /// The cells of the last successful `Label` that got a loose label, as runs along x in cell order:
    /// exactly the cells whose label is above 1.
    std::span<const CellRun> LooseRuns() const { return looseRuns; }

private:
    struct Run {
        uint32_t begin;  ///< first x of the run
        uint32_t end;    ///< one past the last x
    };

    uint32_t Find(uint32_t run);
    void Union(uint32_t a, uint32_t b);
    void JoinRows(const uint64_t* prevBits, const uint64_t* prevStarts, uint32_t prevFirst,
                  const uint64_t* curBits, const uint64_t* curStarts, uint32_t curFirst, size_t words);
    void AnchorFace(const engine::Vector3Int& length, IsolationOrigin origin);

    std::vector<Run> runs;
    std::vector<uint32_t> rowFirstRun;     ///< rows (y + Ly * z) + 1 entries; runs of row r are [r], [r + 1])
    std::vector<uint32_t> parent;          ///< union-find parent; always <= the run itself
    std::vector<IsolationLabel> runLabel;  ///< provisional label of a run that starts a new label, else 0
    std::vector<CellRun> looseRuns;
    std::vector<uint64_t> startBits;  ///< per row word: the first cells of runs
    std::vector<uint8_t> rowRepeats;  ///< per row: 1 when its bits are those of the row below
    SolidBits scratch;                ///< bit rows of a grid given as cells
    size_t looseCount = 0;
};

/// One-shot form of `ComponentLabeler::Label`.
bool LabelComponents(std::span<const Voxel> cells, const engine::Vector3Int& length, IsolationOrigin origin,
                     std::span<IsolationLabel> labels);

/// The plain sweep kept as the reference for tests and benchmarks: one pass in cell order, and every
/// merge rewrites all earlier cells at once (quadratic when components merge often). `counterMask`
/// limits the provisional counter (0xFFFF gives the wrapping 16-bit counter the sound form avoids).
bool LabelComponentsReference(std::span<const Voxel> cells, const engine::Vector3Int& length,
                              IsolationOrigin origin, std::span<IsolationLabel> labels,
                              IsolationLabel counterMask = ~IsolationLabel{0});

/// Empties, in the object's own grid, every cell whose label marks it loose (label above 1). Runs on the
/// calling thread; cells already empty stay empty, so carving between labelling and this is harmless.
/// Given the labeller's `looseRuns` of the same labels, it empties those runs instead of reading every
/// label: the same cells, at the cost of the loose cells only.
struct VoxelOverride {
    std::span<Voxel> voxels;
    std::span<const IsolationLabel> data;
    std::span<const CellRun> looseRuns = {};
    SolidBits* solidBits = nullptr;  ///< the grid's solid bits, cleared with the cells when given

    /// Returns the number of cells emptied; does nothing (and logs) when the sizes differ.
    size_t Execute() const;
};

}  // namespace game
