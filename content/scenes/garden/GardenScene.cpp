/*
 * Builds the GardenWar scene and registers it by name. BuildGardenWar lays out the garden, its
 * navigation mesh and the two join pads, has the common game scene made, then adds the battle and,
 * on that scene's canvas, its view. BuildBattle and BuildBattleView leave their objects inactive
 * while they are wired together, the view's slots going into the battle's list; both are switched
 * on at the very end. The two factions' rows mirror each other across z = 0, with the allies on
 * the negative side.
 */
#include "content/scenes/garden/GardenScene.h"

#include <memory>
#include <string>
#include <vector>

#include "content/launch/Launch.h"
#include "content/scenes/common/GameScene.h"
#include "content/scenes/common/SceneBlocks.h"
#include "content/scenes/garden/GardenBot.h"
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
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/game/GameMode.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/sound/SoundMgr.h"
#include "game/modes/garden/ClanBattleManager.h"
#include "game/modes/garden/GardenWarManager.h"
#include "game/modes/garden/SandboxBattleView.h"
#include "game/modes/garden/SelectBattleSandBoxItem.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerGamepad.h"
#include "game/sandbox/boxes/BoxViews.h"
#include "game/ui/kit/UiKit.h"
#include "game/vehicles/vehicle/SpawnChecker.h"
#include "game/voxel/manager/VoxelManager.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector3;
using namespace engine::ui;
using game::UiKit;

// The garden: a lawn inside a hedge square; the allies line up on the south half, the enemies on
// the north half, the player comes in by the south gate where the two join pads lie.
constexpr float kGardenHalf = 42;
// The rows face each other 24 apart, at z = -12 and z = 12.
constexpr float kLineZ = 12;        // the faction points' rows, either side of the centre
constexpr float kPointSpacing = 3;  // between two faction points of a row
constexpr float kPlayerLineZ = 18;  // the player's point, behind the own row
const Vector3 kPlayerStart{0, 0, -39};
// GardenBot walks to this same point, written there as a literal of its own; the two must agree.
const Vector3 kAlliesPad{-7, 0, -30};
const Vector3 kEnemyPad{7, 0, -30};
// The slot row in BuildBattleView is centred with 1.5, which holds for four slots.
constexpr int kSlots = 4;

