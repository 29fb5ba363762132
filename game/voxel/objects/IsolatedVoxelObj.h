#pragma once
// A voxel object that drops the parts carving cuts off its anchored side: on request it labels its
// cells on a worker job, empties every loose cell and, in Fragment mode, cuts each loose part into a
// grid of its own and spawns a new voxel object for it from the isolation fragment template, exactly
// where the part was, at this object's cell size and rotation.
//
//   auto* obj = go->AddComponent<game::IsolatedVoxelObj>();
//   obj->QuickSetup(game::VoxelManager::Instance());     // isolation settings and fragment parent too
//   obj->isolationOrigin = game::IsolationOrigin::YNeg;   // anchored on the bottom face
//   obj->AssignVoxelData(std::move(grid), false);
//   ...                                                   // carve some cells, then
//   obj->isolatorRequested = true;                        // the next frames drop what came loose
//
// The pass itself (jobs, flags, modes, minVoxelCount) is IsolationCore; this class ties it to the
// object's frame, its grid and the scene.

#include <functional>
#include <span>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/voxel/data/VoxelSettings.h"
#include "game/voxel/isolation/IsolationCore.h"
#include "game/voxel/objects/VoxelObjBase.h"

namespace game {

class IsolatedVoxelObj : public VoxelObjBase {
public:
    IsolatedVoxelObj() = default;
    ~IsolatedVoxelObj() override;

    // ---- settings (scene data) ----
    IsoSettingsRef isoSettings;                               ///< mode, run-on-start, template, minimum size
    IsolationOrigin isolationOrigin = IsolationOrigin::YNeg;  ///< the anchored face; None: first solid cell
    engine::Ref<engine::Transform> fragmentParent;            ///< parent of spawned loose parts

    // ---- the pass ----
    IsolationCore isolation;
    WorkFlag isolatorActive{*this, isolation.isolatorActive};                      ///< a labelling job runs
    WorkFlag isolationProcessorActive{*this, isolation.isolationProcessorActive};  ///< a cutting job runs
    WorkFlag isolatorRequested{*this, isolation.isolatorRequested};                ///< a pass is wanted
    bool& lockIsolatorRun = isolation.lockIsolatorRun;  ///< a destruction is in flight: no pass starts
    bool& lockIsolatorRebuild =
        isolation.lockIsolatorRebuild;  ///< likewise: a finishing pass requests no rebuild

    // ---- callbacks ----
    std::function<void(engine::GameObject*)> onIsolationFragmentCreated;  ///< each spawned loose part
    std::function<void(std::span<const IsolationLabel>)> onIsolationDataReturned;  ///< labels of each pass

    // ---- overrides ----
    /// Base first frame; then, on a valid object whose settings ask for it, requests a pass.
    void Start() override;
    /// Base jobs, then the isolator (and in Fragment mode the processor) unless the mode is None.
    void CreateJobs() override;
    /// Base set-up, then the manager's isolation settings and fragment parent.
    void QuickSetup(VoxelManager* manager) override;
    /// True when neither labelling nor cutting runs.
    bool CanDestroyObject() override;
    /// Releases the pass's jobs, then the base buffers.
    void DisposeAll() override;
    /// Base frame, then one frame of the pass.
    void ServeFrame() override;
    /// Base work, or a pass asked for or running.
    bool HasPendingWork() const override;
    /// Base work and the pass's flags.
    void ResetWork() override;
    /// "No isolation settings assigned!" without settings; otherwise the base checks.
    bool AssertVoxelObject() override;
    /// The mesher's copy and a starting pass's copy of the cells.
    void CompleteGridCopies() override;

    /// Takes the labels, empties the loose cells and starts the cutting (Fragment mode).
    void FinishIsolation();
    /// Spawns a voxel object for every kept loose part.
    void FinishFragmentProcessing();

private:
    void SyncSettings();
    IsolationHooks Hooks();
    void SpawnFragment(VoxelData grid, engine::Vector3 lowest);
    void Apply(const IsolationFrame& frame);
};

}  // namespace game
