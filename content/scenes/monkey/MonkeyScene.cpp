/*
 * Builds the Monkey scene in one pass: voxel manager, yard, walls, navigation mesh, pick-ups, then
 * the player, the views and, if asked for, the bot. The order matters, since the walls are set up
 * with the voxel manager and the bot needs both the player and the cage's position. The guards
 * come last, from a call delayed by one second, when the navigation mesh has been built and the
 * game has started. Distances are in metres, with the ground's surface at y = 0 and north along
 * +z.
 */
#include "content/scenes/monkey/MonkeyScene.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "content/launch/Launch.h"
#include "content/scenes/common/GameScene.h"
#include "content/scenes/common/SceneBlocks.h"
#include "content/scenes/hud/HudViews.h"
#include "content/scenes/monkey/MonkeyBot.h"
#include "content/templates/pickups/PickupTemplates.h"
#include "content/templates/sandbox/SandboxTemplates.h"
#include "content/templates/voxel/VoxelTemplates.h"
#include "engine/core/Log.h"
#include "engine/mesh/Mesh.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/render/Primitives.h"
#include "engine/render/components/Lighting.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/core/game/GameMode.h"
#include "game/core/pool/PoolMgr.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/utilities/GlobalTool.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerGamepad.h"
#include "game/sandbox/manager/SandboxMgr.h"
#include "game/sandbox/units/SandboxItem.h"
#include "game/ui/kit/UiKit.h"
#include "game/voxel/data/VoxelData.h"
#include "game/voxel/manager/VoxelManager.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector3;

// The yard: the player starts at the south end, the cage stands on its platform at the north end
// behind a ring of walls open at the back; the guards wait in front of the walls.
const Vector3 kPlayerStart{0, 0, -26};
// The steps, walls and cage are placed relative to this point and move with it. The guards, palms,
// jungle and navigation floor have fixed coordinates and would have to be moved by hand.
const Vector3 kPlatform{0, 0, 30};
constexpr float kPlatformHeight = 3;
constexpr float kCellSize = 0.5f;  // metres per wall cell

// One guard per row, so a repeated key puts down another unit from the same template.
struct Guard {
    const char* key;
    Vector3 at;
};
constexpr Guard kGuards[] = {
    {"EnemyImp", {-8, 0, 12}},    {"EnemyImp", {8, 0, 12}},    {"EnemyBrute", {0, 0, 14}},
    {"EnemyRaider", {-4, 0, 16}}, {"EnemyRaider", {4, 0, 16}}, {"EnemyImp", {0, 0, 10}},
};

// A manager already in the scene is reused, and the settings are applied in either case.
game::VoxelManager* BuildVoxelManager() {
    auto* vm = GameObject::FindObjectOfType<game::VoxelManager>(true);
    if (!vm) vm = GameObject::Create("VoxelManager")->AddComponent<game::VoxelManager>();
    ConfigureVoxelManager(*vm);
    return vm;
}

// Sand yard, the platform with its steps, palms, and the jungle-green edge.
void BuildYard() {
    // A block's position is its centre: 1 m thick and centred at -0.5, the ground has its top at y
    // = 0.
    Block("Ground", engine::PrimitiveType::Cube, {0, -0.5f, 0}, {300, 1, 300}, Flat({0.78f, 0.68f, 0.48f}),
          true);
    auto stone = Flat({0.58f, 0.56f, 0.52f});
    Block("Platform", engine::PrimitiveType::Cube, kPlatform + Vector3{0, kPlatformHeight / 2, 0},
          {12, kPlatformHeight, 12}, stone, true);
    for (int i = 0; i < 3; ++i) {
        // Heights are 0.75, 1.5 and 2.25 m, leaving a last rise of 0.75 m to the platform's 3 m.
        // Each block reaches down to the ground, hence the centre at h / 2.
        const float h = kPlatformHeight * float(i + 1) / 4;
        Block("Step" + std::to_string(i), engine::PrimitiveType::Cube,
              kPlatform + Vector3{0, h / 2, -6.0f - 1.2f * float(3 - i)}, {4, h, 1.2f}, stone, true);
    }
    auto trunk = Flat({0.5f, 0.36f, 0.22f});
    auto leaves = Flat({0.2f, 0.55f, 0.25f});
    int i = 0;
    for (const Vector3& at : {Vector3{-22, 0, 34}, Vector3{22, 0, 34}, Vector3{-26, 0, 4}, Vector3{26, 0, 4},
                              Vector3{-18, 0, -18}, Vector3{18, 0, -18}}) {
        Block("PalmTrunk" + std::to_string(i), engine::PrimitiveType::Cylinder, at + Vector3{0, 3, 0},
              {0.7f, 3, 0.7f}, trunk, true);
        Block("PalmLeaves" + std::to_string(i), engine::PrimitiveType::Sphere, at + Vector3{0, 6.4f, 0},
              {5, 1.6f, 5}, leaves, false);
        ++i;
    }
    // The jungle closes the yard in.
    auto jungle = Flat({0.18f, 0.4f, 0.2f});
    // 110 m wide, this block reaches past the side blocks at x = -45 and 45, so the northern
    // corners are closed.
    Block("JungleNorth", engine::PrimitiveType::Cube, {0, 4, 52}, {110, 8, 4}, jungle, true);
    Block("JungleWest", engine::PrimitiveType::Cube, {-45, 4, 10}, {4, 8, 90}, jungle, true);
    Block("JungleEast", engine::PrimitiveType::Cube, {45, 4, 10}, {4, 8, 90}, jungle, true);
}