// Lawn, hedges with the gate, gravel paths, flower beds, trees and the fountain in the middle.
void BuildGarden() {
    Block("Ground", engine::PrimitiveType::Cube, {0, -0.5f, 0}, {300, 1, 300}, Flat({0.42f, 0.5f, 0.32f}),
          true);
    // The flat layers are stacked by hundredths so that their surfaces don't flicker through one
    // another: the lawn's top is at 0.01, the paths' at 0.025.
    Block("Lawn", engine::PrimitiveType::Cube, {0, 0.005f, 0}, {kGardenHalf * 2, 0.01f, kGardenHalf * 2},
          Flat({0.36f, 0.62f, 0.3f}), false);
    Block("Path", engine::PrimitiveType::Cube, {0, 0.02f, 0}, {4, 0.01f, kGardenHalf * 2},
          Flat({0.78f, 0.72f, 0.6f}), false);
    Block("CrossPath", engine::PrimitiveType::Cube, {0, 0.02f, 0}, {kGardenHalf * 2, 0.01f, 4},
          Flat({0.78f, 0.72f, 0.6f}), false);
    auto hedge = Flat({0.16f, 0.38f, 0.18f});
    // L is the lawn's 84 plus one thickness, so a full hedge runs from -43 to 43 and overlaps its
    // neighbour at the corner, leaving no gap. The inner faces lie at 42, right on the lawn's
    // edge.
    const float h = 3.2f, t = 2.0f, L = kGardenHalf * 2 + t;
    Block("HedgeNorth", engine::PrimitiveType::Cube, {0, h / 2, kGardenHalf + t / 2}, {L, h, t}, hedge, true);
    Block("HedgeEast", engine::PrimitiveType::Cube, {kGardenHalf + t / 2, h / 2, 0}, {t, h, L}, hedge, true);
    Block("HedgeWest", engine::PrimitiveType::Cube, {-kGardenHalf - t / 2, h / 2, 0}, {t, h, L}, hedge, true);
    // The south hedge leaves a gate where the path comes in.
    const float gate = 6, side = (L - gate) / 2;
    // A side is (86 - 6) / 2 = 40 long; centred 23 out it spans 3 to 43, which leaves the opening
    // from -3 to 3 around the path.
    Block("HedgeSouthWest", engine::PrimitiveType::Cube, {-(gate + side) / 2, h / 2, -kGardenHalf - t / 2},
          {side, h, t}, hedge, true);
    Block("HedgeSouthEast", engine::PrimitiveType::Cube, {(gate + side) / 2, h / 2, -kGardenHalf - t / 2},
          {side, h, t}, hedge, true);
    auto stone = Flat({0.7f, 0.7f, 0.68f});
    // Centred 3.6 out and 1.2 wide, the posts begin right at the opening's edge and leave it 6
    // wide.
    for (float x : {-gate / 2 - 0.6f, gate / 2 + 0.6f})
        Block("GatePost", engine::PrimitiveType::Cube, {x, 2.2f, -kGardenHalf - t / 2}, {1.2f, 4.4f, 2.4f},
              stone, true);

    // The fountain marks the middle of the field; low enough to shoot over.
    Block("FountainRim", engine::PrimitiveType::Cylinder, {0, 0.3f, 0}, {6, 0.3f, 6}, stone, false);
    // The same y scale as the rim but 0.02 higher, so the water shows above the stone.
    Block("FountainWater", engine::PrimitiveType::Cylinder, {0, 0.32f, 0}, {5.2f, 0.3f, 5.2f},
          Flat({0.35f, 0.6f, 0.85f}), false);
    Block("FountainSpout", engine::PrimitiveType::Cylinder, {0, 1.0f, 0}, {0.8f, 1.0f, 0.8f}, stone, false);

    // Flower beds along the hedges and trees in the corners, outside the field's rows.
    const engine::Color flowers[] = {{0.9f, 0.3f, 0.4f}, {0.95f, 0.8f, 0.25f}, {0.7f, 0.4f, 0.9f}};
    // Runs on across both loops: it gives the eight beds distinct names and cycles through the
    // three flower colours.
    int i = 0;
    for (float z : {-32.0f, -8.0f, 8.0f, 32.0f})
        for (float x : {-38.0f, 38.0f}) {
            Block("Bed" + std::to_string(i), engine::PrimitiveType::Cube, {x, 0.25f, z}, {4, 0.5f, 10},
                  Flat({0.45f, 0.3f, 0.2f}), false);
            Block("Flowers" + std::to_string(i), engine::PrimitiveType::Cube, {x, 0.6f, z},
                  {3.4f, 0.3f, 9.2f}, Flat(flowers[i % 3]), false);
            ++i;
        }
    auto trunk = Flat({0.42f, 0.3f, 0.2f});
    auto crown = Flat({0.22f, 0.5f, 0.22f});
    for (const Vector3& at :
         {Vector3{-36, 0, -38}, Vector3{36, 0, -38}, Vector3{-36, 0, 38}, Vector3{36, 0, 38}}) {
        Block("Trunk", engine::PrimitiveType::Cylinder, at + Vector3{0, 2, 0}, {0.8f, 2, 0.8f}, trunk, true);
        Block("Crown", engine::PrimitiveType::Sphere, at + Vector3{0, 5.2f, 0}, {5, 4.5f, 5}, crown, false);
    }
}

