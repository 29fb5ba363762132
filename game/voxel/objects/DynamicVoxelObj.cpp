#include "game/voxel/objects/DynamicVoxelObj.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/bus/Msg.h"
#include "game/core/game/GameMgr.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/voxel/destruction/CarveRules.h"
#include "game/voxel/manager/VoxelManager.h"

namespace game {

// ---- sound and score ----

namespace {

void PlayBreakSound(const engine::Vector3& point) {
    if (IDestructionEffects* fx = Partners::Find<IDestructionEffects>())
        fx->PlayBreakSound(point);
    else
        SoundMgr::Instance().PlayOneShot(Sounds::BuildingBreak, point, 50.0f, 200.0f);
}

void AddDestroyScore(int fragments) {
    if (IDestructionEffects* fx = Partners::Find<IDestructionEffects>())
        fx->AddDestroyScore(fragments);
    else
        GameMgr::Game_DestroyScore(fragments);
}

}  // namespace

// ---- life ----

DynamicVoxelObj::~DynamicVoxelObj() {
    // The base destructors cannot reach this class's jobs: wait for them and release them here.
    if (auto* d = dynamic_cast<VoxelDestructor*>(destructor.get())) d->Dispose();
    if (fragmenter) fragmenter->Dispose();
}

void DynamicVoxelObj::CreateJobs() {
    IsolatedVoxelObj::CreateJobs();
    if (!voxelData() || !dynamicSettings) return;
    if (!destructor) destructor = std::make_unique<VoxelDestructor>(voxelData()->length);
    if (!fragmenter) fragmenter = MakeFragmenter(dynamicSettings->destructionMode, *voxelData());
    const int solid = voxelData()->GetActiveVoxelCount();
    if (activeCount) miniActiveCount = MiniActiveCount(solid);
    startVoxelCount = currentActiveVoxelCount = solid;
}

void DynamicVoxelObj::QuickSetup(VoxelManager* manager) {
    IsolatedVoxelObj::QuickSetup(manager);
    if (manager != nullptr) dynamicSettings = manager->standardDynamicSettings;
}

bool DynamicVoxelObj::AssertVoxelObject() {
    if (!dynamicSettings) {
        engine::Debug::LogError("No dynamic Voxel object settings assigned!", name());
        return false;
    }
    return IsolatedVoxelObj::AssertVoxelObject();
}

bool DynamicVoxelObj::CanDestroyObject() {
    return !fragmenterActive && IsolatedVoxelObj::CanDestroyObject();
}

void DynamicVoxelObj::DisposeAll() {
    ++disposals;
    if (auto* d = dynamic_cast<VoxelDestructor*>(destructor.get())) d->Dispose();
    destructor.reset();
    if (fragmenter) fragmenter->Dispose();
    fragmenter.reset();
    fragmenterActive = false;  // its job is gone: nothing is left to spawn
    IsolatedVoxelObj::DisposeAll();
}

bool DynamicVoxelObj::HasPendingWork() const {
    return IsolatedVoxelObj::HasPendingWork() || fragmenting.active;
}

void DynamicVoxelObj::ResetWork() {
    IsolatedVoxelObj::ResetWork();
    destruction.Reset();
    fragmenting.Reset();
}

void DynamicVoxelObj::ServeFrame() {
    IsolatedVoxelObj::ServeFrame();
    if (fragmenterActive && fragmenter && fragmenter->IsFinished()) FinishFragmenting();
}

void DynamicVoxelObj::OnDisable() {
    IsolatedVoxelObj::OnDisable();
    // Deactivation ends the routine: without this the object would refuse every request once reused.
    if (destructionActive) EndRequest();
}

int DynamicVoxelObj::GetVoxelObjCount() const {
    return voxelData() ? voxelData()->Size() : 0;
}

int DynamicVoxelObj::GetActiveVoxelObjCount() const {
    return voxelData() ? voxelData()->GetActiveVoxelCount() : 0;
}

// ---- requests ----

bool DynamicVoxelObj::AddDestruction_Sphere(const engine::Vector3& position, float sphereRadius,
                                            const FragmenterSettings& fragmenterSettings) {
    return AddDestruction(std::make_shared<DestructionData>(DestructionType::Sphere, position,
                                                            engine::Vec3::zero, sphereRadius),
                          fragmenterSettings);
}

bool DynamicVoxelObj::AddDestruction_Cube(const engine::Vector3& position, float cubeHalfExtends,
                                          const FragmenterSettings& fragmenterSettings) {
    return AddDestruction(std::make_shared<DestructionData>(DestructionType::Cube, position,
                                                            engine::Vec3::zero, cubeHalfExtends),
                          fragmenterSettings);
}

bool DynamicVoxelObj::AddDestruction_Line(const engine::Vector3& start, const engine::Vector3& end,
                                          float radius, const FragmenterSettings& fragmenterSettings) {
    return AddDestruction(std::make_shared<DestructionData>(DestructionType::Line, start, end, radius),
                          fragmenterSettings);
}

bool DynamicVoxelObj::AddDestruction(const std::shared_ptr<DestructionData>& data,
                                     const FragmenterSettings& fragmenterSettings) {
    if (destructionActive || fragmenterActive || !isValidObject || !data || !data->IsValidData())
        return false;
    if (!voxelData() || !destructor || !dynamicSettings) return false;
    // A request accepted here would start no routine and leave the object busy for good: refuse it.
    if (!isActiveAndEnabled()) return false;
    if (undestruction) {
        GameMsg::Send(Msg::GAME_MESSAGE, std::string(kUndestructionHint));
        return false;
    }
    PlayBreakSound(data->start);
    VoxDestructionEventArgs args;
    args.DestructionDate = data;
    if (onVoxelDestruction.HasHandlers()) {
        onVoxelDestruction.Invoke(this, args);
        if (args.BlockDestruction) return false;  // the sound has already played
    }
    lockIsolatorRun = lockIsolatorRebuild = true;
    lastDestructionPoint = data->start;
    destructionActive = true;
    StartRoutine(DestructionRoutine(data, fragmenterSettings), "DestructionRoutine");
    return true;
}

engine::Transform* DynamicVoxelObj::MeshHolder() const {
    engine::MeshFilter* filter = targetFilter.Get();
    return filter != nullptr ? filter->transform() : transform();
}

engine::Routine DynamicVoxelObj::DestructionRoutine(std::shared_ptr<DestructionData> data,
                                                    FragmenterSettings settings) {
    // World space to cell space, in place: through the mesh holder, then in cells. The range is in
    // cells already.
    const float s = GetSingleVoxelSize();
    engine::Transform* holder = MeshHolder();
    data->start = holder->InverseTransformPoint(data->start) / s;
    if (data->destructionType == DestructionType::Line)
        data->end = holder->InverseTransformPoint(data->end) / s;
    destructor->Prepare(*data);
    // Polled once per frame, in the routine phase: a request made earlier in a frame (a collision, a
    // weapon's update) whose small job is already done carries on in that same frame.
    if (!destructor->isFinished())
        co_await engine::WaitUntil{[this] { return !destructor || destructor->isFinished(); }};
    FinishDestruction(settings);
}

void DynamicVoxelObj::EndRequest() {
    destructionActive = false;
    lockIsolatorRun = lockIsolatorRebuild = false;
}

void DynamicVoxelObj::FinishDestruction(const FragmenterSettings& settings) {
    if (!voxelData() || !destructor || !dynamicSettings) {  // disposed while the shape was tested
        EndRequest();
        return;
    }
    // The cell list lives in the destructor: a removal handler that assigns a new grid or clears the
    // object frees it. Keep what is needed after the handler here, and check what it left.
    const unsigned disposalsBefore = disposals;
    const engine::NativeList<int>& cells = destructor->GetData();
    const bool carvedAny = !cells.empty();
    VoxelData& grid = *WritableVoxelData();  // a build or pass started earlier may still be copying
    const CarveOutcome outcome = ApplyCarve(grid, cells.AsSpan(), *dynamicSettings, settings,
                                            fragmenter.get(), [this](std::span<const int> removed) {
                                                if (onVoxelsRemoved.HasHandlers())
                                                    onVoxelsRemoved.Invoke(removed);
                                            });
    if (disposals != disposalsBefore || !voxelData() || !destructor || !dynamicSettings) {
        EndRequest();  // the handler replaced or released what this carve worked on
        return;
    }
    if (outcome.destroyWhole) {
        objectDestructionRequested = true;
        EndRequest();  // the object goes whole; nothing may stay locked if it is left standing
        return;
    }
    if (outcome.fragmenterStarted) fragmenterActive = true;
    if (!activeCount || voxelData()->ActiveCountLarger(miniActiveCount)) {
        EndRequest();
        if (carvedAny) {
            meshRegenerationRequested = true;
            if (isoSettings && isoSettings->isolationMode != IsolationMode::None) isolatorRequested = true;
            // The rebuild is served in this frame rather than the next, through the usual gate (one
            // rebuild at a time; a request made while one runs waits for it). The isolation pass
            // still starts at the next frame's update, once the lock released above is seen there.
            StartRequestedRebuild();
        }
        return;
    }
    // A half-destroyed body part: it goes whole, after its fragments are spawned (CanDestroyObject).
    objectDestructionRequested = true;
    EndRequest();
}

// ---- fragments ----

void DynamicVoxelObj::FinishFragmenting() {
    fragmenterActive = false;
    if (!fragmenter) return;
    static const VoxelData kNoGrid;
    std::vector<engine::Vector3> positions;
    std::vector<VoxelData> grids =
        fragmenter->CreateFragments(voxelData() ? *voxelData() : kNoGrid, positions);
    if (!grids.empty()) {
        if (destroyScore) AddDestroyScore(static_cast<int>(grids.size()));
        for (size_t f = 0; f < grids.size(); ++f)
            SpawnGridFragment(std::move(grids[f]), positions[f]);
        return;
    }
    if (!positions.empty() && fragmenter->UseVoxelFragments())
        for (const engine::Vector3& p : positions)
            SpawnVoxelFragment(p);
}

void DynamicVoxelObj::SpawnGridFragment(VoxelData grid, const engine::Vector3& lowest) {
    --currentActiveVoxelCount;
    const float s = GetSingleVoxelSize();
    const engine::Vector3 position = MeshHolder()->TransformPoint(lowest * s);
    engine::GameObject* piece = PoolMgr::Instance().Get(
        dynamicSettings ? dynamicSettings->fragmentPrefab : std::string(), position, transform()->rotation());
    if (piece == nullptr) return;  // unknown template (logged by the registry): the grid is released
    if (VoxelObjBase* v = piece->GetComponent<VoxelObjBase>()) {
        v->scaleType = ScaleType::Voxel;
        v->objectScale = dynamicScale;
        if (auto* iso = dynamic_cast<IsolatedVoxelObj*>(v)) iso->fragmentParent = fragmentParent;
        v->AssignVoxelData(std::move(grid), false);  // a refused grid stays here and is released
    }
    if (onFragmentSpawned.HasHandlers()) onFragmentSpawned.Invoke(piece);
}

void DynamicVoxelObj::SpawnVoxelFragment(const engine::Vector3& position) {
    const float s = GetSingleVoxelSize();
    const engine::Vector3 world = MeshHolder()->TransformPoint(position * s);
    engine::GameObject* clone = engine::Prefabs::Instantiate(
        dynamicSettings ? dynamicSettings->voxelPrefab : "", world, transform()->rotation());
    if (clone == nullptr) return;
    if (engine::Transform* parent = fragmentParent.Get()) clone->transform()->SetParent(parent, true);
    clone->transform()->SetLocalScale(engine::Vector3(s));
    if (onFragmentSpawned.HasHandlers()) onFragmentSpawned.Invoke(clone);
}

}  // namespace game
