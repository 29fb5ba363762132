#include "content/scenes/burst/BurstScene.h"

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "content/launch/Launch.h"
#include "content/scenes/burst/BurstBot.h"
#include "content/scenes/common/GameScene.h"
#include "content/templates/bosses/BossTemplates.h"
#include "content/templates/voxel/VoxelTemplates.h"
#include "engine/physics/Collider.h"
#include "engine/render/components/Lighting.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/game/GameMode.h"
#include "game/core/sound/SoundMgr.h"
#include "game/modes/burst/BurstBossMgr.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerGamepad.h"
#include "game/ui/kit/UiKit.h"
#include "game/voxel/data/VoxelData.h"
#include "game/voxel/manager/VoxelManager.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector3;

// Where the boss stands and where the player starts, facing each other along z.
const Vector3 kBossSpot{0, 0, 25};
const Vector3 kPlayerSpot{0, 0, -40};
// Seconds between a boss's fall and the next one.
constexpr float kBossInterval = 10;

std::shared_ptr<engine::Material> Flat(engine::Color c) {
    auto m = std::make_shared<engine::Material>();
    m->color = c;
    return m;
}

void BuildGround() {
    GameObject* ground = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    ground->SetName("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->transform()->SetLocalScale({400, 1, 400});
    ground->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(Flat({0.52f, 0.47f, 0.38f}));
    ground->AddComponent<engine::BoxCollider>();
    // A paler ring where the giants stand, so the fighting ground reads from afar.
    GameObject* ring = engine::CreatePrimitive(engine::PrimitiveType::Cylinder);
    ring->SetName("BossRing");
    ring->transform()->SetPosition(kBossSpot + Vector3{0, 0.01f, 0});
    ring->transform()->SetLocalScale({60, 0.02f, 60});
    ring->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(Flat({0.62f, 0.56f, 0.45f}));
    if (auto* c = ring->GetComponent<engine::Collider>()) engine::DestroyImmediate(c);
}

void BuildSun() {
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<engine::Light>();
    engine::RenderSettings::Reset();
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogStartDistance = 140;
    engine::RenderSettings::fogEndDistance = 450;
}

game::VoxelManager* BuildVoxelManager() {
    // Kept across scenes: reuse the one an earlier scene made.
    auto* vm = GameObject::FindObjectOfType<game::VoxelManager>(true);
    if (!vm) vm = GameObject::Create("VoxelManager")->AddComponent<game::VoxelManager>();
    ConfigureVoxelManager(*vm);
    return vm;
}

// Low concrete blocks to duck behind between the spawn and the boss.
void BuildCover() {
    struct Block {
        Vector3 at, size;
        float yaw;
    };
    const Block blocks[] = {
        {{-12, 1, -22}, {6, 2, 1.5f}, 10},     {{10, 1, -20}, {5, 2, 1.5f}, -15},
        {{-26, 1.25f, -8}, {2, 2.5f, 7}, 0},   {{27, 1.25f, -6}, {2, 2.5f, 8}, 5},
        {{7, 0.75f, -31}, {4, 1.5f, 1.2f}, 0},
    };
    auto material = Flat({0.66f, 0.66f, 0.63f});
    int i = 0;
    for (const Block& b : blocks) {
        GameObject* go = engine::CreatePrimitive(engine::PrimitiveType::Cube);
        go->SetName("Cover" + std::to_string(i++));
        go->transform()->SetPosition(b.at);
        go->transform()->SetRotation(engine::Euler(0, b.yaw, 0));
        go->transform()->SetLocalScale(b.size);
        go->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
        if (!go->GetComponent<engine::Collider>()) go->AddComponent<engine::BoxCollider>();
    }
}

// A broken corner of a building: two walls meeting in an L with jagged tops and holes where the
// windows were, made here from a fixed seed so every run stands the same ruins.
game::VoxelData RuinGrid(uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const engine::Vector3Int size{28, 20, 22};  // x, y across; z up (the model's axes)
    constexpr int kThick = 3;
    std::vector<game::Voxel> cells(size_t(size.x) * size_t(size.y) * size_t(size.z));
    auto wall = [&](int along, bool alongX) {
        float top = float(size.z) * (0.55f + 0.45f * unit(rng));
        for (int a = 0; a < along; ++a) {
            // The top edge wanders down towards the open end, broken into steps.
            top = std::clamp(top + (unit(rng) - 0.62f) * 3.0f, 3.0f, float(size.z));
            for (int t = 0; t < kThick; ++t)
                for (int z = 0; z < int(top); ++z) {
                    const bool window = (a % 6 >= 2 && a % 6 <= 3) && (z % 7 >= 3 && z % 7 <= 5) && z > 2;
                    if (window) continue;
                    const int x = alongX ? a : t, y = alongX ? t : a;
                    const uint8_t colour = uint8_t(1 + (z % 7 == 0 ? 2 : (unit(rng) < 0.2f ? 1 : 0)));
                    cells[size_t(game::VoxelData::To1D(x, y, z, size))] = game::Voxel(colour, 1);
                }
        }
    };
    wall(size.x, true);
    wall(size.y, false);
    const std::vector<engine::Color> palette = {
        {0, 0, 0}, {0.72f, 0.68f, 0.62f}, {0.6f, 0.56f, 0.5f}, {0.66f, 0.44f, 0.36f}};
    return game::VoxelData(cells, palette, size);
}

// Ruins at the arena's edge, carvable like the buildings of the city.
void BuildRuins(game::VoxelManager* vm) {
    struct Spot {
        Vector3 at;
        float yaw;
    };
    const Spot spots[] = {{{-42, 0, 18}, 20}, {{44, 0, 12}, -110}, {{-34, 0, -30}, 80}, {{36, 0, -32}, 190}};
    int i = 0;
    for (const Spot& s : spots) {
        GameObject* go = GameObject::Create("Ruin" + std::to_string(++i));
        go->SetActive(false);  // configured before it wakes
        go->transform()->SetPosition(s.at);
        go->transform()->SetRotation(engine::Euler(-90, s.yaw, 0));
        auto* obj = go->AddComponent<game::DynamicVoxelObj>();
        obj->QuickSetup(vm);
        obj->objectScale = 0.5f;
        obj->dynamicScale = 0.5f;
        obj->pivotPlacement = {0.5f, 0.5f, 0.0f};
        obj->isolationOrigin = game::IsolationOrigin::ZNeg;
        obj->destroyScore = true;
        go->SetActive(true);
        obj->AssignVoxelData(RuinGrid(uint32_t(1000 + i)), false);
    }
}

// The countdown to the next boss: a dark panel at the top of the screen, hidden until a boss falls.
engine::ui::Text* BuildCountdownPanel(game::UiKit& kit, GameObject* canvas) {
    engine::ui::Image* panel =
        kit.Picture(canvas, "BossCreatePanel", "panel_dark", engine::ui::ImageType::Sliced);
    game::UiKit::Place(panel->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -150}, {880, 96});
    engine::ui::Text* text = game::UiKit::Label(panel->gameObject(), "bossCreateTips", "", 40,
                                                game::UiColors::kGold, engine::ui::TextAlign::MiddleCenter);
    game::UiKit::Rt(text->gameObject())->StretchToParent({20, 8}, {20, 8});
    panel->gameObject()->SetActive(false);
    return text;
}