// A stretch of old brick wall: `cells` long, 3 thick, `height` high, with a crenellated top and a
// few bricks of another colour (a fixed seed, so every run stands the same wall).
game::VoxelData WallGrid(int cells, int height, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const engine::Vector3Int size{cells, 3, height};  // x along, y across, z up (the model's axes)
    std::vector<game::Voxel> grid(size_t(size.x) * size_t(size.y) * size_t(size.z));
    for (int x = 0; x < size.x; ++x)
        for (int y = 0; y < size.y; ++y)
            for (int z = 0; z < size.z; ++z) {
                // In the top two layers every second group of three cells keeps its default voxel:
                // x = 3 to 5, 9 to 11 and so on. At half a metre per cell, each gap is 1.5 m wide
                // and 1 m deep.
                if (z >= size.z - 2 && (x / 3) % 2 == 1) continue;  // the crenels
                // Layers 0, 4 and 8 get colour 2. Elsewhere about 15 in 100 cells get colour 3 and
                // the rest colour 1. A random number is drawn only for those other cells, so
                // changing the loop order or either test changes the pattern a seed gives.
                const uint8_t colour = uint8_t(z % 4 == 0 ? 2 : (unit(rng) < 0.15f ? 3 : 1));
                grid[size_t(game::VoxelData::To1D(x, y, z, size))] = game::Voxel(colour, 1);
            }
    const std::vector<engine::Color> palette = {
        {0, 0, 0}, {0.7f, 0.46f, 0.34f}, {0.62f, 0.6f, 0.56f}, {0.55f, 0.36f, 0.28f}};
    return game::VoxelData(grid, palette, size);
}

// The ring of walls round the platform: the front and both sides; the back stays open to the jungle.
void BuildWalls(game::VoxelManager* vm) {
    struct Wall {
        Vector3 at;
        float yaw;
        int cells;
    };
    // At half a metre per cell the front is 24 m long and each side 18 m. The front stands at z =
    // 19 and the sides run from z = 20 to 38, past the platform's back edge at z = 36.
    const Wall walls[] = {
        {kPlatform + Vector3{0, 0, -11}, 0, 48},
        {kPlatform + Vector3{-12, 0, -1}, 90, 36},
        {kPlatform + Vector3{12, 0, -1}, 90, 36},
    };
    int i = 0;
    for (const Wall& w : walls) {
        GameObject* go = GameObject::Create("CageWall" + std::to_string(++i));
        go->SetActive(false);  // configured before it wakes
        go->transform()->SetPosition(w.at);
        // The grid has its height along z, so the turn of -90 about x stands it upright. The yaw
        // of 90 then makes a side wall run north to south.
        go->transform()->SetRotation(engine::Euler(-90, w.yaw, 0));
        auto* obj = go->AddComponent<game::DynamicVoxelObj>();
        obj->QuickSetup(vm);
        obj->objectScale = kCellSize;
        obj->dynamicScale = kCellSize;
        // Middle of the length and thickness, bottom of the height: the wall's position is thus
        // the point on the ground below its centre.
        obj->pivotPlacement = {0.5f, 0.5f, 0.0f};
        obj->isolationOrigin = game::IsolationOrigin::ZNeg;
        obj->destroyScore = true;
        go->SetActive(true);
        // i has already been raised for the name, so the seeds are 2001 to 2003 and each wall gets
        // its own pattern of bricks.
        obj->AssignVoxelData(WallGrid(w.cells, 12, uint32_t(2000 + i)), false);
    }
}

