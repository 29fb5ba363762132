#pragma once
// Bringing a grid's last labelling up to date after a carve without labelling the whole grid again.
//
//   game::CarveRelabeler relabeler;
//   // labels: the labelling of `before` (kept as it was); beforeLoose: its loose runs.
//   if (!relabeler.TryPatch(before, beforeLoose, after, game::IsolationOrigin::YNeg, labels))
//       labeler.Label(after, game::IsolationOrigin::YNeg, labels);   // the whole pass
//
// Why it is exact: when cells were only taken away from the anchored part, every remaining cell's old
// way to the anchored face either still stands or first meets a taken cell right next to a remaining
// one (a rim cell). If all rim cells are joined to each other inside a small box around the carve, and
// no anchored-face cell was taken, then every rim cell still reaches the face (some rim cell's old way
// to the face leaves the carve for good), so every remaining cell is anchored and nothing is loose:
// exactly what a whole labelling gives (every solid cell 1, every other 0). In any other case (cells
// added, a loose part left in place, a face cell taken, rims not joined nearby) it says no and the
// caller labels the whole grid.
//
// Any thread; one relabeler serves one job at a time (it keeps its scratch).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/voxel/data/SolidBits.h"
#include "game/voxel/isolation/CclLabeling.h"
#include "game/voxel/isolation/IsolationTypes.h"

namespace game {

class CarveRelabeler {
public:
    /// `labels` holds the labelling of `before` with `origin` (whose loose cells are `beforeLoose`).
    /// Returns true, with `labels` rewritten to the whole labelling of `after` (nothing loose), when
    /// that follows from a look at the carve's surroundings; false (labels untouched) otherwise.
    bool TryPatch(const SolidBits& before, std::span<const CellRun> beforeLoose, const SolidBits& after,
                  IsolationOrigin origin, std::span<IsolationLabel> labels);

    /// Cells taken away found by the last TryPatch that got as far as comparing the grids.
    size_t RemovedCount() const { return removedCount; }

private:
    struct Box {
        int lo[3] = {0, 0, 0};
        int hi[3] = {-1, -1, -1};
    };
    bool RimsJoined(const SolidBits& anchored, const SolidBits& after, const Box& box, int margin);

    SolidBits anchoredScratch;  ///< `before` without its loose cells, when it had any
    SolidBits window;           ///< `after` inside the box around the carve
    std::vector<IsolationLabel> windowLabels;
    ComponentLabeler labeler;
    size_t removedCount = 0;
};

}  // namespace game
