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
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/components/Lighting.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/game/GameMode.h"
#include "game/core/layers/GameLayers.h"
#include "game/core/sound/SoundMgr.h"
#include "game/hud/PlayerView.h"
#include "game/modes/burst/BurstBossMgr.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerGamepad.h"
#include "game/tutorial/modeguide/GuideMask.h"
#include "game/tutorial/modeguide/GuideMgr.h"
#include "game/ui/kit/UiKit.h"
#include "game/voxel/data/VoxelData.h"
#include "game/voxel/manager/VoxelManager.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector3;

// Where the boss stands and where the player starts: 65 m apart, the boss 30 degrees to the left
// of the arena's forward, where the mode's guide turns the player's view.
const Vector3 kPlayerSpot{0, 0, -40};
constexpr float kBossYawFromSpawn = -30;
const Vector3 kBossSpot{-32.5f, 0, 16.3f};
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
    // Walkable ground: the TNT gun and the portal gun aim at it.
    ground->SetLayer(game::layers::kGround);
    ground->SetTag("ground");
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
        {{8, 1, -24}, {6, 2, 1.5f}, -30},       {{-22, 1, -32}, {5, 2, 1.5f}, 15},
        {{-40, 1.25f, -14}, {2, 2.5f, 7}, 0},   {{14, 1.25f, -2}, {2, 2.5f, 8}, -25},
        {{10, 0.75f, -36}, {4, 1.5f, 1.2f}, 0},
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

// The countdown to the next boss: a dark panel near the top of the screen, under the notice bar,
// hidden until a boss falls.
engine::ui::Text* BuildCountdownPanel(game::UiKit& kit, GameObject* canvas) {
    engine::ui::Image* panel =
        kit.Picture(canvas, "BossCreatePanel", "panel_dark", engine::ui::ImageType::Sliced);
    game::UiKit::Place(panel->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -280}, {880, 96});
    engine::ui::Text* text = game::UiKit::Label(panel->gameObject(), "bossCreateTips", "", 40,
                                                game::UiColors::kGold, engine::ui::TextAlign::MiddleCenter);
    game::UiKit::Rt(text->gameObject())->StretchToParent({20, 8}, {20, 8});
    panel->gameObject()->SetActive(false);
    return text;
}

// The first object named `name` below `root`, at any depth.
engine::Transform* FindDeep(engine::Transform* root, std::string_view name) {
    if (!root) return nullptr;
    for (int i = 0; i < root->childCount(); ++i) {
        engine::Transform* c = root->GetChild(i);
        if (c->gameObject()->name() == name) return c;
        if (engine::Transform* d = FindDeep(c, name)) return d;
    }
    return nullptr;
}

// Moves the guide on when a highlighted control is used.
void NextOnClick(engine::ui::Button* button) {
    button->onClick.AddListener([] {
        if (game::GuideMgr::Guided)
            if (game::GuideMgr* g = game::GuideMgr::Instance()) g->NextStep();
    });
}

// The Burst guide over the HUD: a start panel, the mask with its hand and tip box showing the weapon
// slots and the item box one after another, and the end panel that says how a giant falls. It runs
// the first time the mode is played (the stored flag), started by the game-mode manager.
void BuildBurstGuide(game::UiKit& kit, GameObject* canvas) {
    auto* hud = GameObject::FindObjectOfType<game::PlayerView>(true);
    if (!hud) {
        engine::Debug::LogWarning("Burst: no HUD, the mode guide is left out");
        return;
    }
    for (const char* name :
         {"WeaponItem", "MeleeWeaponItem", "BoxBtn", "EraseBtn", "GravityItem", "WeaponItem2"})
        if (engine::Transform* t = hud->transform()->Find(name); t || (t = FindDeep(hud->transform(), name)))
            if (auto* b = t->gameObject()->GetComponentInChildren<engine::ui::Button>(true)) NextOnClick(b);

    GameObject* maskGo = game::UiKit::Ui("GuideMask", canvas);
    game::UiKit::Place(maskGo, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* mask = maskGo->AddComponent<game::GuideMask>();
    mask->SetColor({0.05f, 0.06f, 0.09f, 0.62f});
    engine::ui::Image* tipBox = kit.Picture(maskGo, "GuideTips", "panel");
    game::UiKit::Place(tipBox->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {520, 130});
    tipBox->raycastTarget = false;
    engine::ui::Text* tipText = game::UiKit::Label(tipBox->gameObject(), "Text", "", 32, game::UiColors::kInk,
                                                   engine::ui::TextAlign::MiddleCenter);
    game::UiKit::Place(tipText->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20});
    tipText->raycastTarget = false;
    engine::ui::Image* hand = kit.Picture(maskGo, "GuideHand", "icon_hand", engine::ui::ImageType::Simple);
    // The fingertip sits on the highlighted corner, the hand pointing down at it from above.
    game::UiKit::Place(hand->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.44f, 0.97f}, {0, 0}, {110, 110});
    hand->transform()->SetLocalEulerAngles({0, 0, 180});
    hand->raycastTarget = false;
    maskGo->SetActive(false);

    auto panel = [&](const char* name, const char* key, const char* button, float y) {
        engine::ui::Image* p = kit.Picture(canvas, name, "panel");
        game::UiKit::Place(p->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {820, 300});
        engine::ui::Text* t = game::UiKit::Label(p->gameObject(), "Text", key, 36, game::UiColors::kInk,
                                                 engine::ui::TextAlign::MiddleCenter);
        game::UiKit::Place(t->gameObject(), {0, 0.4f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, -30});
        engine::ui::Button* ok = kit.MakeButton(p->gameObject(), "OkBtn", "button_green", button, 34);
        game::UiKit::Place(ok->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 30}, {240, 90});
        p->gameObject()->SetActive(false);
        return std::pair{p->gameObject(), ok};
    };
    auto [start, startBtn] = panel("GuideStart", "巨人来了！跟着提示学会战斗", "开始", 40);
    auto [end, endBtn] = panel("GuideEnd", "先打碎首领的外壳，再摧毁它的核心！", "确定", 40);
    NextOnClick(endBtn);

    auto* guide = GameObject::Create("GuideMgr")->AddComponent<game::GuideMgr>();
    guide->type = game::GuideType::BurstMode;
    guide->mask = mask;
    guide->hand = hand->transform();
    guide->tips = tipBox->rectTransform();
    guide->tipsText = tipText;
    guide->guideStart = start;
    guide->guideEnd = end;
    guide->LoadSteps(hud->transform());
    const engine::Ref<game::GuideMgr> ref(guide);
    startBtn->onClick.AddListener([ref] {
        if (game::GuideMgr* g = ref.Get()) g->GuideStart();
    });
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
    options.playerYawDegrees = kBossYawFromSpawn;
    GameScene set = BuildGameScene(options);
    if (set.player && !Launch().headless)
        if (auto* pad = set.player->gameObject()->GetComponent<game::PlayerGamepad>())
            pad->capturePointer = true;

    GameObject* mgrObject = GameObject::Create("BurstBossMgr");
    // Woken after the canvas, so the views hear the first boss's notice.
    mgrObject->SetActive(false);
    mgrObject->transform()->SetPosition(kBossSpot);
    mgrObject->transform()->SetRotation(engine::Euler(0, 180 + kBossYawFromSpawn, 0));  // facing the spawn
    auto* mgr = mgrObject->AddComponent<game::BurstBossMgr>();
    mgr->boss = BossTemplateNames();
    mgr->interval = kBossInterval;
    mgr->bossCreateTips = BuildCountdownPanel(*set.kit, set.canvas);

    BuildBurstGuide(*set.kit, set.canvas);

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