// The field the units walk on: the lawn inside the hedges.
void BuildNavigation() {
    GameObject* floor = GameObject::Create("NavFloor");
    auto* source = floor->AddComponent<engine::NavMeshSource>();
    source->includeColliders = false;
    // The side is 84 - 2 = 82, so the field ends at 41, one short of the hedges' inner faces.
    source->mesh =
        engine::MeshFromData(engine::BuildPlane(kGardenHalf * 2 - 2, kGardenHalf * 2 - 2, 1), "NavFloor");
    // The source above must exist before the build. A failure is logged and the scene is built on
    // regardless.
    if (!engine::NavMesh::Build())
        engine::Debug::LogError("GardenWar: no navigation mesh; the units stand still");
}

// A join pad: a coloured disc with a flag and the trigger that lights the HUD's join button.
void BuildJoinPad(const char* name, const Vector3& at, engine::Color colour, game::SpawnBtnType type) {
    Block(std::string(name) + "Disc", engine::PrimitiveType::Cylinder, at + Vector3{0, 0.03f, 0},
          {5, 0.03f, 5}, Flat(colour), false);
    Block(std::string(name) + "Pole", engine::PrimitiveType::Cylinder, at + Vector3{2.2f, 1.6f, 2.2f},
          {0.15f, 1.6f, 0.15f}, Flat({0.85f, 0.85f, 0.85f}), false);
    Block(std::string(name) + "Flag", engine::PrimitiveType::Cube, at + Vector3{2.9f, 2.8f, 2.2f},
          {1.4f, 0.8f, 0.05f}, Flat(colour), false);
    // The trigger is an object of its own, 5 wide like the disc and reaching from the ground to y
    // = 3. With the pads at x = -7 and x = 7 the two triggers leave 9 free between them, so a
    // player who keeps to the central path enters neither.
    GameObject* zone = GameObject::Create(name);
    zone->transform()->SetPosition(at + Vector3{0, 1.5f, 0});
    auto* trigger = zone->AddComponent<engine::BoxCollider>();
    trigger->SetSize({5, 3, 5});
    trigger->SetIsTrigger(true);
    zone->SetLayer(2);  // looked and shot through
    zone->AddComponent<game::SpawnChecker>()->type = type;
}

// The position is set after parenting; the parents used here stay at the origin, so local and
// world positions agree.
GameObject* Point(const std::string& name, const Vector3& at, engine::Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(at);
    return go;
}

std::vector<std::string> Templates(std::initializer_list<const char*> keys) {
    std::vector<std::string> out;
    for (const char* k : keys)
        out.push_back(SandboxTemplate(k));
    return out;
}

game::ClanBattleManager* BuildBattle() {
    GameObject* go = GameObject::Create("ClanBattleManager");
    go->SetActive(false);  // woken once the panels exist
    auto* battle = go->AddComponent<game::ClanBattleManager>();
    for (int i = 0; i < game::ClanBattleManager::kSideSize; ++i) {
        // 4.5 centres a row of ten: i = 0 gives x = -13.5 and i = 9 gives 13.5. Another kSideSize
        // needs another offset.
        const float x = (float(i) - 4.5f) * kPointSpacing;
        // Points with the same index share an x, so the two sides stand face to face in pairs.
        battle->alliesFactionPoints.emplace_back(
            Point("AlliesPoint" + std::to_string(i), {x, 0, -kLineZ}, go->transform())->transform());
        battle->enemyFactionPoints.emplace_back(
            Point("EnemyPoint" + std::to_string(i), {x, 0, kLineZ}, go->transform())->transform());
    }
    battle->alliesPlayerPoint =
        Point("AlliesPlayerPoint", {0, 0, -kPlayerLineZ}, go->transform())->transform();
    battle->enemyPlayerPoint = Point("EnemyPlayerPoint", {0, 0, kPlayerLineZ}, go->transform())->transform();
    battle->centerPoint = Point("CenterPoint", {0, 1, 0}, go->transform())->transform();
    battle->alliesPool = Templates({"AlliesRifleman", "AlliesSwordsman", "AlliesSniper", "AlliesHeavy"});
    battle->enemyPool = Templates({"EnemyImp", "EnemyBrute", "EnemyRaider", "PaperBoy"});

    auto* spawns = GameObject::Create("GardenWarManager")->AddComponent<game::GardenWarManager>();
    // Far behind the enemy row, towards the corners of the north hedge; the allies' single point
    // lies equally far south, at z = -34.
    for (const Vector3& at : {Vector3{-30, 0, 34}, Vector3{30, 0, 34}})
        spawns->enemySpawnPoints.emplace_back(Point("EnemySpawnPoint", at, spawns->transform())->transform());
    spawns->alliesSpawnPoint = Point("AlliesSpawnPoint", {0, 0, -34}, spawns->transform())->transform();
    spawns->enemyObjs = battle->enemyPool;
    spawns->alliesObjs = battle->alliesPool;
    return battle;
}

