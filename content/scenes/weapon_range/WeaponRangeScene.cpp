/*
 * Builds a firing range that keeps itself busy, and registers it as a scene. The builder first
 * brings up what the weapons depend on: the sound manager, the voxel manager, the weapon templates
 * and the projectile layer. Then come the blocks, light and camera, and last the weapons. A
 * component on the camera holds references to the two guns and, from two independent timers, sets
 * off pooled explosions and asks the guns to attack.
 */
#include "content/scenes/weapon_range/WeaponRangeScene.h"

#include "content/templates/voxel/VoxelTemplates.h"
#include "content/templates/weapons/WeaponTemplates.h"
#include "engine/physics/Collider.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/Lighting.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/core/pool/PoolMgr.h"
#include "game/core/sound/SoundMgr.h"
#include "game/player/health/HealthItem.h"
#include "game/player/projectiles/ExplosionItem.h"
#include "game/player/weapons/Weapon.h"
#include "game/player/weapons/kinds/HitMarker.h"
#include "game/player/weapons/kinds/WeaponLaseEye.h"
#include "game/voxel/manager/VoxelManager.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector3;

/// Runs the show: the burst on its period, the guns on theirs.
class RangeShow final : public engine::Component {
public:
    Vector3 burstAt{-7, 1, 12};
    engine::Ref<game::Weapon> laser, rockets;
    // The burst timer starts close to its 1.5 s period, while the guns wait their full half second
    // before the first shot.
    float sinceBurst = 1.3f, sinceShot = 0;

    void Update() override {
        const float dt = engine::Time::deltaTime();
        sinceBurst += dt;
        sinceShot += dt;
        if (sinceBurst >= 1.5f) {
            // Set to zero instead of reduced by the period, so a long frame gives one burst and
            // not several. A timer that reaches 1.53 simply drops the extra 0.03.
            sinceBurst = 0;
            // If the pool gives no object, or one without the explosion component, this burst is
            // skipped and the next try comes a full period later.
            if (GameObject* fx = game::PoolMgr::Instance().Get(kEffectExplosion, burstAt))
                if (auto* item = fx->GetComponent<game::ExplosionItem>()) item->Init(false);
        }
        if (sinceShot >= 0.5f) {
            // The timer restarts whether or not a gun fires. A gun that is still attacking misses
            // this turn and is asked again half a second later.
            sinceShot = 0;
            for (const auto& w : {laser, rockets})
                if (game::Weapon* gun = w.Get(); gun && !gun->attacking) gun->Attack();
        }
    }
};

// Every block gets its own material and a box collider, so the ground, wall, target and post can
// all be hit.
GameObject* Block(const char* name, const Vector3& at, const Vector3& size, const engine::Color& c) {
    GameObject* go = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    go->SetName(name);
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale(size);
    auto m = std::make_shared<engine::Material>();
    m->color = c;
    go->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(m);
    go->AddComponent<engine::BoxCollider>();
    return go;
}

void BuildRange(engine::Scene&) {
    game::SoundMgr::Instance();
    // The weapons' models are voxel objects: they need the (persistent) voxel manager.
    auto* vm = GameObject::FindObjectOfType<game::VoxelManager>(true);
    // Created only if no manager is found, then configured either way, before the first weapon is
    // instantiated.
    if (!vm) vm = GameObject::Create("VoxelManager")->AddComponent<game::VoxelManager>();
    ConfigureVoxelManager(*vm);
    RegisterWeaponTemplates();
    SetUpProjectileLayer();
    Block("Ground", {0, -0.5f, 0}, {120, 1, 120}, {0.42f, 0.5f, 0.36f});
    // The wall takes hits (without ever falling), so the hit marker shows.
    Block("Wall", {0, 2.5f, 22}, {8, 5, 1}, {0.7f, 0.66f, 0.6f})
        ->AddComponent<game::HealthItem>()
        ->Init(int(game::HealthItem::kMaxHealth), nullptr, nullptr);
    GameObject::Create("HitMarker")->AddComponent<game::HitMarker>();
    GameObject* target = Block("Target", {8, 1, 14}, {2, 2, 2}, {0.55f, 0.55f, 0.62f});
    // Five units tall and centred at 2.5, so its top is at y = 5, just under the laser eyes placed
    // at 5.2.
    Block("Post", {11, 2.5f, 8}, {0.4f, 5, 0.4f}, {0.3f, 0.3f, 0.32f});

    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<engine::Light>();
    engine::RenderSettings::Reset();

    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 4, -6});
    cam->transform()->LookAt(Vector3{0, 2, 14});
    cam->AddComponent<engine::Camera>()->farClipPlane = 300;

    // The laser eyes on top of the post, burning into the target.
    GameObject* eyes = engine::Prefabs::Instantiate(kLaseEye, {11, 5.2f, 8});
    auto* eye = eyes->GetComponent<game::WeaponLaseEye>();
    // The target's transform is handed over before the effect is shown, so the beam has its end
    // point from the start.
    eye->railItem = target->transform();
    eye->Show();

    // The camera only serves as a host here. The show's references stay empty until the loop below
    // fills them.
    auto* show = cam->AddComponent<RangeShow>();
    const std::pair<const char*, Vector3> guns[] = {{"LaserGun", {-1.5f, 1.5f, 0}},
                                                    {"Stinger", {1.5f, 1.5f, 0}}};
    for (const auto& [key, at] : guns) {
        GameObject* g = engine::Prefabs::Instantiate(WeaponTemplate(key), at);
        // Aims at the wall's mid-height with the sideways offset cut to 0.3. Guns at x = -1.5 and
        // 1.5 point at -0.45 and 0.45, well inside a wall that spans -4 to 4, and their lines of
        // fire do not cross.
        g->transform()->LookAt(Vector3{at.x * 0.3f, 2.5f, 22});
        auto* weapon = g->GetComponent<game::Weapon>();
        weapon->cheat = true;  // a range that never runs dry
        (std::string_view(key) == "LaserGun" ? show->laser : show->rockets) = weapon;
    }
}

}  // namespace

void RegisterWeaponRangeScene() {
    engine::SceneManager::RegisterScene("WeaponRange", BuildRange);
}

}  // namespace content
