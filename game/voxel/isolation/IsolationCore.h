#pragma once
// The isolation pass of one voxel object without the scene around it: the request and lock flags, the
// labelling job, the emptying of loose cells, and in Fragment mode the cutting job and the hand-over of
// each kept loose part. An isolated voxel object holds one and forwards its frame, its job set-up and
// its disposal; the hooks let it spawn scene objects and tell its subscribers.
//
//   game::IsolationCore iso;
//   iso.isolationMode = settings.isolationMode;  iso.minVoxelCount = settings.minVoxelCount;
//   iso.CreateJobs(grid);
//   iso.isolatorRequested = true;                          // after carving, or on the first frame
//   game::IsolationHooks hooks;
//   hooks.spawnFragment = [&](game::VoxelData g, engine::Vector3 lowest) { ... };
//   if (iso.Update(grid, hooks).meshRegenerationRequested) RebuildMesh();   // once per frame
//
// Main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <span>

#include "engine/core/Math.h"
#include "game/voxel/data/VoxelData.h"
#include "game/voxel/isolation/CCL_Isolator.h"
#include "game/voxel/isolation/IsolationProcessor.h"
#include "game/voxel/isolation/IsolationTypes.h"

namespace game {

/// What the pass tells its owner, on the main thread.
struct IsolationHooks {
    /// The labels of a finished labelling, after the loose cells were emptied (valid during the call).
    std::function<void(std::span<const IsolationLabel>)> onIsolationDataReturned;
    /// One kept loose part: its grid (now the receiver's) and its lowest corner in the parent's cells,
    /// so cell (0, 0, 0) of the grid sits on that parent cell. A receiver that cannot use the grid just
    /// lets it go, which releases it.
    std::function<void(VoxelData grid, engine::Vector3 lowest)> spawnFragment;
    /// The grid to empty loose cells in, asked for right before the pass does: the same grid as the
    /// one given to the pass, once whatever still copies it on a worker (a mesh build) is done with
    /// it. A pass given its grid read-only empties cells only through this; a pass given a writable
    /// grid uses it when set (and then that grid).
    std::function<VoxelData*()> writableGrid;
};

/// What one frame of the pass did.
struct IsolationFrame {
    bool meshRegenerationRequested =
        false;  ///< loose cells were emptied and no destruction holds the rebuild
    bool labellingStarted = false;
    bool labellingFinished = false;
    size_t cellsEmptied = 0;
    size_t fragmentsSpawned = 0;
    size_t fragmentsDropped = 0;  ///< loose parts at or below minVoxelCount
};

class IsolationCore {
public:
    IsolationMode isolationMode = IsolationMode::Fragment;
    IsolationOrigin isolationOrigin = IsolationOrigin::YNeg;
    int minVoxelCount = 0;  ///< loose parts with at most this many solid cells are dropped; 0 keeps all
    /// The labelling copies the grid on a worker; the owner then calls CompleteCellCopy() before it
    /// changes the grid (the pass itself does, through hooks.writableGrid). Off by default.
    bool copyCellsOnWorker = false;

    bool isolatorActive = false;            ///< a labelling job is running
    bool isolationProcessorActive = false;  ///< a cutting job is running
    bool isolatorRequested = false;         ///< a pass is wanted
    bool lockIsolatorRun = false;           ///< a destruction request is in flight: no pass may start
    bool lockIsolatorRebuild = false;       ///< likewise: a finishing pass must not request a rebuild

    std::unique_ptr<CCL_Isolator> isolator;
    std::unique_ptr<IsolationProcessor> isolationProcessor;  ///< only in Fragment mode

    IsolationCore() = default;
    IsolationCore(const IsolationCore&) = delete;
    IsolationCore& operator=(const IsolationCore&) = delete;
    ~IsolationCore() { DisposeAll(); }

    /// Creates the jobs the mode needs for `data` (none in mode None). Jobs made for a grid of another
    /// size (the object got new data) are disposed and made again; others are kept.
    void CreateJobs(const VoxelData& data);
    /// One frame: starts a requested pass when nothing runs and no destruction holds it, finishes a
    /// labelling or a cutting whose job is done. Loose cells are emptied in `data` (or in the grid of
    /// hooks.writableGrid when set).
    IsolationFrame Update(VoxelData& data, const IsolationHooks& hooks);
    /// The same for a grid the pass may only read: loose cells are emptied through hooks.writableGrid.
    IsolationFrame Update(const VoxelData& data, const IsolationHooks& hooks);
    /// Starts a requested pass when nothing runs, no destruction holds it and the mode is not None
    /// (the first step of Update). Returns true when it started one.
    bool StartRequestedPass(const VoxelData& data);
    /// Takes the labels, empties the loose cells of `data` (the grid is not touched when nothing is
    /// loose), tells the hooks and starts the cutting.
    void FinishIsolation(VoxelData& data, const IsolationHooks& hooks, IsolationFrame& frame);
    /// The same for a grid the pass may only read (cells emptied through hooks.writableGrid).
    void FinishIsolation(const VoxelData& data, const IsolationHooks& hooks, IsolationFrame& frame);
    /// Waits until a starting pass holds its own copy of the cells; the grid may change after this.
    void CompleteCellCopy() {
        if (isolator) isolator->CompleteCellCopy();
    }
    /// Builds the grids of the kept loose parts and hands each to the hooks.
    void FinishFragmentProcessing(const VoxelData& data, const IsolationHooks& hooks, IsolationFrame& frame);

    /// True when neither labelling nor cutting runs.
    bool CanDestroyObject() const { return !isolatorActive && !isolationProcessorActive; }
    /// Clears the running and requested flags (the object is being destroyed).
    void ClearFlags();
    /// Waits for both jobs and releases them.
    void DisposeAll();

private:
    IsolationFrame Run(const VoxelData& data, VoxelData* inPlace, const IsolationHooks& hooks);
    void Finish(const VoxelData& data, VoxelData* inPlace, const IsolationHooks& hooks,
                IsolationFrame& frame);
};

}  // namespace game