// The guards' walking surface is one flat plane rather than the scene's colliders, so it needs no
// rebuilding as walls are carved away. Its 84 m width fits between the inner faces of the side
// jungle, 86 m apart. A failed build is only logged, and the scene still loads.
void BuildNavigation() {
    GameObject* floor = GameObject::Create("NavFloor");
    auto* source = floor->AddComponent<engine::NavMeshSource>();
    source->includeColliders = false;
    source->mesh = engine::MeshFromData(engine::BuildPlane(84, 100, 1), "NavFloor");
    if (!engine::NavMesh::Build())
        engine::Debug::LogError("Monkey: no navigation mesh; the guards stand still");
}

// The guards join the sandbox's lists fighting: they come for the player at once.
void PlaceGuards() {
    // Without a manager the guards are still placed and initialised, but join no list and no fight
    // is started. A missing template costs only its own guard.
    game::SandboxMgr* mgr = game::SandboxMgr::Instance();
    for (const Guard& g : kGuards) {
        GameObject* go = game::PoolMgr::Instance().Get(SandboxTemplate(g.key), g.at + Vector3{0, 0.5f, 0});
        auto* unit = go ? go->GetComponent<game::SandboxItem>() : nullptr;
        if (!unit) {
            engine::Debug::LogError(std::string("Monkey: no guard template ") + g.key);
            continue;
        }
        if (mgr) mgr->AddItem(*unit);
        unit->Init(true);
    }
    // Called once after the loop, when all the guards that could be made are in the manager's
    // lists.
    if (mgr) mgr->FightState();
}

void BuildMonkey(engine::Scene&) {
    game::SoundMgr::Instance();
    RegisterSandboxTemplates();
    RegisterPickupTemplates();
    BuildSun({48, -25, 0});
    game::VoxelManager* vm = BuildVoxelManager();
    BuildYard();
    BuildWalls(vm);
    BuildNavigation();

    // The two weapon holders stand 6 m ahead of the player's start, 4 m to either side of the
    // middle.
    PickupsLayout layout;
    for (auto [x, weapon] :
         {std::pair{-4.0f, game::Weapons::Stinger}, std::pair{4.0f, game::Weapons::LaserGun}}) {
        HolderPlacement holder;
        holder.position = {x, 0, -20};
        holder.type = game::HolderType::Weapon;
        holder.weapon = weapon;
        layout.holders.push_back(holder);
    }
    layout.diamondCount = 0;
    layout.moneyCage = kPlatform + Vector3{0, kPlatformHeight, 0};
    PlacePickups(layout);

    GameSceneOptions options;
    options.mode = game::GameMode::Monkey;
    options.playerPosition = kPlayerStart;
    GameScene set = BuildGameScene(options);
    // A headless run leaves the pointer alone.
    if (set.player && !Launch().headless)
        if (auto* pad = set.player->gameObject()->GetComponent<game::PlayerGamepad>())
            pad->capturePointer = true;
    BuildMonkeyView(*set.kit, set.canvas);
    if (Launch().bot && set.player) {
        auto* bot = GameObject::Create("MonkeyBot")->AddComponent<MonkeyBot>();
        bot->player = set.player;
        // Aims 1.3 m above the cage's base, at y = 4.3. With the default stand-off of 24 m, a bot
        // coming straight from the south stops near z = 6, well short of the front wall.
        bot->cageAt = *layout.moneyCage + Vector3{0, 1.3f, 0};
    }
    set.Finish();
    // After the game's start (which resets the fight), so the guards come for the player at once.
    GameObject* guards = GameObject::Create("MonkeyGuards");
    // PlaceGuards runs after this function has returned, so the lambda captures nothing and the
    // manager is looked up at that time.
    game::GlobalTool::DelayInvoke(1.0f, engine::Ref<engine::Object>(guards), [] { PlaceGuards(); });
}

}  // namespace

// Only stores the builder under the scene's name. The sandbox and pick-up templates are registered
// here and again by BuildMonkey, so those two calls have to stand being repeated.
void RegisterMonkeyScene() {
    RegisterVoxelTemplates();
    RegisterSandboxTemplates();
    RegisterPickupTemplates();
    engine::SceneManager::RegisterScene("Monkey", BuildMonkey);
}

}  // namespace content
