#pragma once
// Cutting the loose components of a labelled grid into small grids of their own: one box per loose
// label, ordered by the first cell of each component in cell order, each box's cells in the ordinary
// cell order of the box (empty where the box holds cells of other labels).
//
//   game::FragmentCutter cutter;                 // keeps its scratch buffers between passes
//   game::IsolationCut cut;
//   if (cutter.Cut(labels, cellsCopy, length, cut)) {
//       for (const auto& f : cut.fragments) Spawn(f.lowest, f.size, cut.CellsOf(f));
//   }

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "game/voxel/data/Voxel.h"
#include "game/voxel/isolation/IsolationTypes.h"

namespace game {

/// One loose component's box inside `IsolationCut::cells`.
struct IsolationFragmentBox {
    engine::Vector3Int lowest{0};  ///< lowest corner in the parent grid's cells
    engine::Vector3Int size{0};    ///< highest corner + (1, 1, 1) - lowest
    size_t firstCell = 0;          ///< index of the box's cell (0, 0, 0) in `IsolationCut::cells`
    size_t solidCount = 0;         ///< solid cells copied into the box
    IsolationLabel label = 0;      ///< the component's label

    size_t CellCount() const {
        return static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * static_cast<size_t>(size.z);
    }
    friend bool operator==(const IsolationFragmentBox&, const IsolationFragmentBox&) = default;
};

/// The cells of every fragment one after another, and the boxes that index them.
struct IsolationCut {
    std::vector<IsolationFragmentBox> fragments;
    std::vector<Voxel> cells;

    /// The cells of one fragment, in its box's cell order.
    std::span<const Voxel> CellsOf(const IsolationFragmentBox& f) const {
        return std::span<const Voxel>(cells).subspan(f.firstCell, f.CellCount());
    }
    void Clear() {
        fragments.clear();
        cells.clear();
    }
};

/// Cuts every loose component in one pass over the labels: the pass records the component boxes and the
/// runs of loose cells along x, then each run is copied into its box in one block.
class FragmentCutter {
public:
    /// Fills `out` from `labels` and the cells `voxels` (both in the grid's cell order). Returns false,
    /// logs and leaves `out` empty when the sizes disagree or a label cannot come from a labelling.
    bool Cut(std::span<const IsolationLabel> labels, std::span<const Voxel> voxels,
             const engine::Vector3Int& length, IsolationCut& out);

private:
    struct LooseRun {
        uint32_t row;
        uint32_t begin;
        uint32_t end;
        uint32_t fragment;
    };
    std::vector<LooseRun> looseRuns;
    std::vector<int32_t> fragmentOfLabel;  ///< -1 where a label has no fragment yet; reset after each cut
    std::vector<engine::Vector3Int> highest;
};

/// The plain cutting kept as the reference for tests and benchmarks: one scan of the whole label buffer
/// per loose component.
bool CutFragmentsReference(std::span<const IsolationLabel> labels, std::span<const Voxel> voxels,
                           const engine::Vector3Int& length, IsolationCut& out);

}  // namespace game
