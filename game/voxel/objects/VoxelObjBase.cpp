/*
 * Takes a grid of cells to a visible, solid mesh and on to the object's removal. AssignVoxelData
 * takes a grid and either runs the first set-up or leaves a rebuild request; GenerateMesh then
 * drives the mesher, over several frames in play, and hands the result to SetMesh, which updates
 * filter, pivot, obstacle and collider. Requests are flags that ServeFrame turns into a rebuild, a
 * collider bake or the object's destruction. DisposeAll has to end the routine before it drops
 * mesher and grid, because the routine keeps a plain pointer to the mesher.
 */
#include "game/voxel/objects/VoxelObjBase.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/voxel/manager/VoxelManager.h"
#include "game/voxel/meshing/GreedyMesher.h"
#include "game/voxel/meshing/TripleGreedyMesher.h"
#include "game/voxel/objects/VoxelSystem.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Never returns null: an empty name, an unregistered material type or a failed load gives a new
// default material, which carries the requested name if there was one.
std::shared_ptr<engine::Material> MaterialNamed(const std::string& name) {
    if (!name.empty() && engine::Resources::IsRegistered<engine::Material>())
        if (auto m = engine::Resources::Load<engine::Material>(name)) return m;
    auto m = std::make_shared<engine::Material>();
    if (!name.empty()) m->name = name;
    return m;
}

}  // namespace

VoxelObjBase::~VoxelObjBase() = default;

// ---- life cycle ----

void VoxelObjBase::Start() {
    workStarted = true;
    // Not final: a later AssignVoxelData with a valid grid sets the flag again.
    if (!grid) isValidObject = false;
    auto* mc = dynamic_cast<engine::MeshCollider*>(targetCollider.Get());
    // Without a baked mesh the collider has nothing to collide with yet, so the body is held until
    // ServeFrame has finished the first bake and releases it.
    if (meshSettings && meshSettings->freezeRbWhileBaking && meshSettings->useThreadedCollisionBaking && mc &&
        !mc->sharedMesh())
        SetBodyKinematic(true);
}

// Can be called repeatedly, since it only fills in what is missing. The mesher is bound to one
// grid and one cell size when it is made, so DisposeAll drops it with the grid and the next grid
// gets a new one; the baker is kept.
void VoxelObjBase::CreateJobs() {
    if (!mesher && grid) {
        const float cellSize = GetSingleVoxelSize();
        std::unique_ptr<MesherBase> made;
        if (meshSettings && meshSettings->mesherType == MeshCalculationType::Parallel3)
            made = std::make_unique<TripleGreedyMesher>(cellSize, *grid);
        else
            made = std::make_unique<GreedyMesher>(cellSize, *grid);
        // Builds copy the grid on a worker; every change to the grid here waits for that copy first
        // (CompleteGridCopies).
        made->copyCellsOnWorker = true;
        mesher = std::move(made);
    }
    if (meshSettings && meshSettings->useThreadedCollisionBaking &&
        dynamic_cast<engine::MeshCollider*>(targetCollider.Get()) && !colliderBaker)
        colliderBaker = std::make_unique<ColliderBaker>();
}

void VoxelObjBase::Create(bool editorMode) {
    if (!isActiveAndEnabled()) return;
    if (!AssertVoxelObject()) {
        isValidObject = false;
        return;
    }
    // The next SetMesh places the pivot again from the bounds of its mesh.
    pivotInit = false;
    if (!grid) {
        engine::Debug::LogWarning("Trying to create a voxel object without a voxelData", name());
        return;
    }
    CreateJobs();
    if (!meshRegenerationActive) meshRoutine = StartRoutine(GenerateMesh(editorMode), "GenerateMesh");
    // A design-time build has finished here and needs no buffers any more.
    if (editorMode) DisposeAll();
    isCreated = true;
}

