/*
 * Builds a scene's collectable objects in two ways: diamonds and ammunition boxes are prefab
 * builders registered by name, while holders, the diamond spawner and the money cage are assembled
 * directly. PlacePickups settles the guardian list first, registers the builders, then creates the
 * holder manager with its holders, the spawner with its anchors and, if the layout asks for it,
 * the cage. The guardian list is shared by PlacePickups and the diamond builder, because a builder
 * receives nothing but its root object. Holders, spawner and cage stay inactive while their fields
 * are filled in and are activated last.
 */
#include "content/templates/pickups/PickupTemplates.h"

#include <map>

#include "content/models/rig/RigLoader.h"
#include "content/templates/sandbox/SandboxTemplates.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Transform.h"
#include "game/core/layers/GameLayers.h"
#include "game/pickups/diamonds/Diamond.h"
#include "game/pickups/diamonds/DiamondSpawner.h"
#include "game/pickups/diamonds/DropOutMgr.h"
#include "game/pickups/diamonds/MoneyCage.h"
#include "game/pickups/holders/GameHolder.h"
#include "game/pickups/holders/GameHolderCollision.h"
#include "game/pickups/holders/GameHolderMgr.h"
#include "game/pickups/holders/SandboxPickupUnits.h"
#include "game/player/health/HealthItem.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector3;

/// The generated model a weapon holder shows for each weapon.
const char* WeaponModel(game::Weapons w) {
    static const std::map<game::Weapons, const char*> models = {
        {game::Weapons::Ak, "Rifle"},
        {game::Weapons::Stinger, "RocketLauncher"},
        {game::Weapons::Hand, "HandCannon"},
        {game::Weapons::LaserGun, "LaserGun"},
        {game::Weapons::Hammer, "Hammer"},
        {game::Weapons::Drill, "Drill"},
        {game::Weapons::Sword_1, "Sword"},
        {game::Weapons::Sword_2, "Sword"},
        {game::Weapons::Sword_3, "Sword"},
        {game::Weapons::FiretipSpear, "FireSpear"},
        {game::Weapons::BoxingGloves, "BoxingGloves"},
        {game::Weapons::AirClaw, "AirClaw"},
        {game::Weapons::Bomb, "Bomb"},
        {game::Weapons::Explosive, "Explosive"},
        {game::Weapons::Mine, "Mine"},
        {game::Weapons::Syringer_Magnify, "SyringeGun"},
        {game::Weapons::Syringer_Reduce, "SyringeGun"},
    };
    // A weapon without an entry falls back to the rifle, so a weapon holder has a model to show
    // whatever it gives: GravityGun, for instance, is not listed and appears as "Rifle".
    const auto it = models.find(w);
    return it == models.end() ? "Rifle" : it->second;
}

// The rig is built under the parent first and moved afterwards, so `at` is an offset from that
// parent and not a world position.
GameObject* Model(const char* rig, engine::Transform* parent, const Vector3& at, float scale = 1) {
    RigBuildOptions options;
    options.scale = scale;
    GameObject* go = BuildRig(rig, parent, options);
    go->transform()->SetLocalPosition(at);
    return go;
}

// Callers pass a centre at half the box's height, so the volume starts at the object's origin and
// reaches upwards: a height of 3 with its centre at 1.5 covers 0 to 3.
GameObject* Trigger(GameObject& on, const Vector3& size, const Vector3& centre) {
    auto* box = on.AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize(size);
    box->SetCenter(centre);
    return &on;
}

std::vector<std::string> guardians;  // the guardian templates of the scene being laid out

void BuildDiamond(GameObject& root) {
    Trigger(root, {3, 3, 3}, {0, 1.5f, 0});
    auto* d = root.AddComponent<game::Diamond>();
    // The diamond takes the list as it stands when this builder runs, so the guardians must be
    // settled before a diamond is built.
    d->enemyPrefabs = guardians;
    Model("Diamond", root.transform(), {0, 0.6f, 0}, 1.5f);
}

void BuildDropBox(GameObject& root) {
    Trigger(root, {1.6f, 1.6f, 1.6f}, {0, 0.8f, 0});
    auto* box = root.AddComponent<game::DropOutMgr>();
    Model("AmmoBox", root.transform(), {0, 0, 0});
    // The kind's picture floats over the box: a bullet tinted by the kind (the icon's child k
    // belongs to the kind k + 1).
    GameObject* icon = GameObject::Create("Icon", root.transform());
    icon->transform()->SetLocalPosition({0, 1.1f, 0});
    box->icon = icon;
    // Pictures are appended in kind order, so bulletIcon[k - 1] is the picture of kind k, in step
    // with the icon's child index. Kinds 1 to 5 use the bullet at scale 3, kinds 6 and 7 the
    // rocket at 0.6. All start hidden.
    for (int k = 1; k <= 7; ++k) {
        GameObject* pic = Model(k >= 6 ? "Rocket" : "Bullet", icon->transform(), {}, k >= 6 ? 0.6f : 3);
        pic->SetName("Kind" + std::to_string(k));
        pic->SetActive(false);
        box->bulletIcon.emplace_back(pic);
    }
}

}  // namespace

void RegisterPickupTemplates() {
    engine::Prefabs::Register(kDiamondTemplate, BuildDiamond);
    engine::Prefabs::Register(kDropBoxTemplate, BuildDropBox);
}

