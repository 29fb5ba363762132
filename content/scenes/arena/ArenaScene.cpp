#include "content/scenes/arena/ArenaScene.h"

#include <string>

#include "content/launch/Launch.h"
#include "content/scenes/arena/ArenaBot.h"
#include "content/scenes/arena/ArenaCamera.h"
#include "content/scenes/arena/ArenaDriver.h"
#include "content/scenes/arena/ArenaPlayer.h"
#include "content/scenes/arena/ArenaSandbox.h"
#include "content/scenes/arena/ArenaScore.h"
#include "content/scenes/arena/ArenaUnits.h"
#include "content/scenes/arena/CarveTool.h"
#include "content/templates/pickups/PickupTemplates.h"
#include "content/templates/player/PlayerTemplate.h"
#include "content/templates/vehicles/VehicleTemplates.h"
#include "content/templates/voxel/VoxelTemplates.h"
#include "content/templates/weapons/WeaponTemplates.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/Lighting.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/core/layers/GameLayers.h"
#include "game/core/sound/SoundMgr.h"
#include "game/player/input/GameInput.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerGamepad.h"
#include "game/player/weapons/kinds/WeaponKeys.h"
#include "game/voxel/manager/VoxelManager.h"
#include "game/voxel/objects/DynamicVoxelObj.h"
#include "game/voxel/sources/VoxDataProvider.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kCellSize = 0.5f;  // metres per cell: a 100-cell tower stands 50 m tall