bool VoxelObjBase::AssignVoxelData(std::unique_ptr<VoxelData>& data, bool editorMode) {
    // The running build reads the current grid; the new one stays with the caller.
    if (meshRegenerationActive) return false;
    // Happens before the new grid is checked, so a null or uncreated grid also costs the object
    // the grid it had. The mesh on show is not touched here.
    DisposeAll();
    if (!data || !data->IsCreated()) {
        engine::Debug::LogError("AssignVoxelData without valid voxeldata called!", name());
        isValidObject = false;
        return false;
    }
    grid = std::move(data);
    if (calculateVoxelCount) startVoxelCount = currentVoxelCount = grid->GetActiveVoxelCount();
    isValidObject = true;
    meshRegenerationRequested = true;
    // The first grid goes through Create with its checks and pivot placement; later ones only need
    // a mesher for the new grid, and the request above brings the rebuild.
    if (!isCreated)
        Create(editorMode);
    else if (!editorMode)
        CreateJobs();
    // The grid is tested again because a design-time Create has already disposed it by now.
    if (onVoxelDataLoaded && grid) onVoxelDataLoaded(*grid);
    return true;
}

bool VoxelObjBase::AssignVoxelData(VoxelData&& data, bool editorMode) {
    auto owned = std::make_unique<VoxelData>(std::move(data));
    const bool taken = AssignVoxelData(owned, editorMode);
    // A taken grid leaves `owned` null, so this runs only after a refusal and gives the caller's
    // value back.
    if (owned) data = std::move(*owned);
    return taken;
}

// ---- the mesh routine ----

engine::Routine VoxelObjBase::GenerateMesh(bool editorMode) {
    meshRegenerationActive = true;
    // Two flags with different jobs: meshRegenerationActive keeps out new grids and further
    // rebuilds, while meshRoutineLive says there is a coroutine to stop. They part ways below for
    // an empty grid and in ResetWork, which clears only the first.
    meshRoutineLive = true;
    if (calculateVoxelCount) currentVoxelCount = ActiveVoxelCount();
    if (!grid) {
        // Nothing to mesh: a design-time build released its grid, and no grid means no change (an
        // empty mesh here would make the object destroy itself).
        meshRegenerationActive = false;
        meshRoutineLive = false;
        co_return;
    }
    if (grid->IsEmpty()) {
        SetMesh(nullptr, editorMode);
        // Outside editor mode the flag stays set until the object destroys itself next frame.
        if (editorMode) meshRegenerationActive = false;
        meshRoutineLive = false;
        co_return;
    }
    if (!mesher) CreateJobs();
    // This plain pointer is used across the waits below. It stays good because DisposeAll stops
    // this routine before it resets the mesher.
    IVoxMesher* m = mesher.get();
    m->Prepare(*grid);
    while (!editorMode && !m->IsGreedyJobFinished())
        co_await engine::NextFrame{};
    // The mesh is built within this call at design time or when the settings switch the
    // construction job off. Missing settings outside editor mode take the job path below.
    if (editorMode || (meshSettings && !meshSettings->meshConstructionJob)) {
        std::shared_ptr<engine::Mesh> instant = m->CreateMeshInstantly();
        if (!KeepMeshAfterFailedBuild(*m)) SetMesh(std::move(instant), editorMode);
        meshRegenerationActive = false;
        meshRoutineLive = false;
        co_return;
    }
    m->StartBuildMesh();
    while (!m->IsMeshJobFinished())
        co_await engine::NextFrame{};
    std::shared_ptr<engine::Mesh> built = m->CompleteMeshBuilding();
    // Applied a frame later, so no frame both waits for a job and uploads a mesh.
    co_await engine::NextFrame{};
    if (!KeepMeshAfterFailedBuild(*m)) SetMesh(std::move(built), editorMode);
    meshRegenerationActive = false;
    meshRoutineLive = false;
}

bool VoxelObjBase::KeepMeshAfterFailedBuild(const IVoxMesher& m) const {
    // Tells about the latest build only, so it is asked after the mesh has been fetched and before
    // SetMesh, which would read a missing mesh as an object without cells.
    if (!m.LastBuildFailed()) return false;
    // A failed build (out of memory) says nothing about the cells: the object neither shows an
    // empty mesh nor destroys itself; the next change of its cells tries again.
    engine::Debug::LogError("Voxel object: its mesh could not be rebuilt; it keeps the mesh it shows",
                            gameObject()->name());
    return true;
}