GameObject* BuildHolder(const HolderPlacement& p, engine::Transform* parent) {
    const char* kinds[] = {"Weapon", "Vehicle", "Sandbox"};
    // The enum value picks the name, and the remainder keeps a non-negative value inside the
    // three-entry array.
    GameObject* go = GameObject::Create(std::string("Holder") + kinds[int(p.type) % 3], parent);
    go->SetActive(false);  // set up before it wakes
    go->transform()->SetPosition(p.position);
    Trigger(*go, {2, 2.5f, 2}, {0, 1.25f, 0});
    Model("HolderPad", go->transform(), {0, 0, 0});
    auto* h = go->AddComponent<game::GameHolder>();
    h->type = p.type;
    h->weaponID = p.weapon;
    h->prefab = p.prefab;
    h->reward = p.reward;
    h->isStatic = p.isStatic;
    // Weapon and unit holders get a child named "Show"; a vehicle holder gets just the pad and the
    // badge here.
    if (p.type == game::HolderType::Weapon) {
        // The weapon floats over the pad with a collider of its own that shooting collects.
        GameObject* shown = Model(WeaponModel(p.weapon), go->transform(), {0, 1.2f, 0}, 2);
        shown->SetName("Show");
        // The holder faces the player; the weapon's muzzle points forward, so it turns a quarter to
        // show its side.
        shown->transform()->SetLocalRotation(engine::Euler(0, 90, 0));
        // A sibling of the shown model, not its child, so the model's quarter turn and double
        // scale leave this collider alone. One unit high around 1.2, it covers heights 0.7 to 1.7.
        GameObject* shot = GameObject::Create("Shot", go->transform());
        shot->transform()->SetLocalPosition({0, 1.2f, 0});
        shot->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
        shot->AddComponent<game::GameHolderCollision>()->holder = h;
    } else if (p.type == game::HolderType::Sandbox) {
        Model("PlayerBody", go->transform(), {0, 0.2f, 0}, 0.9f)->SetName("Show");
        // An agent is added just for a unit that wanders; for a static one the holder's agent
        // field keeps its default.
        if (!p.isStatic) h->agent = go->AddComponent<engine::NavMeshAgent>();
    }
    GameObject* video = Model("VideoBadge", go->transform(), {0, 2.6f, 0});
    video->SetName("Video");
    h->viodeObj = video;
    go->SetActive(true);
    return go;
}

PlacedPickups PlacePickups(const PickupsLayout& layout) {
    // Replaces the list left by an earlier call. Templates named by the layout are not registered
    // here; the sandbox templates are, but only when the layout names none and the three defaults
    // are used.
    guardians = layout.guardianTemplates;
    if (guardians.empty()) {
        RegisterSandboxTemplates();
        for (const char* key : {"EnemyImp", "EnemyBrute", "EnemyRaider"})
            guardians.push_back(SandboxTemplate(key));
    }
    RegisterPickupTemplates();
    PlacedPickups placed;
    placed.holderMgr = GameObject::Create("GameHolderMgr");
    placed.holderMgr->AddComponent<game::GameHolderMgr>();
    placed.holderMgr->AddComponent<game::SandboxPickupUnits>();
    for (const HolderPlacement& p : layout.holders)
        BuildHolder(p, placed.holderMgr->transform());

    placed.diamondSpawner = GameObject::Create("DiamondSpawner");
    placed.diamondSpawner->SetActive(false);
    auto* spawner = placed.diamondSpawner->AddComponent<game::DiamondSpawner>();
    spawner->diamondPrefab = kDiamondTemplate;
    spawner->diamondCount = layout.diamondCount;
    for (size_t i = 0; i < layout.diamondAnchors.size(); ++i) {
        GameObject* a = GameObject::Create("Anchor" + std::to_string(i), placed.diamondSpawner->transform());
        // Set as a world position after parenting, so the layout's coordinates hold wherever the
        // spawner stands.
        a->transform()->SetPosition(layout.diamondAnchors[i]);
        spawner->anchorPoints.emplace_back(a->transform());
    }
    placed.diamondSpawner->SetActive(true);

    if (layout.moneyCage) {
        GameObject* go = GameObject::Create("MoneyCage");
        go->SetActive(false);
        go->transform()->SetPosition(*layout.moneyCage);
        go->SetLayer(game::layers::kUnit);  // bullets and explosions hurt what stands on this layer
        // With a height of 2.6 and its centre at 1.3, the solid box stands on the cage's position
        // instead of being half sunk below it.
        go->AddComponent<engine::BoxCollider>()->SetSize({2.5f, 2.6f, 2.5f});
        go->GetComponent<engine::BoxCollider>()->SetCenter({0, 1.3f, 0});
        auto* cage = go->AddComponent<game::MoneyCage>();
        cage->healthItem = go->AddComponent<game::HealthItem>();
        GameObject* model = Model("MoneyCage", go->transform(), {0, 0, 0});
        // The bars are looked up by their path inside the rig; if the model has no such node, the
        // cage field keeps its default.
        if (engine::Transform* bars = model->transform()->Find("Base/Bars")) cage->cage = bars->gameObject();
        go->SetActive(true);
        placed.moneyCage = go;
    }
    return placed;
}

}  // namespace content
