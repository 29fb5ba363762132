/*
 * Builds the flying-car course and registers it under the name "FlyCar"; the building runs when
 * that scene is loaded. BuildFlyCar sets the order: sky, voxel manager and templates, then ground
 * and deck, then the common game scene, whose kit and canvas BuildGiants needs and whose player
 * the bot needs. The giants' manager is handed on to BuildCourse, and the course's manager to the
 * bot. Shared constants place the pieces, with the deck running along z towards the giant.
 */
#include "content/scenes/flycar/FlyCarScene.h"

#include <memory>
#include <string>

#include "content/launch/Launch.h"
#include "content/scenes/common/GameScene.h"
#include "content/scenes/flycar/FlyCarBot.h"
#include "content/templates/flycar/FlyCarTemplates.h"
#include "content/templates/voxel/VoxelTemplates.h"
#include "engine/physics/Collider.h"
#include "engine/render/components/Lighting.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/modes/flycar/FlyCarBossMgr.h"
#include "game/modes/flycar/FlyCarDeathCollider.h"
#include "game/modes/flycar/FlyCarModeMgr.h"
#include "game/player/input/GameInput.h"
#include "game/player/player/Player.h"
#include "game/ui/kit/UiKit.h"
#include "game/vehicles/vehicle/VehicleControls.h"
#include "game/voxel/manager/VoxelManager.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

// The course, in metres. The deck's top stands at kDeckTop from kDeckBack to kDeckFront; the ramp
// climbs on from its front edge; the giant stands on the ground kGiantZ beyond.
constexpr float kDeckTop = 9.0f;
constexpr float kDeckBack = -130.0f;
constexpr float kDeckFront = -30.0f;
constexpr float kDeckWidth = 36.0f;
constexpr float kRampLength = 14.0f;
constexpr float kRampDegrees = 18.0f;
// A world z like the deck's edges, not a distance from them: the giant stands 56 past the deck's
// front edge (from -30 to 26) and about 43 past the ramp's lip near z = -17.
constexpr float kGiantZ = 26.0f;

// centre is the block's middle, so a block that stands on y = 0 needs a centre at half its height,
// as the deck's 4.5 for 9.
GameObject* Block(const char* name, const Vector3& centre, const Vector3& size, const Color& colour) {
    GameObject* go = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    go->SetName(name);
    go->transform()->SetPosition(centre);
    go->transform()->SetLocalScale(size);
    auto material = std::make_shared<engine::Material>();
    material->color = colour;
    go->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    go->AddComponent<engine::BoxCollider>();
    return go;
}

void BuildSky() {
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({42, -30, 0});
    sun->AddComponent<engine::Light>();
    // The render settings are shared statics, so the reset comes before the fog; afterwards it
    // would wipe these values. Fog starts at 140, and the giant is 148 from the player's start
    // (-122 to 26).
    engine::RenderSettings::Reset();
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogStartDistance = 140;
    engine::RenderSettings::fogEndDistance = 460;
}

// The giant's ground: everything below the deck. A car that lands on it explodes; the player who
// falls onto it dies (a trigger a little above the ground catches the player's capsule).
void BuildKillGround() {
    GameObject* ground = Block("KillGround", {0, -0.5f, 0}, {420, 1, 420}, {0.36f, 0.3f, 0.27f});
    ground->AddComponent<game::FlyCarDeathCollider>();
    GameObject* zone = GameObject::Create("KillZone");
    zone->transform()->SetPosition({0, 1.0f, 0});
    auto* box = zone->AddComponent<engine::BoxCollider>();
    // Centred at y = 1 and 2 high, the trigger fills 0 to 2 above the ground, far below the deck's
    // top at 9.
    box->SetSize({420, 2, 420});
    box->SetIsTrigger(true);
    zone->AddComponent<game::FlyCarDeathCollider>();
}

void BuildDeck() {
    const float length = kDeckFront - kDeckBack;
    Block("LaunchDeck", {0, kDeckTop / 2, (kDeckBack + kDeckFront) / 2}, {kDeckWidth, kDeckTop, length},
          {0.55f, 0.56f, 0.6f});
    // Lane stripes: where the cars run at the ramp.
    for (float x : {-9.0f, 0.0f, 9.0f})
        Block("Stripe", {x, kDeckTop + 0.01f, (kDeckBack + kDeckFront) / 2}, {0.5f, 0.02f, length - 4},
              {0.95f, 0.85f, 0.25f});
    // The ramp: a slab tilted up from the deck's front edge, its back edge flush with the deck.
    const float a = kRampDegrees * 3.14159265f / 180.0f;
    const float half = kRampLength / 2, thick = 1.0f;
    // The slab turns about its middle, so its centre is worked back from the top rear edge: half
    // the length up the slope, half the thickness down the normal. At 18 degrees the centre is
    // near y = 10.69, z = -23.49, and the rear edge lies at y = 9, z = -30.3; the 0.3 tucks it
    // into the deck.
    GameObject* ramp = Block("Ramp",
                             {0, kDeckTop + half * std::sin(a) - thick / 2 * std::cos(a),
                              kDeckFront + half * std::cos(a) + thick / 2 * std::sin(a) - 0.3f},
                             {kDeckWidth, thick, kRampLength}, {0.85f, 0.45f, 0.15f});
    // A negative x angle lifts the end nearer the giant; the lip's top comes to 9 + 14 * sin 18,
    // about 13.3.
    ramp->transform()->SetRotation(engine::Euler(-kRampDegrees, 0, 0));
}