void VoxelObjBase::SetMesh(std::shared_ptr<engine::Mesh> m, bool editorMode) {
    // The previous mesh goes at once as far as this object is concerned; a bake still running on
    // it holds its own reference (ColliderBaker), so it lives until that bake has finished.
    cMesh = std::move(m);
    // Listeners run before the filter and collider change, and can receive null or a mesh without
    // vertices.
    if (onMeshGenerated) onMeshGenerated(cMesh);

    std::shared_ptr<engine::Mesh> shown = (cMesh && cMesh->VertexCount() > 0) ? cMesh : nullptr;
    if (!shown && !editorMode) objectDestructionRequested = true;
    engine::MeshFilter* filter = targetFilter.Get();
    if (filter) filter->SetSharedMesh(shown);

    // Only the first mesh after Create moves the holder. Carving changes the bounds, so placing
    // the pivot on each rebuild would make the object jump.
    if (!pivotInit) {
        pivotInit = true;
        if (setPivot && shown && filter) {
            const engine::Vector3 min = shown->bounds().Min();
            const engine::Vector3 extent = shown->bounds().Max() - min;
            // Per axis, with bounds from -1 to 3 and a placement of 0.5, the pivot is 0.5 * 4 - 1
            // = 1. The holder moves to -1, which puts that point of the mesh on the parent's
            // origin.
            const engine::Vector3 pivot{pivotPlacement.x * extent.x + min.x,
                                        pivotPlacement.y * extent.y + min.y,
                                        pivotPlacement.z * extent.z + min.z};
            filter->transform()->SetLocalPosition(engine::Vector3{0, 0, 0} - pivot);
        }
    }

    // Comes after the filter and pivot are updated, because the obstacle is fitted to the current
    // mesh.
    if (engine::Component* obstacle = dynamicObstacle.Get())
        if (auto* o = dynamic_cast<IDynamicObstacle*>(obstacle)) o->ResetObstacle();

    engine::Collider* collider = targetCollider.Get();
    if (auto* mc = dynamic_cast<engine::MeshCollider*>(collider)) {
        if (shown) {
            const bool threaded = meshSettings && meshSettings->useThreadedCollisionBaking;
            mc->SetCookingOptions(threaded ? meshSettings->cookingOptions : engine::CookingNone);
            // The mesh is the cells' outer faces: debris boxes collide with the cells themselves.
            mc->SetVoxelCells(ColliderCells());
            // A threaded bake is only requested here; ServeFrame starts it, and until then this
            // code leaves the collider's previous mesh in place.
            if (editorMode || !threaded)
                mc->SetSharedMesh(shown);
            else
                colliderBakeRequested = true;
        } else {
            mc->SetSharedMesh(nullptr);
            colliderBakeRequested = false;  // nothing left to bake
        }
    } else if (auto* box = dynamic_cast<engine::BoxCollider*>(collider)) {
        if (shown) {
            box->SetCenter(shown->bounds().center);
            box->SetSize(shown->bounds().size);
            // A tumbling box of cells turns about its middle; with the centre of mass there the body
            // collides as the box itself instead of a compound around it (the cheap narrow phase).
            if (auto* rb = box->gameObject()->GetComponentInParent<engine::Rigidbody>()) {
                const engine::Transform* body = rb->transform();
                // Read after the pivot has moved the holder, or the centre would be off by that
                // shift. The world point is then turned into the body's own axes: an unrotated
                // body at (10, 0, 0) with the box centre at (12, 1, 0) gets (2, 1, 0).
                const engine::Vector3 centre = box->transform()->TransformPoint(shown->bounds().center);
                rb->SetCenterOfMass(glm::inverse(body->rotation()) * (centre - body->position()));
            }
        } else {
            box->SetSize({0, 0, 0});
        }
    }
}

std::shared_ptr<const engine::physics::VoxelCells> VoxelObjBase::ColliderCells() const {
    // Solid bits whose dimensions differ from the grid's would describe other cells, so they give
    // no cells at all.
    if (!grid || !grid->IsCreated() || grid->solidBits.Length() != grid->length) return nullptr;
    auto cells = std::make_shared<engine::physics::VoxelCells>();
    cells->length = grid->length;
    cells->cellSize = GetSingleVoxelSize();
    cells->wordsPerRow = grid->solidBits.WordsPerRow();
    const std::span<const uint64_t> words = grid->solidBits.Words();
    // The words are copied, so later carving does not alter what the collider holds; SetMesh hands
    // over a fresh copy with each mesh it shows.
    cells->words.assign(words.begin(), words.end());
    return cells;
}

