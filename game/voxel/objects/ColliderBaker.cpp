#include "game/voxel/objects/ColliderBaker.h"

namespace game {

ColliderBaker::ColliderBaker() {
    bakeJob.bakeInfo = MeshBakeInformation{0, 0, engine::CookingNone};
}

ColliderBaker::~ColliderBaker() {
    Finalize();
}

void ColliderBaker::BakeCollider(engine::MeshCollider* mc, std::shared_ptr<engine::Mesh> m) {
    if (!mc || !m) {
        // Nothing to bake. Forgetting the previous pair keeps the completion step from giving the
        // collider a mesh it has since lost.
        collider.Reset();
        mesh.reset();
        return;
    }
    collider = mc;
    mesh = std::move(m);
    bakeJob.bakeInfo.CookingOptions = mc->cookingOptions();
    bakeJob.bakeInfo.InstanceID = mesh->GetInstanceID();
    bakeJob.bakeInfo.Convex = mc->convex() ? 1 : 0;
    mc->BakeAsync(mesh);
}

bool ColliderBaker::isCompleted() const {
    engine::MeshCollider* mc = collider.Get();
    if (!mc || !mesh || mc->sharedMesh() != mesh) return true;
    return !mc->isBaking();
}

void ColliderBaker::FinishBaking() {
    engine::MeshCollider* mc = collider.Get();
    // A collider whose mesh was replaced or removed since (the object emptied, or a mesh was set at
    // once) keeps what it has now: the late bake must not win.
    if (mc && mesh && mc->sharedMesh() == mesh) mc->CompleteBake();
    collider.Reset();
    mesh.reset();
}

void ColliderBaker::DisposeAll() {
    FinishBaking();
}

}  // namespace game