void BuildBurst(engine::Scene&) {
    game::SoundMgr::Instance();  // carving's break sound plays through it
    BuildGround();
    BuildSun();
    game::VoxelManager* vm = BuildVoxelManager();
    BuildCover();
    BuildRuins(vm);

    GameSceneOptions options;
    options.mode = game::GameMode::Burst;
    options.playerPosition = kPlayerSpot;
    options.playerYawDegrees = 0;
    GameScene set = BuildGameScene(options);
    if (set.player && !Launch().headless)
        if (auto* pad = set.player->gameObject()->GetComponent<game::PlayerGamepad>())
            pad->capturePointer = true;

    GameObject* mgrObject = GameObject::Create("BurstBossMgr");
    // Woken after the canvas, so the views hear the first boss's notice.
    mgrObject->SetActive(false);
    mgrObject->transform()->SetPosition(kBossSpot);
    mgrObject->transform()->SetRotation(engine::Euler(0, 180, 0));  // the boss faces the spawn
    auto* mgr = mgrObject->AddComponent<game::BurstBossMgr>();
    mgr->boss = BossTemplateNames();
    mgr->interval = kBossInterval;
    mgr->bossCreateTips = BuildCountdownPanel(*set.kit, set.canvas);

    if (Launch().bot && set.player) {
        auto* bot = GameObject::Create("BurstBot")->AddComponent<BurstBot>();
        bot->player = set.player;
    }
    set.Finish();
    mgrObject->SetActive(true);
}

}  // namespace

void RegisterBurstScene() {
    RegisterVoxelTemplates();
    RegisterBossTemplates();
    engine::SceneManager::RegisterScene("Burst", BuildBurst);
}

}  // namespace content
