#include "game/voxel/objects/VoxelObjBase.h"

#include "engine/vox/VoxFile.h"

// First cut: the interface compiles so derived objects can be written against it; the behaviour
// follows in the next commit.

namespace game {

ColliderBaker::ColliderBaker() = default;
ColliderBaker::~ColliderBaker() {
    Finalize();
}
void ColliderBaker::BakeCollider(engine::MeshCollider*, std::shared_ptr<engine::Mesh>) {}
bool ColliderBaker::isCompleted() const {
    return !running;
}
void ColliderBaker::FinishBaking() {}
void ColliderBaker::DisposeAll() {}

VoxelObjBase::~VoxelObjBase() = default;
void VoxelObjBase::Start() {}
void VoxelObjBase::CreateJobs() {}
void VoxelObjBase::Create(bool) {}
bool VoxelObjBase::AssignVoxelData(std::unique_ptr<VoxelData>&, bool) {
    return false;
}
engine::Routine VoxelObjBase::GenerateMesh(bool) {
    co_return;
}
void VoxelObjBase::Clear() {}
void VoxelObjBase::OnRecycle() {}
void VoxelObjBase::QuickSetup(VoxelManager*) {}
void VoxelObjBase::DestroyVoxObj() {}
bool VoxelObjBase::CanDestroyObject() {
    return true;
}
void VoxelObjBase::DisposeAll() {}
void VoxelObjBase::Update() {}
bool VoxelObjBase::AssertVoxelObject() {
    return true;
}
bool VoxelObjBase::AssignVoxelData(VoxelData&&, bool) {
    return false;
}
void VoxelObjBase::SetMesh(std::shared_ptr<engine::Mesh>, bool) {}
int VoxelObjBase::ActiveVoxelCount() const {
    return voxelData ? voxelData->GetActiveVoxelCount() : 0;
}
float VoxelObjBase::GetSingleVoxelSize() const {
    return objectScale;
}
engine::Color VoxelObjBase::GetColorFromVoxelData() const {
    return engine::Color{1, 1, 1, 1};
}
engine::Vector3Int VoxelObjBase::To3D(int index) const {
    return VoxelData::To3D(index, voxelData ? voxelData->length : engine::Vector3Int{0, 0, 0});
}
engine::Vector3Int VoxelObjBase::To3D(int index, int xMax, int yMax) {
    return VoxelData::To3D(index, {xMax, yMax, 1});
}
int VoxelObjBase::To1D(engine::Vector3Int p, int xMax, int yMax) {
    return VoxelData::To1D(p.x, p.y, p.z, {xMax, yMax, 1});
}
engine::Vector3Int VoxelObjBase::GetMinV3(std::span<const engine::VoxCell>) {
    return {0, 0, 0};
}
void VoxelObjBase::OnDestroy() {}
void VoxelObjBase::OnApplicationQuit() {}

}  // namespace game
