/*
 * Runs labelling and cutting back to back on the calling thread, with local buffers, and reports
 * the tallies; the cells are only read.
 */
#include "game/voxel/isolation/IsolationSummary.h"

#include "game/voxel/isolation/CclLabeling.h"
#include "game/voxel/isolation/FragmentCutting.h"

namespace game {

std::optional<IsolationSummary> SummarizeIsolation(std::span<const Voxel> cells,
                                                   const engine::Vector3Int& length, IsolationOrigin origin) {
    std::vector<IsolationLabel> labels(cells.size());
    if (!LabelComponents(cells, length, origin, labels)) return std::nullopt;
    IsolationCut cut;
    FragmentCutter cutter;
    if (!cutter.Cut(labels, cells, length, cut)) return std::nullopt;
    IsolationSummary summary;
    // The two totals come from different sources, cells and labels. With 10 solid cells of which 7
    // are anchored, the other 3 belong to loose parts.
    for (size_t i = 0; i < cells.size(); ++i) {
        summary.solidCells += cells[i].active != 0 ? 1 : 0;
        summary.anchoredCells += labels[i] == kAnchoredLabel ? 1 : 0;
    }
    for (const IsolationFragmentBox& f : cut.fragments)
        summary.looseParts.push_back({f.lowest, f.size, f.solidCount});
    return summary;
}

}  // namespace game