// The keys passed here are the Chinese texts themselves, so a missing entry still shows a readable
// caption.
std::string Tr(const std::string& key) {
    return game::LocalizationManager::GetInstance().GetValue(key).value_or(key);
}

Text* Caption(GameObject* parent, const char* name, const char* key, float size, engine::Color colour) {
    Text* t = UiKit::Label(parent, name, key, size, colour, TextAlign::MiddleCenter);
    t->raycastTarget = false;
    return t;
}

// The guide's two panels: what the battle is, then how to start one.
void BuildGuide(UiKit& kit, GameObject* canvas, game::SandboxBattleView& view) {
    // Makes one guide panel and returns it with its button. It is left hidden, so that showing it
    // is up to the view.
    auto panel = [&](const char* name, const char* key, const char* button) {
        Image* p = kit.Picture(canvas, name, "panel");
        UiKit::Place(p->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {900, 360});
        Text* t = Caption(p->gameObject(), "Text", key, 34, game::UiColors::kInk);
        // The text takes the upper 65 percent: its area starts at 126 of the panel's 360, clear of
        // the button, whose top edge is at 30 + 90 = 120.
        UiKit::Place(t->gameObject(), {0, 0.35f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-70, -40});
        Button* ok = kit.MakeButton(p->gameObject(), "Btn", "button_green", button, 34);
        UiKit::Place(ok->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 30}, {240, 90});
        p->gameObject()->SetActive(false);
        return std::pair{p->gameObject(), ok};
    };
    auto [one, next] =
        panel("GuidePanel1", "花园里的两个阵营各有十名战士，先倒下五十人的一方失败。", "下一步");
    auto [two, ok] =
        panel("GuidePanel2", "走到门口的蓝色或红色圆台上加入一方，选好四名出战单位就开战！", "确定");
    view.guidePanel1 = one;
    view.guidePanel2 = two;
    view.guideNextBtn = next;
    view.guideOKBtn = ok;
}