// ---- per frame ----

void VoxelObjBase::ServeFrame() {
    // Destruction comes first because it clears isValidObject, which ends this call before any
    // rebuild or bake starts on the emptied object. When CanDestroyObject refuses, the request
    // stays set and is tried again.
    if (objectDestructionRequested && CanDestroyObject()) DestroyVoxObj();
    if (!isValidObject) return;
    StartRequestedRebuild();
    auto* mc = dynamic_cast<engine::MeshCollider*>(targetCollider.Get());
    // Only a mesh collider is baked: a request without one would wait for ever.
    if (colliderBakeRequested && !mc) colliderBakeRequested = false;
    // One bake runs at a time. The request is cleared before the start, so a mesh that arrives
    // during the bake sets it again and is baked afterwards.
    if (colliderBakeRequested && !colliderBakeActive && mc) {
        colliderBakeRequested = false;
        colliderBakeActive = true;
        if (!colliderBaker) colliderBaker = std::make_unique<ColliderBaker>();
        colliderBaker->BakeCollider(mc, cMesh);
    }
    if (colliderBakeActive && (!colliderBaker || colliderBaker->isCompleted())) {
        colliderBakeActive = false;
        // The bake is finished before the body is released, so that the body does not start moving
        // without its new collider. The release follows every bake while the setting is on, not
        // just the first.
        if (colliderBaker) colliderBaker->FinishBaking();
        if (meshSettings && meshSettings->freezeRbWhileBaking) SetBodyKinematic(false);
    }
}

// A running mesh routine does not count: it advances by itself, and the flags that SetMesh sets at
// its end wake the object again.
bool VoxelObjBase::HasPendingWork() const {
    if (objectDestruction.requested) return true;
    // An invalid object does no work until it gets a grid, which asks for a rebuild (and wakes it).
    return isValidObject && (meshRegeneration.requested || colliderBake.requested || colliderBake.active);
}

// Touches flags only. A live mesh routine goes on until StopMeshRoutine ends it, which callers
// reach through Clear.
void VoxelObjBase::ResetWork() {
    meshRegeneration.Reset();
    colliderBake.Reset();
    objectDestruction.Reset();
}

void VoxelObjBase::WakeVoxelWork() {
    if (workQueued) return;
    if (VoxelSystem* system = VoxelSystem::Current()) system->Queue(*this);
}

void VoxelObjBase::StartRequestedRebuild() {
    if (!isValidObject || !meshRegenerationRequested || meshRegenerationActive) return;
    // Cleared before the routine starts, so a change made during the build sets it again and gets
    // a rebuild of its own. Five changes before this point still cost one build.
    meshRegenerationRequested = false;
    if (isActiveAndEnabled()) meshRoutine = StartRoutine(GenerateMesh(false), "GenerateMesh");
}

void VoxelObjBase::CompleteGridCopies() {
    if (mesher) mesher->CompleteCellCopy();
}

VoxelData* VoxelObjBase::WritableVoxelData() {
    if (!grid) return nullptr;
    CompleteGridCopies();
    return grid.get();
}

// ---- emptying and destruction ----

void VoxelObjBase::Clear() {
    cMesh.reset();
    if (engine::MeshFilter* filter = targetFilter.Get()) filter->SetSharedMesh(nullptr);
    engine::Collider* collider = targetCollider.Get();
    if (auto* mc = dynamic_cast<engine::MeshCollider*>(collider))
        mc->SetSharedMesh(nullptr);
    else if (auto* box = dynamic_cast<engine::BoxCollider*>(collider))
        box->SetSize({0, 0, 0});
    // The collider dropped its bake above; the baker lets go of that mesh too.
    if (colliderBaker) colliderBaker->DisposeAll();
    // Makes the next AssignVoxelData go through Create again, with its checks and a new pivot.
    isCreated = false;
    DisposeAll();
}

