#include "content/templates/voxel/VoxelTemplates.h"

#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "game/voxel/manager/VoxelManager.h"
#include "game/voxel/objects/DestroyVoxelObj.h"
#include "game/voxel/objects/DynamicVoxelObj.h"
#include "game/voxel/objects/VoxModifiers.h"

namespace content {
namespace {

// Debris meshes its own small grid; a box fitted to its bounds is the cheap, stable collider for a
// body that tumbles (a concave mesh cannot collide as a moving body).
std::shared_ptr<game::MeshSettingsObj> DebrisMeshSettings(game::EmptyAction empty) {
    auto s = std::make_shared<game::MeshSettingsObj>();
    s->emptyAction = empty;
    s->useThreadedCollisionBaking = false;
    s->freezeRbWhileBaking = false;
    return s;
}

// A child "Voxel Mesh" with the mesh holder, its renderer and a box collider the object fits.
void AddMeshChild(game::VoxelObjBase& obj) {
    engine::GameObject* child = engine::GameObject::Create("Voxel Mesh", obj.transform());
    obj.targetFilter = child->AddComponent<engine::MeshFilter>();
    child->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::make_shared<engine::Material>());
    obj.targetCollider = child->AddComponent<engine::BoxCollider>();
}

void BuildGridFragment(engine::GameObject& root) {
    auto* obj = root.AddComponent<game::VoxelObjBase>();
    obj->setPivot = false;
    obj->meshSettings = DebrisMeshSettings(game::EmptyAction::Deactive);
    AddMeshChild(*obj);
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetMass(2.0f);
    // It lives four seconds; resting half a second is enough to call it settled.
    body->SetRestTimeToSleep(0.5f);
    root.AddComponent<game::DestroyVoxelObj>()->destroyTime = 4.0f;
}

// Despawns a cloned piece after a while (pieces are clones, not pooled).
class PieceLifetime : public engine::Component {
public:
    float seconds = 3.0f;
    void Start() override { engine::Destroy(gameObject(), seconds); }
};

void BuildPiece(engine::GameObject& root) {
    root.AddComponent<engine::MeshFilter>()->SetSharedMesh(
        engine::PrimitiveMesh(engine::PrimitiveType::Cube));
    auto material = std::make_shared<engine::Material>();
    material->color = engine::Color{0.55f, 0.5f, 0.46f};
    root.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    root.AddComponent<engine::BoxCollider>();
    root.AddComponent<engine::Rigidbody>()->SetMass(0.2f);
    root.AddComponent<PieceLifetime>();
}

void BuildLoosePart(engine::GameObject& root) {
    auto* obj = root.AddComponent<game::DynamicVoxelObj>();
    obj->setPivot = false;
    obj->meshSettings = DebrisMeshSettings(game::EmptyAction::Destroy);
    if (game::VoxelManager* vm = game::VoxelManager::Instance()) {
        obj->dynamicSettings = vm->standardDynamicSettings;
        obj->isoSettings = vm->standardIsolationSettings;
    }
    // A falling part has no anchor of its own; it breaks apart only where it is carved.
    obj->isolationOrigin = game::IsolationOrigin::None;
    AddMeshChild(*obj);
    root.AddComponent<engine::Rigidbody>()->SetMass(20.0f);
    root.AddComponent<game::Mod_SmallFragment>();
}

}  // namespace

VoxelCensus CountVoxelObjects() {
    VoxelCensus c;
    for (game::VoxelObjBase* v : engine::GameObject::FindObjectsOfType<game::VoxelObjBase>()) {
        if (v->gameObject()->GetComponent<game::DestroyVoxelObj>()) {
            ++c.fragments;
        } else {
            ++c.voxelObjects;
        }
    }
    c.fragments += int(engine::GameObject::FindObjectsOfType<PieceLifetime>().size());
    return c;
}

void RegisterVoxelTemplates() {
    engine::Prefabs::Register(kGridFragmentTemplate, BuildGridFragment);
    engine::Prefabs::Register(kPieceTemplate, BuildPiece);
    engine::Prefabs::Register(kLoosePartTemplate, BuildLoosePart);
}

void ConfigureVoxelManager(game::VoxelManager& manager) {
    auto& dyn = *manager.standardDynamicSettings;
    dyn.destructionMode = game::DestructionMode::SphereBasedFragments;
    dyn.fragmentPrefab = kGridFragmentTemplate;
    dyn.voxelPrefab = kPieceTemplate;
    dyn.defaultSphereSettings.minSphereRadius = 2;
    dyn.defaultSphereSettings.maxSphereRadius = 4;
    auto& iso = *manager.standardIsolationSettings;
    iso.isolationMode = game::IsolationMode::Fragment;
    iso.isolationFragmentPrefab = kLoosePartTemplate;
    iso.minVoxelCount = 4;  // crumbs fall away as nothing rather than as a body each
}

}  // namespace content
