#pragma once
// What a carvable object does with the cells it carves: one fragmenter per object, chosen by its
// destruction mode, turning the carved solid cells into grid fragments or single-cell positions on a
// worker job.
//
//   auto fragmenter = game::MakeFragmenter(game::DestructionMode::SphereBasedFragments, grid);
//   fragmenter->StartFragmenting(grid, carvedCells, game::SphereFragmenterData{});  // before emptying
//   ... once per frame: if (fragmenter->IsFinished()) {
//       std::vector<engine::Vector3> corners;
//       std::vector<game::VoxelData> grids = fragmenter->CreateFragments(grid, corners);
//   }
//   fragmenter->Dispose();
//
// StartFragmenting copies the cells and the carved list, so the caller may empty the cells right after.
// A sphere or per-cell fragmenter started with settings of another record type refuses (logged error,
// returns false, nothing runs). Main thread only, except the jobs.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/jobs/JobHandle.h"
#include "engine/jobs/NativeArray.h"
#include "engine/jobs/NativeList.h"
#include "game/voxel/data/VoxelData.h"
#include "game/voxel/data/VoxelJob.h"
#include "game/voxel/data/VoxelSettings.h"
#include "game/voxel/fragments/FragmenterJobs.h"

namespace game {

/// The settings a request may bring: none, sphere settings or per-cell settings.
using FragmenterSettings = std::variant<std::monostate, SphereFragmenterData, VoxelFragmenterData>;

class IFragmenter {
public:
    virtual ~IFragmenter() = default;
    /// Copies `data`'s cells and `removedVoxels`, takes its settings from `fragmentData` and schedules
    /// the job (a job still running is completed first). False when the settings do not fit.
    virtual bool StartFragmenting(const VoxelData& data, std::span<const int> removedVoxels,
                                  const FragmenterSettings& fragmentData) = 0;
    /// True once the job has run (or when none was started). Never blocks.
    virtual bool IsFinished() const = 0;
    /// Waits for the job. Grid fragments, each with its own copy of `data`'s palette, and in
    /// `positions` the lowest corner of each (grid fragmenters) or the cell positions (per-cell).
    virtual std::vector<VoxelData> CreateFragments(const VoxelData& data,
                                                   std::vector<engine::Vector3>& positions) = 0;
    /// True for a fragmenter that gives single-cell positions instead of grids.
    virtual bool UseVoxelFragments() const = 0;
};

/// Buffers and job handling the three fragmenters share.
class FragmenterBase : public VoxelJob, public IFragmenter {
public:
    bool IsFinished() const override { return handle.IsCompleted(); }
    /// Waits for the job, releases every buffer.
    void DisposeAll() override;

    /// When set, the job seed used instead of a draw from the engine's random source (tools, tests).
    std::optional<uint32_t> fixedSeed;
    /// Compare against the plain kernels: run ExecuteReference instead of Execute (tests, benchmarks).
    bool useReference = false;

    engine::NativeList<int> removedVoxels;  ///< the carved indices of the running job
    engine::NativeArray<Voxel> voxels;      ///< parent's cells as of the last start, at its carved indices
    engine::Vector3Int length{0};           ///< the parent's size

protected:
    explicit FragmenterBase(const VoxelData& data);
    /// Completes a running job, copies the carved cells (all the jobs read; the copy is reallocated for a
    /// grid of another size) and the list.
    bool CopyInputs(const VoxelData& data, std::span<const int> removed);
    /// The job's seed: fixedSeed, else Random.Value * 123456792 in single precision, truncated.
    uint32_t NextSeed() const;
    /// Grids from `lengths` (pairs of corners) and `cells`, palette copied from `data`.
    static std::vector<VoxelData> GridsFrom(const VoxelData& data,
                                            const engine::NativeList<engine::Vector3Int>& lengths,
                                            const engine::NativeList<Voxel>& cells,
                                            std::vector<engine::Vector3>& positions);

    engine::JobHandle handle;
    CarvedCellSet carved;
};

/// The fragmenters that cut carved cells into grids: their output lists and how grids are made
/// from them.
class GridFragmenterBase : public FragmenterBase {
public:
    std::vector<VoxelData> CreateFragments(const VoxelData& data,
                                           std::vector<engine::Vector3>& positions) override;
    bool UseVoxelFragments() const override { return false; }
    void DisposeAll() override;

    engine::NativeList<Voxel> outputFragments;
    engine::NativeList<engine::Vector3Int> outputLengths;

protected:
    GridFragmenterBase(const VoxelData& data, size_t cellCapacity, size_t lengthCapacity);
};

class SingleFragmenter final : public GridFragmenterBase {
public:
    explicit SingleFragmenter(const VoxelData& data);
    ~SingleFragmenter() override;
    bool StartFragmenting(const VoxelData& data, std::span<const int> removedVoxels,
                          const FragmenterSettings& fragmentData) override;

    SingleFragmenterJob job;
};

class SphereFragmenter final : public GridFragmenterBase {
public:
    explicit SphereFragmenter(const VoxelData& data);
    ~SphereFragmenter() override;
    bool StartFragmenting(const VoxelData& data, std::span<const int> removedVoxels,
                          const FragmenterSettings& fragmentData) override;

    SphereFragmenterJob job;
};

class VoxelFragmenter final : public FragmenterBase {
public:
    explicit VoxelFragmenter(const VoxelData& data);
    ~VoxelFragmenter() override;
    bool StartFragmenting(const VoxelData& data, std::span<const int> removedVoxels,
                          const FragmenterSettings& fragmentData) override;
    std::vector<VoxelData> CreateFragments(const VoxelData& data,
                                           std::vector<engine::Vector3>& positions) override;
    bool UseVoxelFragments() const override { return true; }
    void DisposeAll() override;

    VoxelFragmenterJob job;
    engine::NativeList<engine::Vector3Int> outputFragments;  ///< cell positions (the job's outputVoxels)
};

/// The fragmenter of a destruction mode built on `data`; none for Remove.
std::unique_ptr<FragmenterBase> MakeFragmenter(DestructionMode mode, const VoxelData& data);

}  // namespace game