void BuildGround() {
    GameObject* ground = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    ground->SetName("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->transform()->SetLocalScale({400, 1, 400});
    auto material = std::make_shared<engine::Material>();
    material->color = engine::Color{0.42f, 0.5f, 0.36f};
    ground->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    ground->AddComponent<engine::BoxCollider>();
    // Walkable ground: portals stand on it and the placing gun and TNT aim at it.
    ground->SetLayer(game::layers::kGround);
    ground->SetTag("ground");
}

void BuildSun() {
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({48, -35, 0});
    sun->AddComponent<engine::Light>();
    engine::RenderSettings::Reset();
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogStartDistance = 120;
    engine::RenderSettings::fogEndDistance = 420;
}

game::VoxelManager* BuildVoxelManager() {
    // The manager is kept across scenes: reuse the one of an earlier scene.
    auto* vm = GameObject::FindObjectOfType<game::VoxelManager>(true);
    if (!vm) vm = GameObject::Create("VoxelManager")->AddComponent<game::VoxelManager>();
    ConfigureVoxelManager(*vm);
    return vm;
}

// One building: a carvable voxel object stood upright (the model is stored z-up), anchored on its
// bottom face, with its base centre on the object's origin.
game::DynamicVoxelObj* BuildBuilding(game::VoxelManager* vm, int index, const Vector3& base) {
    GameObject* go = GameObject::Create("Building" + std::to_string(index));
    go->SetActive(false);  // configure everything before it wakes
    go->SetLayer(game::layers::kBuilding);
    go->transform()->SetPosition(base);
    go->transform()->SetRotation(engine::Euler(-90, float(index * 37 % 90), 0));
    auto* obj = go->AddComponent<game::DynamicVoxelObj>();
    obj->QuickSetup(vm);
    obj->objectScale = kCellSize;
    obj->dynamicScale = kCellSize;
    obj->pivotPlacement = {0.5f, 0.5f, 0.0f};
    obj->isolationOrigin = game::IsolationOrigin::ZNeg;
    obj->destroyScore = true;
    auto* source = go->AddComponent<game::VoxFileDataProvider>();
    source->modelPath = "Buildings/Building" + std::to_string(index);
    go->SetActive(true);
    return obj;
}

// A few pick-ups beside the player's start: two weapon holders (one asks for a video first), a
// vehicle holder, the money cage and six guarded diamonds between the buildings.
PlacedPickups PlaceArenaPickups() {
    PickupsLayout layout;
    layout.holders = {
        {{3.5f, 0, -37}, game::HolderType::Weapon, game::Weapons::LaserGun, {}, false, true},
        {{-3.5f, 0, -37}, game::HolderType::Weapon, game::Weapons::Stinger, {}, true, true},
        {{18, 0, -30}, game::HolderType::Vehicle, game::Weapons::Ak, VehicleTemplate("Jeep"), false, true},
    };
    layout.diamondAnchors = {{7, 0, -30}, {45, 0, -5}, {-45, 0, -5}, {0, 0, 48}, {40, 0, 40}, {-40, 0, 40}};
    layout.diamondCount = 6;  // one on every anchor: the bot walks to the first
    layout.moneyCage = Vector3{-8, 0, -31};
    return PlacePickups(layout);
}

void BuildCamera(const std::vector<engine::Ref<game::DynamicVoxelObj>>& buildings,
                 const PlacedPickups& pickups) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 22, -80});
    cam->transform()->LookAt(Vector3{0, 18, 0});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->farClipPlane = 600;
    cam->AddComponent<engine::AudioListener>();
    auto* tool = cam->AddComponent<CarveTool>();
    game::WeaponKeys* arsenal = ArmCamera(*cam);
    if (Launch().bot) {
        auto* bot = cam->AddComponent<ArenaBot>();
        bot->tool = tool;
        bot->arsenal = arsenal;
        bot->buildings = buildings;
        // First the weapon holders by the start and the nearest diamond, then the buildings.
        for (int i = 0; i < pickups.holderMgr->transform()->childCount(); ++i)
            if (engine::Transform* h = pickups.holderMgr->transform()->GetChild(i);
                h->gameObject()->name() == "HolderWeapon")
                bot->pickups.emplace_back(h);
        if (pickups.diamondSpawner->transform()->childCount() > 0)
            bot->pickups.emplace_back(pickups.diamondSpawner->transform()->GetChild(0));
        // The bot also plays on foot, watched from its camera.
        if (game::Player* player = SpawnPlayer({0, 0, -45}, 0)) {
            auto* who = GameObject::Create("ArenaPlayer")->AddComponent<ArenaPlayer>();
            who->player = player;
            who->controls = GameObject::Find("OnFootControls");
            who->freeCamera = cam;
            who->botPlays = true;
            // First a round with the placing weapons; then the walking bot takes the player over.
            auto* sandbox = GameObject::Create("ArenaSandboxBot")->AddComponent<ArenaSandboxBot>();
            sandbox->player = player;
            sandbox->walker = bot;
            // On foot again, it takes the parked vehicles for a turn each.
            auto* driver = cam->AddComponent<ArenaDriver>();
            driver->player = player;
            driver->buildings = buildings;
            driver->onFoot = bot;
            bot->driver = driver;
            if (!GameObject::FindObjectOfType<game::GameInput>(true))
                GameObject::Create("GameInput")->AddComponent<game::GameInput>()->useKeyboard = false;
        }
    } else {
        cam->AddComponent<ArenaCamera>();
        // The player walks the arena; the free camera is F1 away.
        if (game::Player* player = SpawnPlayer({0, 0, -45}, 0)) {
            // At a screen the pointer is held for mouse look while playing.
            if (auto* pad = player->gameObject()->GetComponent<game::PlayerGamepad>())
                pad->capturePointer = !Launch().headless;
            auto* who = GameObject::Create("ArenaPlayer")->AddComponent<ArenaPlayer>();
            who->player = player;
            who->controls = GameObject::Find("OnFootControls");
            who->freeCamera = cam;
        }
    }
}

void BuildArena(engine::Scene&) {
    // The HUD's stand-in listens before anything is built that tells the HUD about itself.
    GameObject::Create("ArenaScore")->AddComponent<ArenaScore>();
    BuildArenaSandbox();
    std::vector<engine::Ref<game::DynamicVoxelObj>> buildings = BuildArenaWorld();
    BuildCamera(buildings, PlaceArenaPickups());
    BuildArenaUnits(buildings);
}

}  // namespace

std::vector<engine::Ref<game::DynamicVoxelObj>> BuildArenaWorld() {
    game::SoundMgr::Instance();  // the building-break sound plays through it
    BuildGround();
    BuildSun();
    game::VoxelManager* vm = BuildVoxelManager();
    std::vector<engine::Ref<game::DynamicVoxelObj>> buildings;
    const Vector3 spots[] = {{-30, 0, 10}, {0, 0, 22}, {30, 0, 10}, {-22, 0, -22}, {22, 0, -22}, {0, 0, -5}};
    for (int i = 0; i < 6; ++i)
        buildings.emplace_back(BuildBuilding(vm, i + 1, spots[i]));
    ParkVehicles({0, 0, -39});
    return buildings;
}

void RegisterArenaScene() {
    RegisterVoxelTemplates();
    engine::SceneManager::RegisterScene("Arena", BuildArena);
    RegisterArenaSandboxScene();
}

}  // namespace content
