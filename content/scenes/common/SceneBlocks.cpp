/*
 * Scene pieces are made from engine primitives and placed directly in the open scene, with the sun
 * also setting the scene-wide fog.
 */
#include "content/scenes/common/SceneBlocks.h"

#include "engine/physics/Collider.h"
#include "engine/render/components/Lighting.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace content {

// Blocks given the same returned material share it, so a later colour change shows on them all.
std::shared_ptr<engine::Material> Flat(engine::Color c) {
    auto m = std::make_shared<engine::Material>();
    m->color = c;
    return m;
}

engine::GameObject* Block(const std::string& name, engine::PrimitiveType type, const engine::Vector3& at,
                          const engine::Vector3& size, const std::shared_ptr<engine::Material>& material,
                          bool solid) {
    engine::GameObject* go = engine::CreatePrimitive(type);
    go->SetName(name);
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale(size);
    go->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    engine::Collider* c = go->GetComponent<engine::Collider>();
    // Removed at once, so nothing can collide with a drawn-only block even within this frame. A
    // solid block keeps the collider its primitive came with and gets a box only if it has none.
    if (!solid && c) engine::DestroyImmediate(c);
    if (solid && !c) go->AddComponent<engine::BoxCollider>();
    return go;
}

void BuildSun(const engine::Vector3& euler) {
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->transform()->SetEulerAngles(euler);
    sun->AddComponent<engine::Light>();
    // The reset comes first, because it would wipe the fog values set below.
    engine::RenderSettings::Reset();
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogStartDistance = 120;
    engine::RenderSettings::fogEndDistance = 380;
}

}  // namespace content