void VoxelObjBase::DisposeAll() {
    // The order matters: the routine uses the mesher, and the mesher was made on a reference to
    // the grid and copies from it, so each goes before what it depends on.
    StopMeshRoutine();
    if (mesher) {
        mesher->Dispose();
        mesher.reset();
    }
    if (grid) {
        grid->Dispose();
        grid.reset();
    }
}

void VoxelObjBase::OnRecycle() {
    // Called first, while listeners can still read the grid and mesh that Clear is about to drop.
    if (onVoxelDestroy) onVoxelDestroy();
    ResetWork();
    isValidObject = false;
    Clear();
}

void VoxelObjBase::ReturnToPool() {
    const bool created = isCreated;
    const bool pivot = pivotInit;
    ResetWork();
    isValidObject = false;
    Clear();
    // With isCreated restored, the next grid skips Create, so the pivot is not placed anew and the
    // holder keeps its offset.
    isCreated = created;
    pivotInit = pivot;
}

bool VoxelObjBase::CanDestroyObject() {
    return true;
}

void VoxelObjBase::DestroyVoxObj() {
    // Listeners are called before anything is emptied, so grid and mesh are still readable.
    if (onVoxelDestroy) onVoxelDestroy();
    ResetWork();
    isValidObject = false;
    Clear();
    // A recycler takes precedence over the settings' emptyAction. Without settings the object
    // stays in the scene, emptied.
    if (auto* item = gameObject()->GetComponent<IRecyclable>()) {
        item->Recycle();
        return;
    }
    switch (meshSettings ? meshSettings->emptyAction : EmptyAction::None) {
        case EmptyAction::Destroy:
            engine::Destroy(gameObject());
            break;
        case EmptyAction::Deactive:
            gameObject()->SetActive(false);
            break;
        case EmptyAction::None:
            break;
    }
}

void VoxelObjBase::OnDisable() {
    // The engine ends the routines of an object that goes inactive: without this a pooled object
    // put away mid-build would refuse every later grid.
    if (meshRoutineLive) {
        // Also clears meshRegenerationActive, which would otherwise block the rebuild requested
        // next.
        StopMeshRoutine();
        if (grid) meshRegenerationRequested = true;
    }
}

void VoxelObjBase::OnEnable() {
    if (HasPendingWork()) WakeVoxelWork();
}

void VoxelObjBase::OnDestroy() {
    DisposeAll();
}

void VoxelObjBase::OnApplicationQuit() {
    DisposeAll();
}

void VoxelObjBase::StopMeshRoutine() {
    // Tests meshRoutineLive rather than meshRegenerationActive, because ResetWork may already have
    // cleared the latter while the coroutine still waits.
    if (!meshRoutineLive) return;
    meshRoutineLive = false;
    // A stopped coroutine never reaches the lines that clear its flags, so they are cleared here.
    meshRegenerationActive = false;
    StopRoutine(meshRoutine);
}

void VoxelObjBase::SetBodyKinematic(bool on) {
    // Looks on this scene object only, whereas the box collider branch of SetMesh also searches
    // the parents.
    if (auto* rb = gameObject()->GetComponent<engine::Rigidbody>()) rb->SetIsKinematic(on);
}

// ---- set-up and checks ----

bool VoxelObjBase::AssertVoxelObject() {
    // With ScaleType::Units a missing grid or one of zero length also gives size 0, so such an
    // object fails here whatever its objectScale is.
    if (GetSingleVoxelSize() == 0.0f) {
        engine::Debug::LogError("Object scale can not be zero!", name());
        return false;
    }
    engine::MeshFilter* filter = targetFilter.Get();
    if (!filter) {
        engine::Debug::LogError("Target filter is null!", name());
        return false;
    }
    if (!meshSettings) {
        engine::Debug::LogError("Mesh settings not assigned!", name());
        return false;
    }
    // The pivot is applied by setting the filter's local position; on the object itself that would
    // move the whole object.
    if (setPivot && filter->gameObject() == gameObject()) {
        engine::Debug::LogError(
            "If setPivot is enabled the targetFilter needs to be on a child of the object!", name());
        return false;
    }
    return true;
}