// The selection panel (four slots and their buttons), the score panel and the game-over panel.
game::SandboxBattleView* BuildBattleView(UiKit& kit, GameObject* canvas, game::ClanBattleManager& battle,
                                         const std::shared_ptr<UiKit>& shared) {
    GameObject* go = UiKit::Ui("SandboxBattleView", canvas);
    // Anchors from 0 to 1 with no size offset stretch the root over the whole canvas, so the
    // panels' own anchors refer to the canvas's edges and middle.
    UiKit::Place(go, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Switched off before the component is added, so that it wakes with its buttons and panels
    // already set.
    go->SetActive(false);
    auto* view = go->AddComponent<game::SandboxBattleView>();

    Image* select = kit.Picture(go, "SelectSandboxItemPanel", "panel");
    UiKit::Place(select->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {1180, 560});
    Text* title = Caption(select->gameObject(), "Title", "选择出战单位", 40, game::UiColors::kInk);
    UiKit::Place(title->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -24}, {900, 60});
    for (int i = 0; i < kSlots; ++i) {
        Button* b = kit.MakeButton(select->gameObject(), "Slot" + std::to_string(i), "button_white", "", 30);
        // The slot centres fall at -375, -125, 125 and 375. At 210 wide they leave gaps of 40, and
        // the outer edges at 480 stay within the panel's half width of 590.
        UiKit::Place(b->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {(float(i) - 1.5f) * 250, 20},
                     {210, 210});
        Image* plus = kit.Picture(b->gameObject(), "Plus", "icon_plus", ImageType::Simple);
        UiKit::Place(plus->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80});
        // Neither picture takes raycasts, so a press on it reaches the slot's button underneath.
        plus->raycastTarget = false;
        // Starts hidden and with the plus sprite; the slot gets it along with spriteOf, which
        // fetches a sprite by name.
        Image* icon = kit.Picture(b->gameObject(), "Icon", "icon_plus", ImageType::Simple);
        UiKit::Place(icon->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {180, 180});
        icon->preserveAspect = true;
        icon->raycastTarget = false;
        icon->gameObject()->SetActive(false);
        auto* slot = b->gameObject()->AddComponent<game::SelectBattleSandBoxItem>();
        slot->btn = b;
        slot->icon = icon;
        // Captures the shared pointer, not the kit reference, so the kit stays alive for as long
        // as a slot may ask it for a sprite. This is why the function takes the kit in both forms.
        slot->spriteOf = [shared](const std::string& name) { return shared->Sprite(name.c_str()); };
        // Both lists are filled in the same order, so index i means the same slot to the battle
        // and to the view.
        battle.selectSandboxsItems.emplace_back(slot);
        view->addSandboxItemBtns.emplace_back(b);
    }
    auto button = [&](const char* name, const char* sprite, const char* key, float x) {
        Button* b = kit.MakeButton(select->gameObject(), name, sprite, key, 34);
        UiKit::Place(b->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {x, 36}, {240, 96});
        return b;
    };
    view->cancelBtn = button("CancelBtn", "button_grey", "取消", -300);
    view->resetBtn = button("ResetBtn", "button_orange", "重置", 0);
    view->fightBtn = button("FightBtn", "button_green", "开战", 300);
    view->selectSandboxItemPanel = select->gameObject();

    Image* score = kit.Picture(go, "FightScore", "panel_dark", ImageType::Sliced);
    UiKit::Place(score->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -150}, {620, 110});
    // Makes one half of the score panel, the tag 22 above the middle and the value 22 below it.
    // Both stand at x, which is -150 for the allies and 150 for the enemies.
    auto side = [&](const char* tagName, const char* tagKey, const char* scoreName, float x,
                    engine::Color colour) {
        // Written by the battle (our side, theirs), so not kept in the table's language.
        Text* tag = Caption(score->gameObject(), tagName, "", 30, colour);
        tag->SetText(Tr(tagKey));
        UiKit::Place(tag->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 22}, {260, 44});
        Text* value = Caption(score->gameObject(), scoreName, "", 46, game::UiColors::kWhite);
        UiKit::Place(value->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, -22}, {260, 56});
        return std::pair{tag, value};
    };
    auto [alliesTag, alliesScore] = side("AlliesScoreTag", "盟友", "AlliesScore", -150, {0.5f, 0.75f, 1});
    auto [enemyTag, enemyScore] = side("EnemyScoreTag", "敌人", "EnemyScore", 150, {1, 0.5f, 0.45f});
    Text* versus = Caption(score->gameObject(), "Vs", "", 40, game::UiColors::kGold);
    versus->SetText("VS");
    UiKit::Place(versus->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 56});
    view->fightScore = score->gameObject();
    view->alliesScoreTagText = alliesTag;
    view->enemyScoreTagText = enemyTag;
    view->alliesScoreText = alliesScore;
    view->enemyScoreText = enemyScore;

    Image* over = kit.Picture(go, "GameOverPanel", "panel");
    UiKit::Place(over->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {820, 420});
    // Starts empty; once the battle is over, GardenBot searches this text for the word of victory.
    Text* info = Caption(over->gameObject(), "GameOverInfo", "", 40, game::UiColors::kInk);
    UiKit::Place(info->gameObject(), {0, 0.35f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, -40});
    Button* restart = kit.MakeButton(over->gameObject(), "RestartBtn", "button_blue", "重新开始", 34);
    UiKit::Place(restart->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-170, 36}, {280, 96});
    Button* again = kit.MakeButton(over->gameObject(), "AgainBtn", "button_green", "再战一局", 34);
    UiKit::Place(again->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {170, 36}, {280, 96});
    view->gameOverPanel = over->gameObject();
    view->gameOverInfoText = info;
    view->restartBtn = restart;
    view->againBtn = again;

    BuildGuide(kit, go, *view);
    return view;
}

