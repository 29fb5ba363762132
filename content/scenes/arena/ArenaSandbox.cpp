/*
 * Sets up the arena's placing weapons and runs a scripted bot through them. ArenaSandboxBot is a
 * state machine: Update turns the view, calls Fire until enough shots have gone off, and moves on
 * through Next, which clears the per-step state. It walks by making itself the controller's joy
 * and returning forward from Vertical. A failed portal does not stop the round, which goes on to
 * the TNT; the end hands the player to the walking bot if there is one.
 */
#include "content/scenes/arena/ArenaSandbox.h"

#include <cmath>

#include "content/scenes/arena/ArenaBot.h"
#include "content/scenes/arena/ArenaScene.h"
#include "content/scenes/arena/ArenaScore.h"
#include "content/scenes/arena/ArenaUnits.h"
#include "content/templates/player/PlayerTemplate.h"
#include "content/templates/weapons/WeaponTemplates.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"
#include "game/player/weapons/Weapon.h"
#include "game/sandbox/manager/SandboxMgr.h"
#include "game/sandbox/select/SandboxSelect.h"

namespace content {
namespace {

constexpr float kSettleSeconds = 1.0f;
constexpr float kShotGap = 0.6f;          // seconds between the bot's shots
constexpr float kTeleportTimeout = 8.0f;  // seconds of walking at the first portal
constexpr float kStepOutSeconds = 1.5f;
constexpr float kDetonateDelay = 1.0f;
// The distances fit an eye height of about 1.6 m: 1.6 / tan(7.5 degrees) is about 12 m, and 1.6 /
// tan(25 degrees) about 3.4 m.
constexpr float kPortalPitch = 7.5f;  // degrees down: the ground about 12 m ahead
constexpr float kPlacePitch = 9.0f;   // about 10 m ahead
constexpr float kTntPitch = 25.0f;    // about 3.5 m ahead
constexpr float kArrived = 2.0f;      // metres from the arrival portal
constexpr float kAimSeconds = 0.25f;  // in hand before the first shot

const char* kPlacedItem = "Sandbox/AlliesSwordsman";

}  // namespace

game::SandboxMgr* BuildArenaSandbox() {
    engine::GameObject* go = engine::GameObject::Create("SandboxMgr");
    auto* mgr = go->AddComponent<game::SandboxMgr>();
    mgr->portalPrefabs = {kPortalBlue, kPortalOrange};
    auto* cell =
        engine::GameObject::Create("ArenaItem", go->transform())->AddComponent<game::SandboxSelect>();
    cell->type = game::SandboxType::Allies;
    cell->prefab = kPlacedItem;
    mgr->selectedItem = cell;
    return mgr;
}

void RegisterArenaSandboxScene() {
    engine::SceneManager::RegisterScene("ArenaSandbox", [](engine::Scene&) {
        engine::GameObject::Create("ArenaScore")->AddComponent<ArenaScore>();  // the HUD's stand-in
        BuildArenaSandbox();
        BuildArenaUnits(BuildArenaWorld());  // the walkable floor with its navigation mesh, and a fight
        // walker stays unset here, so nobody takes the player over once the round is done.
        if (game::Player* player = SpawnPlayer({0, 0, -45}, 0)) {
            auto* bot = engine::GameObject::Create("ArenaSandboxBot")->AddComponent<ArenaSandboxBot>();
            bot->player = player;
        }
    });
}

// Clears shots, so a step must store its result before calling this.
void ArenaSandboxBot::Next(Step s, const std::string& line) {
    step = s;
    stepTime = 0;
    shots = 0;
    forward = 0;
    if (!line.empty()) engine::Debug::Log("ArenaBot: " + line);
}

void ArenaSandboxBot::Look(float yaw, float pitch) {
    game::Player* p = player.Get();
    if (game::PlayerController* c = p ? p->controller.Get() : nullptr) c->SetViewAngle(yaw, pitch);
}

// Meant to be called each frame until it returns true, which happens only on the call that
// attacks. A call with another weapon in hand just switches and restarts the inHandSince clock;
// later ones wait for kAimSeconds and for a running attack to end.
bool ArenaSandboxBot::Fire(int weaponId) {
    game::Player* p = player.Get();
    if (!p) return false;
    game::Weapon* w = p->currWeapon.Get();
    if (!w || int(w->id) != weaponId) {
        p->SetWeapon(game::Weapons(weaponId));
        inHandSince = 0;
        return false;
    }
    // As a player would: the weapon shows and aims a moment before the first shot.
    if (w->attacking || inHandSince < kAimSeconds) return false;
    w->Attack();
    return true;
}

void ArenaSandboxBot::Start() {
    game::GameMsg::Register(game::Msg::GAME_MESSAGE, this, &ArenaSandboxBot::Heard);
}

// Must mirror Start, or the message bus would keep a handler to a destroyed bot.
void ArenaSandboxBot::OnDestroy() {
    game::GameMsg::Remove(game::Msg::GAME_MESSAGE, this, &ArenaSandboxBot::Heard);
}

void ArenaSandboxBot::Heard(const std::string& message) {
    if (step != Step::Done) engine::Debug::Log("ArenaBot: the game says \"" + message + "\"");
}

void ArenaSandboxBot::Update() {
    game::Player* p = player.Get();
    game::PlayerController* c = p ? p->controller.Get() : nullptr;
    if (!c || step == Step::Done) return;
    // Taken back each frame in case something else set it. After Done this line is no longer
    // reached, so the walking bot can claim the controls.
    if (c->joy.Get() != gameObject()) c->joy = gameObject();
    stepTime += engine::Time::deltaTime();
    inHandSince += engine::Time::deltaTime();
    // Walking steps have to set this again every frame; in the others the player stands still.
    forward = 0;
    switch (step) {
        case Step::Settle:
            if (stepTime > kSettleSeconds) {
                yaw0 = c->angle_H;
                Next(Step::Place, "place items with the placing gun");
            }
            return;
        case Step::Place:
            // Behind the start, where the ground is open: one item on the ground, one into the air
            // (the sky shot).
            Look(yaw0 + (shots == 0 ? 160 : 200), shots == 0 ? kPlacePitch : -45);
            // The shots wait for 0.6 * 1 = 0.6 s and 0.6 * 2 = 1.2 s into the step. Fire may delay
            // them further, and shots changes only when it succeeds, which also turns the view to
            // the next direction.
            if (stepTime > kShotGap * float(shots + 1) && Fire(int(game::Weapons::GravityGun))) ++shots;
            if (shots == 2) {
                placed = 2;
                Next(Step::Portals, "open a portal pair");
            }
            return;
        case Step::Portals:
            // Behind the start, on open ground away from the parked vehicles, the pick-ups and the
            // fight.
            Look(yaw0 + 180 + (shots == 0 ? -35 : 35), kPortalPitch);
            if (stepTime > kShotGap * float(shots + 1) && Fire(int(game::Weapons::PortalGun))) ++shots;
            if (shots == 2) {
                const game::SandboxMgr* mgr = game::SandboxMgr::Instance();
                // Item 0 is where the player comes out and item 1 the one he walks into. The
                // position is kept for Teleport to test against.
                const engine::Transform* second = mgr ? mgr->GetPortalItem(0) : nullptr;
                arrival = second ? second->position() : engine::Vector3{0};
                Next(Step::Teleport, "walk through the portal");
            }
            return;
        case Step::Teleport: {
            const game::SandboxMgr* mgr = game::SandboxMgr::Instance();
            const engine::Transform* first = mgr ? mgr->GetPortalItem(1) : nullptr;
            if (!first) {
                Next(Step::LayTnt, "no portal to walk through; lay TNT");
                return;
            }
            engine::Vector3 to = first->position() - p->transform()->position();
            to.y = 0;
            const engine::Vector3 here = p->transform()->position();
            // Height is ignored: being within 2 m of the exit on the ground plane counts as having
            // come through.
            if (engine::Distance(engine::Vector3{here.x, 0, here.z},
                                 engine::Vector3{arrival.x, 0, arrival.z}) < kArrived) {
                teleported = true;
                Next(Step::StepOut, "came out of the other portal");
                return;
            }
            if (stepTime > kTeleportTimeout) {
                Next(Step::LayTnt, "the portal did not take the player; lay TNT");
                return;
            }
            // Yaw 0 faces +z, so an offset of (1, 0, 1) gives atan2(1, 1) = 45 degrees. Working it
            // out anew each frame corrects any drift.
            Look(glm::degrees(std::atan2(to.x, to.z)), 0);
            forward = 1;
            return;
        }
        case Step::StepOut:
            forward = 1;  // out of the arrival portal, along the way he came in
            if (stepTime > kStepOutSeconds) Next(Step::LayTnt, "lay TNT");
            return;
        case Step::LayTnt:
            // Keeps the heading and only tips the view down.
            Look(c->angle_H, kTntPitch);
            if (stepTime > kShotGap * float(shots + 1) && Fire(int(game::Weapons::TNT))) ++shots;
            if (shots == 1) {
                tntLaid = 1;
                Next(Step::Detonate, "");
            }
            return;
        case Step::Detonate:
            if (stepTime > kDetonateDelay) {
                p->Ignite();
                Next(Step::Done, "detonate the TNT");
                Look(yaw0, 0);
                // Setting walker also starts the wait in ArenaDriver, which holds its clock at 0
                // until the walking bot has a player.
                if (ArenaBot* bot = walker.Get()) bot->walker = p;
            }
            return;
        case Step::Done:
            return;
    }
}

}  // namespace content
