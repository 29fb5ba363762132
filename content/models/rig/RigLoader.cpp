/*
 * Turns a rig's text into a tree of scene objects. The overload taking a name loads and parses the
 * text, then passes the result to the other overload, which creates an object per placeable part
 * and has AddModel hang a voxel object beneath it. Without a voxel manager the same tree is built,
 * but its model holders stay bare. Failures are logged and callers still get a root object.
 */
#include "content/models/rig/RigLoader.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Transform.h"
#include "game/voxel/manager/VoxelManager.h"
#include "game/voxel/objects/DynamicVoxelObj.h"
#include "game/voxel/objects/VoxelObjBase.h"
#include "game/voxel/sources/VoxDataProvider.h"

namespace content {

std::optional<Rig> LoadRig(std::string_view name) {
    const std::string path = "Rigs/" + std::string(name);
    std::optional<std::string> text = engine::Resources::LoadText(path);
    if (!text) {
        engine::Debug::LogError("Rig " + path + " is missing");
        return std::nullopt;
    }
    std::string error;
    std::optional<Rig> rig = ParseRig(*text, path, &error);
    if (!rig) engine::Debug::LogError(error);
    return rig;
}

namespace {

void AddModel(engine::GameObject* partObject, const Rig& rig, const RigPart& part, float cell,
              const RigBuildOptions& options, game::VoxelManager* manager) {
    engine::GameObject* holder = engine::GameObject::Create(kRigModelObject, partObject->transform());
    holder->SetActive(false);  // set everything up before it wakes
    // The file is z-up: this turn stands it upright, facing the scene's forward.
    holder->transform()->SetLocalRotation(engine::Euler(-90, 0, 0));
    if (manager) {
        game::VoxelObjBase* obj =
            options.carvable ? static_cast<game::VoxelObjBase*>(holder->AddComponent<game::DynamicVoxelObj>())
                             : holder->AddComponent<game::VoxelObjBase>();
        // QuickSetup runs with the manager's collider kind switched to None when no colliders are
        // wanted. The manager is shared, so its own value is put back straight afterwards for
        // whatever is set up next.
        const game::ColliderType standard = manager->standardCollider;
        if (!options.colliders) manager->standardCollider = game::ColliderType::None;
        obj->QuickSetup(manager);
        manager->standardCollider = standard;
        obj->objectScale = cell;
        obj->dynamicScale = cell;
        // The mesh's bounds are the model's box (models are cut to their cells): this fraction of
        // them lands on the joint.
        obj->setPivot = true;
        // Pivot over size, per axis: a pivot at 5 in a part 20 cells wide gives 0.25.
        obj->pivotPlacement = {part.pivot.x / float(part.size.x), part.pivot.y / float(part.size.y),
                               part.pivot.z / float(part.size.z)};
        // Runs after the settings above, so the callback can override them, and while the holder
        // is still inactive.
        if (options.configure) options.configure(*obj, part);
        auto* source = holder->AddComponent<game::VoxFileDataProvider>();
        source->modelPath = part.model;
    }
    (void)rig;
    holder->SetActive(true);
}

}  // namespace

engine::GameObject* BuildRig(const Rig& rig, engine::Transform* parent, const RigBuildOptions& options) {
    engine::GameObject* root = engine::GameObject::Create(rig.name, parent);
    game::VoxelManager* manager = options.manager ? options.manager : game::VoxelManager::Instance();
    if (!manager) engine::Debug::LogWarning("Rig " + rig.name + ": no voxel manager, the parts stay empty");
    // Scales joint distances and voxels alike, so a resized figure keeps its proportions: cell
    // size 0.1 at scale 2 gives 0.2.
    const float cell = rig.cellSize * options.scale;
    // Parents may come after their children in the list: place every part once its parent is there.
    std::vector<engine::GameObject*> made(rig.parts.size(), nullptr);
    // Each pass places the parts whose parent already exists. With Head listed before its parent
    // Torso, the first pass skips Head and makes Torso, and the second makes Head. The pass limit
    // ends the loop when a parent is unknown or parts name each other in a circle, as placed then
    // never reaches the part count.
    for (size_t pass = 0, placed = 0; placed < rig.parts.size() && pass <= rig.parts.size(); ++pass) {
        for (size_t i = 0; i < rig.parts.size(); ++i) {
            if (made[i]) continue;
            const RigPart& part = rig.parts[i];
            engine::Transform* under = root->transform();
            if (!part.parent.empty()) {
                engine::GameObject* p = nullptr;
                // If names repeat, the last part with the name counts as the parent.
                for (size_t k = 0; k < rig.parts.size(); ++k)
                    if (rig.parts[k].name == part.parent) p = made[k];
                if (!p) continue;
                under = p->transform();
            }
            made[i] = engine::GameObject::Create(part.name, under);
            made[i]->transform()->SetLocalPosition(ModelToScene(part.joint) * cell);
            AddModel(made[i], rig, part, cell, options, manager);
            ++placed;
        }
    }
    for (size_t i = 0; i < rig.parts.size(); ++i)
        if (!made[i])
            engine::Debug::LogError("Rig " + rig.name + ": part " + rig.parts[i].name +
                                    " has no parent in the rig and is left out");
    return root;
}

engine::GameObject* BuildRig(std::string_view name, engine::Transform* parent,
                             const RigBuildOptions& options) {
    std::optional<Rig> rig = LoadRig(name);
    if (!rig) return engine::GameObject::Create(std::string(name), parent);
    return BuildRig(*rig, parent, options);
}

}  // namespace content