// Closing the item box before the battle brings the selection panel back (the HUD's join buttons
// reach the battle through its join partner).
void WireItemBox(game::ClanBattleManager& battle) {
    // The listener captures a Ref, not the C++ reference: the click comes later, and Get tells
    // then whether the battle still exists.
    const engine::Ref<game::ClanBattleManager> ref(&battle);
    // The item box must already be in the scene, so this runs after BuildGameScene. Without a box
    // or its close button nothing is wired.
    if (auto* box = GameObject::FindObjectOfType<game::BoxView>(true))
        if (Button* close = box->closeBtn.Get())
            close->onClick.AddListener([ref] {
                game::ClanBattleManager* m = ref.Get();
                // The panel stays away during a fight and before a side has been joined.
                if (m && !m->isFighting && m->currentFaction != game::CurrentFaction::None)
                    m->ShowSelectPanel();
            });
}

// The units' figures are voxel models: they need the scene's voxel manager (kept across scenes).
void BuildVoxelManager() {
    // The search takes in inactive objects too, so a second manager is not made beside one that is
    // switched off.
    auto* vm = GameObject::FindObjectOfType<game::VoxelManager>(true);
    if (!vm) vm = GameObject::Create("VoxelManager")->AddComponent<game::VoxelManager>();
    ConfigureVoxelManager(*vm);
}

void BuildGardenWar(engine::Scene&) {
    game::SoundMgr::Instance();
    // Must come before BuildBattle, which looks up its pools by template key.
    RegisterSandboxTemplates();
    BuildVoxelManager();
    BuildSun({55, -35, 0});
    BuildGarden();
    BuildNavigation();
    BuildJoinPad("AlliesJoinZone", kAlliesPad, {0.25f, 0.5f, 0.95f}, game::SpawnBtnType::Allies);
    BuildJoinPad("EnemyJoinZone", kEnemyPad, {0.9f, 0.25f, 0.22f}, game::SpawnBtnType::Enemy);

    GameSceneOptions options;
    options.mode = game::GameMode::GardenWar;
    options.playerPosition = kPlayerStart;
    GameScene set = BuildGameScene(options);
    // The pointer is captured only for a run with a window; a headless one has none to hold it.
    if (set.player && !Launch().headless)
        if (auto* pad = set.player->gameObject()->GetComponent<game::PlayerGamepad>())
            pad->capturePointer = true;

    game::ClanBattleManager* battle = BuildBattle();
    game::SandboxBattleView* view = BuildBattleView(*set.kit, set.canvas, *battle, set.kit);
    WireItemBox(*battle);
    // The bot is given just the player. It looks up the battle and the view through Instance in
    // each update, so it can be made while both are still switched off.
    if (Launch().bot && set.player) {
        auto* bot = GameObject::Create("GardenBot")->AddComponent<GardenBot>();
        bot->player = set.player;
    }
    set.Finish();
    // The view is switched on before the battle, so the panels are awake by the time the battle
    // starts to use them.
    view->gameObject()->SetActive(true);
    battle->gameObject()->SetActive(true);
}

}  // namespace

void RegisterGardenScene() {
    // The build registers these as well; here they become known before the scene is first loaded.
    RegisterSandboxTemplates();
    engine::SceneManager::RegisterScene("GardenWar", BuildGardenWar);
}

}  // namespace content
