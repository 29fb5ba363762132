#pragma once
// The scene component that turns a grid into something visible and solid: it owns the grid, builds
// the mesh through a mesher in a routine, puts it on a child mesh holder (shifted so a chosen point of
// the mesh bounds sits on the object's origin), updates the collider and removes, deactivates or
// recycles itself when its last cell is gone. Changes only set `meshRegenerationRequested`; the next
// frame starts one rebuild however many changes came in.
//
// The per-frame work (rebuilds, bakes, removal; subclasses add theirs) is served by the voxel system
// (VoxelSystem), and only while something is asked for or running: an idle object, or a pooled one,
// costs nothing per frame. Setting any of the work flags below puts the object back on its list.
//
//   auto* obj = go->AddComponent<game::VoxelObjBase>();
//   obj->QuickSetup(game::VoxelManager::Instance());        // child "Voxel Mesh" with filter + collider
//   obj->AssignVoxelData(std::move(grid), false);            // takes the grid, builds the first mesh
//   ...
//   if (game::VoxelData* grid = obj->WritableVoxelData())   // waits for the workers' copies
//       grid->SetCell(i, game::Voxel::emptyVoxel);           // carve (cell and solid bit)
//   obj->meshRegenerationRequested = true;                   // rebuilt once, next frame
//
// Builds and isolation passes copy the grid on worker jobs: every write to the cells goes through
// WritableVoxelData(), the one door to a writable grid; voxelData() reads it. The pointer it returns
// is for writes made at once, before the next build or pass starts.
//
// Subclasses (destruction, isolation) extend the virtual calls and call the base version.

#include "engine/core/Math.h"
#include "engine/mesh/Mesh.h"
#include "engine/physics/Collider.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/vox/VoxFile.h"
#include "game/voxel/data/VoxelData.h"
#include "game/voxel/data/VoxelSettings.h"
#include "game/voxel/meshing/IVoxMesher.h"
#include "game/voxel/objects/ColliderBaker.h"
#include "game/voxel/objects/VoxelWork.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace game {

class VoxelManager;

/// How `objectScale` is read.
enum class ScaleType {
    Voxel = 0,  ///< objectScale is the size of one cell
    Units = 1,  ///< objectScale is the length of the grid's diagonal
};

/// Navigation obstacle refitted after each new mesh. Implemented by the obstacle component of the
/// navigation code; a voxel object looks it up through `dynamicObstacle`.
class IDynamicObstacle {
public:
    virtual ~IDynamicObstacle() = default;
    /// Fits the obstacle to the current mesh bounds.
    virtual void ResetObstacle() = 0;
};

/// Something on a voxel object's scene object that takes the object back into a pool instead of
/// letting it be destroyed or deactivated when it is empty (the sandbox items).
class IRecyclable {
public:
    virtual ~IRecyclable() = default;
    virtual void Recycle() = 0;
};

class VoxelObjBase : public engine::Component {
public:
    ~VoxelObjBase() override;

    // ---- settings (scene data) ----
    bool setPivot = true;
    engine::Vector3 pivotPlacement{0.5f, 0.5f, 0.5f};  ///< fraction of the mesh bounds put on the origin
    bool pivotInit = false;                            ///< pivot applied since the last Create
    ScaleType scaleType = ScaleType::Voxel;
    float objectScale = 1.0f;
    float dynamicScale = 1.0f;  ///< cell size of destruction fragments spawned from this object
    engine::Ref<engine::MeshFilter> targetFilter;  ///< on a child when setPivot is on
    engine::Ref<engine::Collider> targetCollider;  ///< mesh collider, box collider or none
    MeshSettingsRef meshSettings;
    engine::Ref<engine::Component> dynamicObstacle;  ///< a component implementing IDynamicObstacle, or none
    bool calculateVoxelCount = false;
    int startVoxelCount = 0;
    int currentVoxelCount = 0;

    // ---- state ----
    std::unique_ptr<IVoxMesher> mesher;
    std::unique_ptr<ColliderBaker> colliderBaker;
    std::shared_ptr<engine::Mesh> cMesh;  ///< the current mesh
    bool isCreated = false;
    bool isValidObject = false;

    // ---- work: each job's flags in one record, reached under their own names ----
    WorkState meshRegeneration;   ///< a rebuild is wanted / the mesh routine runs
    WorkState colliderBake;       ///< a bake is wanted / a bake job runs
    WorkState objectDestruction;  ///< requested: destroy as soon as CanDestroyObject() allows
    WorkFlag meshRegenerationActive{*this, meshRegeneration.active};
    WorkFlag colliderBakeActive{*this, colliderBake.active};
    WorkFlag meshRegenerationRequested{*this, meshRegeneration.requested};
    WorkFlag colliderBakeRequested{*this, colliderBake.requested};
    WorkFlag objectDestructionRequested{*this, objectDestruction.requested};

    // ---- callbacks ----
    std::function<void(const std::shared_ptr<engine::Mesh>&)> onMeshGenerated;  ///< after every mesh change
    std::function<void(VoxelData&)> onVoxelDataLoaded;  ///< after every AssignVoxelData
    std::function<void()> onVoxelDestroy;               ///< when destroyed or recycled