game::FlyCarBossMgr* BuildGiants(GameScene& set) {
    GameObject* go = GameObject::Create("FlyCarBossMgr");
    go->transform()->SetPosition({0, 0, kGiantZ});
    go->transform()->SetRotation(engine::Euler(0, 180, 0));  // the giants face the deck
    auto* mgr = go->AddComponent<game::FlyCarBossMgr>();
    mgr->boss = FlyCarGiantTemplates();
    mgr->defaultBoss = mgr->boss.front();
    mgr->interval = 5;
    // The countdown panel, under the notice bar.
    game::UiKit& kit = *set.kit;
    engine::ui::Image* panel =
        kit.Picture(set.canvas, "BossCountdown", "panel_dark", engine::ui::ImageType::Sliced);
    game::UiKit::Place(panel->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -280}, {760, 84});
    panel->raycastTarget = false;
    engine::ui::Text* tips = game::UiKit::Label(panel->gameObject(), "Tips", {}, 34, game::UiColors::kGold,
                                                engine::ui::TextAlign::MiddleCenter);
    game::UiKit::Rt(tips->gameObject())->StretchToParent({16, 4}, {16, 4});
    mgr->bossCreateTips = tips;
    return mgr;
}

game::FlyCarModeMgr* BuildCourse(game::FlyCarBossMgr* giants, const Vector3& revive) {
    GameObject* go = GameObject::Create("FlyCarModeMgr");
    go->SetActive(false);  // the points and templates first
    auto* mode = go->AddComponent<game::FlyCarModeMgr>();
    mode->flyCarBossMgr = giants;
    const std::vector<std::string>& keys = FlyCarCarKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
        // The first three points lie at x = -10, -1 and 8; with the manager's added 1 the cars
        // stand at -9, 0 and 9, on the deck's stripes.
        GameObject* point = GameObject::Create("CarPoint" + std::to_string(i), go->transform());
        // The manager adds (1, 1, 1) to each point.
        point->transform()->SetPosition({-10.0f + 9.0f * float(i), kDeckTop + 0.2f, -106});
        // Point i and vehicle i are pushed together, so both lists keep the same length and order.
        mode->vehicleGenerationPoint.emplace_back(point->transform());
        mode->vehicles.push_back(FlyCarCarTemplate(keys[i]));
    }
    GameObject* back = GameObject::Create("RevivePoint", go->transform());
    back->transform()->SetPosition(revive);
    mode->revivePoint = back->transform();
    go->SetActive(true);
    return mode;
}

void BuildFlyCar(engine::Scene&) {
    BuildSky();
    auto* vm = GameObject::FindObjectOfType<game::VoxelManager>(true);
    if (!vm) vm = GameObject::Create("VoxelManager")->AddComponent<game::VoxelManager>();
    ConfigureVoxelManager(*vm);
    RegisterFlyCarTemplates();
    if (!game::VehicleControls::Instance())
        GameObject::Create("VehicleControls")->AddComponent<game::VehicleControls>();
    BuildKillGround();
    BuildDeck();

    // Also the revive point: 0.1 above the deck, 8 in from its back edge and 16 behind the car
    // points.
    const Vector3 start{0, kDeckTop + 0.1f, -122};
    GameSceneOptions options;
    options.mode = game::GameMode::FlyCar;
    options.playerPosition = start;
    GameScene set = BuildGameScene(options);
    // The driving buttons (the keyboard on the desktop) when the scene's set brings none.
    if (!GameObject::FindObjectOfType<game::GameInput>(true))
        GameObject::Create("GameInput")->AddComponent<game::GameInput>()->useKeyboard = !Launch().bot;
    game::FlyCarBossMgr* giants = BuildGiants(set);
    game::FlyCarModeMgr* mode = BuildCourse(giants, start);
    if (Launch().bot && set.player) {
        auto* bot = GameObject::Create("FlyCarBot")->AddComponent<FlyCarBot>();
        bot->player = set.player;
        bot->mode = mode;
        // Gives 12, the same as the bot's default, but follows the deck when its height changes.
        bot->launchHeight = kDeckTop + 3;
    }
    set.Finish();
}

}  // namespace

void RegisterFlyCarScene() {
    RegisterVoxelTemplates();
    engine::SceneManager::RegisterScene("FlyCar", BuildFlyCar);
}

}  // namespace content
