#include "game/voxel/objects/IsolatedVoxelObj.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/Prefabs.h"
#include "game/voxel/manager/VoxelManager.h"

namespace game {

IsolatedVoxelObj::~IsolatedVoxelObj() {
    // The base destructor cannot reach this class's jobs any more: release them first.
    isolation.DisposeAll();
}

void IsolatedVoxelObj::SyncSettings() {
    isolation.isolationOrigin = isolationOrigin;
    // Every change this object makes to its grid waits for the copy first (WritableVoxelData).
    isolation.copyCellsOnWorker = true;
    if (!isoSettings) return;
    isolation.isolationMode = isoSettings->isolationMode;
    isolation.minVoxelCount = isoSettings->minVoxelCount;
}

void IsolatedVoxelObj::Start() {
    VoxelObjBase::Start();
    if (isValidObject && isoSettings && isoSettings->runIsolationOnStart &&
        isoSettings->isolationMode != IsolationMode::None) {
        isolatorRequested = true;
    }
}

void IsolatedVoxelObj::CreateJobs() {
    VoxelObjBase::CreateJobs();
    if (!isoSettings || !voxelData()) return;
    SyncSettings();
    isolation.CreateJobs(*voxelData());
}

void IsolatedVoxelObj::QuickSetup(VoxelManager* manager) {
    VoxelObjBase::QuickSetup(manager);
    if (manager == nullptr) return;
    isoSettings = manager->standardIsolationSettings;
    fragmentParent = manager->fragmentParent;
}

bool IsolatedVoxelObj::HasPendingWork() const {
    if (VoxelObjBase::HasPendingWork()) return true;
    const IsolationCore& i = isolation;
    return isValidObject && (i.isolatorRequested || i.isolatorActive || i.isolationProcessorActive);
}

void IsolatedVoxelObj::ResetWork() {
    VoxelObjBase::ResetWork();
    isolation.ClearFlags();
}

bool IsolatedVoxelObj::CanDestroyObject() {
    return isolation.CanDestroyObject() && VoxelObjBase::CanDestroyObject();
}

void IsolatedVoxelObj::DisposeAll() {
    isolation.DisposeAll();
    VoxelObjBase::DisposeAll();
}

bool IsolatedVoxelObj::AssertVoxelObject() {
    if (!isoSettings) {
        engine::Debug::LogError("No isolation settings assigned!", name());
        return false;
    }
    return VoxelObjBase::AssertVoxelObject();
}

void IsolatedVoxelObj::ServeFrame() {
    VoxelObjBase::ServeFrame();
    if (!isValidObject || !voxelData() || !isoSettings) return;
    SyncSettings();
    Apply(isolation.Update(*voxelData(), Hooks()));
}

void IsolatedVoxelObj::CompleteGridCopies() {
    VoxelObjBase::CompleteGridCopies();
    isolation.CompleteCellCopy();
}

void IsolatedVoxelObj::FinishIsolation() {
    if (!voxelData()) return;
    IsolationFrame frame;
    isolation.FinishIsolation(*voxelData(), Hooks(), frame);
    Apply(frame);
    WakeVoxelWork();  // a cutting job may have started: collect it in a later frame
}

void IsolatedVoxelObj::FinishFragmentProcessing() {
    if (!voxelData()) return;
    IsolationFrame frame;
    isolation.FinishFragmentProcessing(*voxelData(), Hooks(), frame);
}

void IsolatedVoxelObj::Apply(const IsolationFrame& frame) {
    if (frame.meshRegenerationRequested) meshRegenerationRequested = true;
}

IsolationHooks IsolatedVoxelObj::Hooks() {
    IsolationHooks hooks;
    if (onIsolationDataReturned) hooks.onIsolationDataReturned = onIsolationDataReturned;
    hooks.spawnFragment = [this](VoxelData grid, engine::Vector3 lowest) {
        SpawnFragment(std::move(grid), lowest);
    };
    // The pass reads the grid; it empties loose cells through the one door to a writable grid.
    hooks.writableGrid = [this] { return WritableVoxelData(); };
    return hooks;
}

// The part's cell (0, 0, 0) goes where the parent's cell at `lowest` is: the mesh holder's transform of
// lowest x cell size, with this object's rotation, so the part starts exactly where it was.
void IsolatedVoxelObj::SpawnFragment(VoxelData grid, engine::Vector3 lowest) {
    const std::string& prefab = isoSettings->isolationFragmentPrefab;
    const float s = GetSingleVoxelSize();
    engine::MeshFilter* filter = targetFilter.Get();
    engine::Transform* holder = filter != nullptr ? filter->transform() : transform();
    const engine::Vector3 position = holder->TransformPoint(lowest * s);
    engine::GameObject* clone = engine::Prefabs::Instantiate(prefab, position, transform()->rotation());
    if (clone == nullptr) return;  // unknown template, logged by the template registry; the grid is released
    if (engine::Transform* parent = fragmentParent.Get()) clone->transform()->SetParent(parent, true);
    VoxelObjBase* v = clone->GetComponent<VoxelObjBase>();
    if (v == nullptr) {
        engine::Debug::LogError("The isolation fragment template has no voxel object to take the loose part",
                                clone->name());
        return;
    }
    v->setPivot = false;
    v->scaleType = ScaleType::Voxel;
    v->objectScale = s;
    if (auto* iso = dynamic_cast<IsolatedVoxelObj*>(v)) iso->fragmentParent = fragmentParent;
    if (clone->IsDestroyPending()) return;       // destroyed while it woke: the grid is released here
    v->AssignVoxelData(std::move(grid), false);  // a refused grid stays here and is released
    if (onIsolationFragmentCreated) onIsolationFragmentCreated(clone);
}

}  // namespace game
