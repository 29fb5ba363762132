#pragma once
// The voxel object that can be carved. Weapons, projectiles and vehicles hand it a request in world
// space; it tests the shape on a worker job, hands the carved solid cells to its fragmenter, empties
// them and asks for one mesh rebuild and one isolation pass. One request at a time: while one is in
// flight (shape test or fragmenter running) every other request is refused.
//
//   auto* building = go->AddComponent<game::DynamicVoxelObj>();
//   building->QuickSetup(game::VoxelManager::Instance());   // mesh, isolation and destruction defaults
//   building->AssignVoxelData(std::move(grid), false);
//   ...
//   building->AddDestruction_Sphere(hitPoint, 3.0f);         // true when accepted
//   building->onFragmentSpawned.Add([](engine::GameObject* piece) { ... });
//
// Game rules on top: `destroyScore` (fragments add to the destroy score), `activeCount` (the object goes
// whole once half its cells are gone, for boss body parts) and `undestruction` (every request is refused
// with the hint "请先摧毁其他部位"). Main thread only.

#include <functional>
#include <memory>
#include <span>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "game/voxel/data/DestructionData.h"
#include "game/voxel/data/VoxelSettings.h"
#include "game/voxel/destruction/VoxelDestructor.h"
#include "game/voxel/fragments/Fragmenters.h"
#include "game/voxel/objects/IsolatedVoxelObj.h"
#include "game/voxel/objects/VoxEvents.h"

namespace game {

class DynamicVoxelObj;

/// Where carving's sound and score go. Without a partner the break plays "BuildingBreak" through
/// SoundMgr at the request point (volume 50, range 200) and fragments add to GameMgr's destroy score;
/// a partner registered for this interface (Partners::Register, by a test, benchmark or tool) takes
/// the place of both for as long as its scene object lives.
class IDestructionEffects {
public:
    virtual void PlayBreakSound(const engine::Vector3& point) = 0;
    virtual void AddDestroyScore(int fragments) = 0;

protected:
    ~IDestructionEffects() = default;
};

class DynamicVoxelObj : public IsolatedVoxelObj {
public:
    /// The hint sent as GAME_MESSAGE for every request refused by `undestruction`.
    static constexpr const char* kUndestructionHint = "请先摧毁其他部位";

    DynamicVoxelObj() = default;
    ~DynamicVoxelObj() override;

    // ---- settings (scene data) ----
    DynSettingsRef dynamicSettings;  ///< mode, fragment templates, default fragmenter settings
    bool destroyScore = false;       ///< grid fragments add to the destroy score
    bool activeCount = false;        ///< go whole at miniActiveCount solid cells or fewer
    int miniActiveCount = 0;         ///< half the solid cells when the jobs were made (with activeCount)
    bool undestruction = false;      ///< refuse every request with the hint (boss modes)

    // ---- state ----
    int currentActiveVoxelCount = 0;  ///< solid cells at CreateJobs, minus one per grid fragment since
    WorkState destruction;            ///< active: a request is being processed (its routine runs)
    WorkState fragmenting;            ///< active: a fragmenter job is running
    WorkFlag destructionActive{*this, destruction.active};
    WorkFlag fragmenterActive{*this, fragmenting.active};
    std::unique_ptr<IDestructor> destructor;
    std::unique_ptr<FragmenterBase> fragmenter;  ///< by destructionMode; none for Remove
    engine::Vector3 lastDestructionPoint{0};     ///< world-space start of the last accepted request

    // ---- events ----
    /// Raised before a request is accepted (after its sound); a handler may set BlockDestruction.
    VoxEvent<DynamicVoxelObj*, VoxDestructionEventArgs&> onVoxelDestruction;
    /// The shape's cell indices once they are emptied (valid during the call only).
    VoxEvent<std::span<const int>> onVoxelsRemoved;
    /// Every spawned fragment.
    VoxEvent<engine::GameObject*> onFragmentSpawned;

    // ---- requests ----
    /// Submits a request in world space; true when accepted. The request object is converted to cell
    /// space in place while it is processed. Refused (false, nothing changes) while busy, when the
    /// object is invalid, inactive or disabled, for a range below one cell, a blocking handler, or
    /// `undestruction` (which sends the hint).
    bool AddDestruction(const std::shared_ptr<DestructionData>& data,
                        const FragmenterSettings& fragmenterSettings = {});
    bool AddDestruction_Sphere(const engine::Vector3& position, float sphereRadius,
                               const FragmenterSettings& fragmenterSettings = {});
    bool AddDestruction_Cube(const engine::Vector3& position, float cubeHalfExtends,
                             const FragmenterSettings& fragmenterSettings = {});
    bool AddDestruction_Line(const engine::Vector3& start, const engine::Vector3& end, float radius,
                             const FragmenterSettings& fragmenterSettings = {});

    /// Cells of the grid, solid or not.
    int GetVoxelObjCount() const;
    /// Solid cells of the grid.
    int GetActiveVoxelObjCount() const;

    // ---- overrides ----
    /// Isolated jobs, then the destructor, the fragmenter of the mode and the counts.
    void CreateJobs() override;
    /// Isolated set-up, then the manager's destruction settings.
    void QuickSetup(VoxelManager* manager) override;
    /// True when no fragmenter, labelling or cutting job runs.
    bool CanDestroyObject() override;
    /// Releases the destructor and the fragmenter, then the isolated object's jobs and buffers.
    void DisposeAll() override;
    /// Isolated frame; then spawns the fragments of a finished fragmenter.
    void ServeFrame() override;
    /// Isolated work, or a fragmenter to collect.
    bool HasPendingWork() const override;
    /// Isolated work and the carving flags.
    void ResetWork() override;
    /// "No dynamic Voxel object settings assigned!" without settings; otherwise the isolated checks.
    bool AssertVoxelObject() override;
    /// A request cut short by deactivation (a pooled piece pushed back) no longer holds the object busy.
    void OnDisable() override;

    /// Spawns the finished fragmenter's pieces (grid fragments from the pool, or single-cell clones).
    void FinishFragmenting();

private:
    engine::Routine DestructionRoutine(std::shared_ptr<DestructionData> data, FragmenterSettings settings);
    void FinishDestruction(const FragmenterSettings& settings);
    void EndRequest();
    engine::Transform* MeshHolder() const;
    void SpawnGridFragment(VoxelData grid, const engine::Vector3& lowest);
    void SpawnVoxelFragment(const engine::Vector3& position);

    unsigned disposals = 0;  ///< DisposeAll calls: a carve sees whether a handler released its jobs
};

}  // namespace game