    // ---- virtual operations ----
    /// First frame: an object without a grid becomes invalid; a mesh collider waiting for its first
    /// threaded bake keeps the rigid body kinematic.
    void Start() override;
    /// Creates the mesher (and the collider baker when baking is threaded) if missing.
    virtual void CreateJobs();
    /// First-time set-up: checks the settings, creates the jobs and starts the first build.
    virtual void Create(bool editorMode);
    /// Takes ownership of `data` (moved out of the pointer) and schedules a rebuild. Refused while a
    /// rebuild runs: `data` then stays with the caller. Returns true when the grid was taken.
    virtual bool AssignVoxelData(std::unique_ptr<VoxelData>& data, bool editorMode);
    /// The mesh routine; a design-time run (editorMode) completes without waiting.
    virtual engine::Routine GenerateMesh(bool editorMode);
    /// Drops the mesh, empties the mesh holder and collider, then DisposeAll.
    virtual void Clear();
    /// Back into a pool: onVoxelDestroy, all work cleared (ResetWork), isValidObject cleared, Clear.
    virtual void OnRecycle();
    /// Design-time set-up from the manager's defaults.
    virtual void QuickSetup(VoxelManager* manager);
    /// Empties the object and recycles, destroys or deactivates it.
    virtual void DestroyVoxObj();
    /// True in the base; subclasses wait for their running jobs.
    virtual bool CanDestroyObject();
    /// Disposes the mesher and the grid (the collider baker stays).
    virtual void DisposeAll();
    /// The per-frame call, made by the voxel system while HasPendingWork() holds: destruction request,
    /// one rebuild, bake start and completion.
    virtual void ServeFrame();
    /// True while some work needs the per-frame call (a request to serve, a job to collect).
    virtual bool HasPendingWork() const;
    /// Clears every request and running flag of the object's work (subclasses add theirs).
    virtual void ResetWork();
    /// Logs the first failed check as an error and returns false.
    virtual bool AssertVoxelObject();
    /// Waits until every job that copies the grid on a worker (a starting mesh build; subclasses add
    /// theirs) holds its copy; at once when nothing copies. WritableVoxelData calls it: prefer that.
    virtual void CompleteGridCopies();

    // ---- the grid ----
    /// The owned grid, for reading (null without one). Cells are written only through
    /// WritableVoxelData(), so no write can race a worker's copy of the grid.
    const VoxelData* voxelData() const { return grid.get(); }

    // ---- non-virtual helpers ----
    /// Puts the object on the voxel system's list for the next serving (at once when already there).
    /// Setting a work flag does this; code that changes work state another way calls it.
    void WakeVoxelWork();
    /// Back into a pool without being destroyed (pooled debris that has had its time): all work
    /// cleared, mesh, collider and grid dropped, but the object stays created with its pivot, so the
    /// next grid only builds a new mesh. No onVoxelDestroy: nothing was destroyed.
    void ReturnToPool();
    /// The grid for changing its cells (null without one): completes every worker-side copy first
    /// (CompleteGridCopies), so no build or pass that is starting sees a half-made change. Use it for
    /// every write; the pointer stays good for writes until the next build or pass starts.
    VoxelData* WritableVoxelData();
    /// Same as the pointer form for a grid held by value; a refused grid is left in `data`.
    bool AssignVoxelData(VoxelData&& data, bool editorMode);
    /// Makes `m` (may be null) the current mesh: the holder shows it (none when it has no vertex,
    /// which also asks for the object's destruction outside editor mode), the first mesh after a
    /// Create places the pivot, the obstacle is refitted, and the collider follows: a mesh collider
    /// gets it directly or through a bake request, a box collider takes the mesh bounds (so it
    /// belongs on the mesh holder's object) or size zero without a mesh.
    void SetMesh(std::shared_ptr<engine::Mesh> m, bool editorMode);
    /// A copy of the grid's solid cells for the mesh collider (null without a grid).
    std::shared_ptr<const engine::physics::VoxelCells> ColliderCells() const;
    /// True (and logged) when the mesher's last build failed: the shown mesh stays.
    bool KeepMeshAfterFailedBuild(const IVoxMesher& m) const;
    /// Serves a pending rebuild request now instead of at the next frame's update: starts the mesh
    /// routine when one is requested, none runs and the object is valid, active and enabled. Requests
    /// still coalesce: one made while a rebuild runs waits for it to end.
    void StartRequestedRebuild();
    /// Solid cells of the grid (0 without one).
    int ActiveVoxelCount() const;
    /// Size of one cell in the object's local units.
    float GetSingleVoxelSize() const;
    /// A palette entry of the grid chosen uniformly at random (white without a grid).
    engine::Color GetColorFromVoxelData() const;
    engine::Vector3Int To3D(int index) const;
    static engine::Vector3Int To3D(int index, int xMax, int yMax);
    static int To1D(engine::Vector3Int position, int xMax, int yMax);
    /// Component-wise minimum of the cell positions of a model (zero for none).
    static engine::Vector3Int GetMinV3(std::span<const engine::VoxCell> cells);

    /// A deactivated object's mesh routine is ended by the engine: the rebuild is asked for again.
    void OnDisable() override;
    /// An object put away with work pending is served again once it is back.
    void OnEnable() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    /// Ends a running mesh routine (it must not resume on a disposed mesher).
    void StopMeshRoutine();
    /// The rigid body on this scene object, if any, made kinematic or not.
    void SetBodyKinematic(bool on);

    friend class VoxelSystem;

    std::unique_ptr<VoxelData>
        grid;  ///< the owned grid: read through voxelData(), written through WritableVoxelData()

    engine::RoutineHandle meshRoutine;
    bool meshRoutineLive = false;  ///< the mesh routine has started and not yet ended
    bool workQueued = false;       ///< on the voxel system's list
    bool workStarted = false;      ///< Start has run: the per-frame call may be made
};

inline WorkFlag& WorkFlag::operator=(bool on) {
    *flag = on;
    if (on) owner->WakeVoxelWork();
    return *this;
}

}  // namespace game