void VoxelObjBase::QuickSetup(VoxelManager* manager) {
    if (!manager) {
        engine::Debug::LogWarning("Add a Voxel Manager to the scene, if you want to use quick setup", name());
        return;
    }
    // An existing filter means the object is already set up, so collider, material and settings
    // are left as they are too.
    if (targetFilter.Get()) {
        engine::Debug::Log("Can not create a new target Filter, already exists!", name());
        return;
    }
    engine::GameObject* holder = engine::GameObject::Create("Voxel Mesh", transform());
    holder->transform()->SetLocalPosition({0, 0, 0});
    // The collider answers rays on its object's layer (a building's, so placing rays see it).
    holder->SetLayer(gameObject()->layer());
    targetFilter = holder->AddComponent<engine::MeshFilter>();
    if (manager->standardCollider != ColliderType::None) {
        auto* mc = holder->AddComponent<engine::MeshCollider>();
        mc->SetCookingOptions(engine::CookingNone);
        mc->SetConvex(manager->standardCollider == ColliderType::Convex);
        targetCollider = mc;
    } else {
        targetCollider.Reset();
    }
    auto* renderer = holder->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(MaterialNamed(manager->standardMaterial));
    renderer->shadowCastingMode = engine::ShadowCastingMode::TwoSided;
    meshSettings = manager->standardMeshSettings;
}

// ---- queries ----

int VoxelObjBase::ActiveVoxelCount() const {
    return grid ? grid->GetActiveVoxelCount() : 0;
}

float VoxelObjBase::GetSingleVoxelSize() const {
    switch (scaleType) {
        case ScaleType::Voxel:
            return objectScale;
        case ScaleType::Units: {
            if (!grid) return 0.0f;
            const engine::Vector3Int l = grid->length;
            const float diagonal =
                std::sqrt(float(l.x) * float(l.x) + float(l.y) * float(l.y) + float(l.z) * float(l.z));
            // A grid of 2 x 3 x 6 cells has a diagonal of sqrt(4 + 9 + 36) = 7, so an objectScale
            // of 14 gives cells of size 2. The test avoids a division by zero.
            return diagonal > 0.0f ? objectScale / diagonal : 0.0f;
        }
    }
    // Reached only by a value outside the enum; the 0 returned makes AssertVoxelObject refuse the
    // object.
    engine::Debug::LogError("Invalid scale type: " + std::to_string(int(scaleType)), name());
    return 0.0f;
}

engine::Color VoxelObjBase::GetColorFromVoxelData() const {
    if (!grid || grid->palette.size() == 0) return engine::Color::White();
    // Draws from the palette and not from the cells, so a colour that no cell uses can come up.
    return grid->palette[size_t(engine::Random::Range(0, int(grid->palette.size())))];
}

engine::Vector3Int VoxelObjBase::To3D(int index) const {
    const engine::Vector3Int l = grid ? grid->length : engine::Vector3Int{0, 0, 0};
    return To3D(index, l.x, l.y);
}

// Inverse of To1D for an index that is not negative: x runs fastest, then y, then z. With xMax 4
// and yMax 3, index 17 gives z = 17 / 12 = 1, rest 5, so (1, 1, 1); To1D returns 1 + 4 * (1 + 3 *
// 1) = 17. Sizes of zero or less, as without a grid, give the zero position instead of a division
// by zero.
engine::Vector3Int VoxelObjBase::To3D(int index, int xMax, int yMax) {
    if (xMax <= 0 || yMax <= 0) return {0, 0, 0};
    const int z = index / (xMax * yMax);
    const int rest = index - z * xMax * yMax;
    return {rest % xMax, rest / xMax, z};
}

// Does no range check: an x of xMax or more yields the index of a cell in another row.
int VoxelObjBase::To1D(engine::Vector3Int p, int xMax, int yMax) {
    return p.x + xMax * (p.y + yMax * p.z);
}

engine::Vector3Int VoxelObjBase::GetMinV3(std::span<const engine::VoxCell> cells) {
    if (cells.empty()) return {0, 0, 0};
    // Starting at 255 also caps the result, so the minimum is right for positions up to 255 on
    // each axis.
    engine::Vector3Int m{255, 255, 255};
    for (const engine::VoxCell& c : cells) {
        m.x = std::min(m.x, int(c.x));
        m.y = std::min(m.y, int(c.y));
        m.z = std::min(m.z, int(c.z));
    }
    return m;
}

}  // namespace game
