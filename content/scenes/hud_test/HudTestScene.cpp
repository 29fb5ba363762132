/*
 * Registers scenes that bring the HUD or a menu screen into a chosen state with nobody playing.
 * Build sets up the arena, the parked vehicles and the game scene, and leaves a HudStage that acts
 * on the live player at its fifth Update. OpenMenuScreen leaves a MenuScreen that loads "Main" on
 * its first Update and opens the wanted screen on its sixth. Both components count their own
 * updates and act once, so the waits are in frames, not seconds.
 */
#include "content/scenes/hud_test/HudTestScene.h"

#include <string>

#include "content/scenes/arena/ArenaScene.h"
#include "content/scenes/common/GameScene.h"
#include "content/templates/vehicles/VehicleTemplates.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/bus/GravityMoveState.h"
#include "game/core/game/GameMgr.h"
#include "game/player/health/HealthItem.h"
#include "game/player/player/Player.h"
#include "game/ui/menus/StoreViews.h"
#include "game/vehicles/vehicle/Vehicle.h"

namespace content {
namespace {

using engine::GameObject;

enum class Stage { OnFoot, Car, Jet, Dead, DeadPaid, Hit, Box };

/// Puts the player in the state the scene shows once the game has started.
class HudStage final : public engine::Component {
public:
    Stage stage = Stage::OnFoot;
    engine::Ref<game::Vehicle> car, jet;
    void Update() override {
        // Updates 1 to 4 are left for the game to start. The test is for equality, so the state is
        // applied once and later updates return here; without that a Hit stage would hurt the
        // player again on each frame.
        if (++frames != 5) return;
        game::Player* p = game::Player::Instance();
        if (!p) return;
        if (stage == Stage::OnFoot) {
            // Every button that comes and goes, up at once, to see that none covers another.
            game::GameMsg::Send(game::Msg::UPDATE_GRAVITYMOVE,
                                game::GravityMoveState{true, engine::Color::White()});
            game::GameMsg::Send(game::Msg::UPDATE_TNTEXPLOSION, true);
            game::GameMsg::Send(game::Msg::UPDATE_GETVEHICLE, car);
        } else if (stage == Stage::Car || stage == Stage::Jet) {
            // InVehicle takes no argument, so the vehicle has to be in currVehicle before the
            // call.
            p->currVehicle = stage == Stage::Car ? car : jet;
            p->InVehicle();
        } else if (stage == Stage::Box) {
            game::GameMgr::Game_Paused(game::View::BoxView);  // as the item-box button does
        } else if (stage == Stage::Hit) {
            if (game::HealthItem* h = p->healthItem.Get()) h->Hurt(25);
        } else if (stage == Stage::Dead || stage == Stage::DeadPaid) {
            // Zeroed before the hurt, so whatever the death sets off already reads 0 free revives.
            if (stage == Stage::DeadPaid) p->freeReviveNum = 0;
            // One more than the health left: with 100 left the damage is 101.
            if (game::HealthItem* h = p->healthItem.Get()) h->Hurt(h->value + 1);
        }
    }

private:
    int frames = 0;
};

void Build(Stage stage) {
    BuildArenaWorld();
    GameSceneOptions options;
    options.mode = game::GameMode::KnifeAndSword;
    options.playerPosition = {0, 0, -45};
    // Parked 6 units from the player on z (-45 to -39).
    std::vector<GameObject*> parked = ParkVehicles({0, 0, -39});
    GameScene set = BuildGameScene(options);
    auto* s = GameObject::Create("HudStage")->AddComponent<HudStage>();
    s->stage = stage;
    for (GameObject* go : parked) {
        auto* v = go->GetComponent<game::Vehicle>();
        if (!v) continue;
        // A match on part of the name, so a prefix or suffix on the object does no harm. A vehicle
        // with neither word in its name stays parked and unreferenced.
        if (go->name().find("Jeep") != std::string::npos) s->car = v;
        if (go->name().find("FighterJet") != std::string::npos) s->jet = v;
    }
    set.Finish();
}

/// Opens one of the main menu's screens once the menu is up (from a kept object, as the menu loads).
class MenuScreen final : public engine::Component {
public:
    std::string which;
    void Update() override {
        ++frames;
        if (frames == 1) engine::SceneManager::LoadScene("Main");
        if (frames != 6) return;
        if (which == "store")
            if (auto* v = GameObject::FindObjectOfType<game::StoreView>(true)) v->OnClick_OpenBtn();
        if (which == "skin")
            if (auto* v = GameObject::FindObjectOfType<game::SkinView>(true)) v->OnClick_OpenBtn();
        if (which == "pet")
            if (auto* v = GameObject::FindObjectOfType<game::PetView>(true)) v->OnClick_OpenBtn();
    }

private:
    int frames = 0;
};

void OpenMenuScreen(const std::string& which) {
    GameObject* go = GameObject::Create("MenuScreen");
    // The object starts the load of "Main" itself and must outlive it, or its count would never
    // reach 6.
    engine::DontDestroyOnLoad(go);
    go->AddComponent<MenuScreen>()->which = which;
}

}  // namespace

void RegisterHudTestScenes() {
    // The menu scenes reach "Main" by name, so RegisterMainScene has to have run before one of
    // them is loaded.
    engine::SceneManager::RegisterScene("HudTestStore", [](engine::Scene&) { OpenMenuScreen("store"); });
    engine::SceneManager::RegisterScene("HudTestSkin", [](engine::Scene&) { OpenMenuScreen("skin"); });
    engine::SceneManager::RegisterScene("HudTestPet", [](engine::Scene&) { OpenMenuScreen("pet"); });
    engine::SceneManager::RegisterScene("HudTest", [](engine::Scene&) { Build(Stage::OnFoot); });
    engine::SceneManager::RegisterScene("HudTestCar", [](engine::Scene&) { Build(Stage::Car); });
    engine::SceneManager::RegisterScene("HudTestJet", [](engine::Scene&) { Build(Stage::Jet); });
    engine::SceneManager::RegisterScene("HudTestDead", [](engine::Scene&) { Build(Stage::Dead); });
    engine::SceneManager::RegisterScene("HudTestBox", [](engine::Scene&) { Build(Stage::Box); });
    engine::SceneManager::RegisterScene("HudTestHit", [](engine::Scene&) { Build(Stage::Hit); });
    engine::SceneManager::RegisterScene("HudTestDeadPaid", [](engine::Scene&) { Build(Stage::DeadPaid); });
}

}  // namespace content
