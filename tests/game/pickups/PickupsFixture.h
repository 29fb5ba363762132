#pragma once
// A small game scene for the pick-up tests: a runtime on the fixed frame clock, an in-memory store,
// a player with two guns, a recording bus, a recording sandbox (the fight switch and the units
// released to it) and a holder manager.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/game/GameMgr.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/pickups/holders/GameHolderMgr.h"
#include "game/pickups/holders/PickupUnits.h"
#include "game/player/health/HealthItem.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"
#include "game/player/weapons/Weapon.h"

namespace pickups_test {

using Strings = std::vector<std::string>;

/// Writes down the messages the pick-ups send.
struct BusRecorder : game::LiveToken {
    Strings messages;
    std::vector<std::string> ammoInfo;
    std::vector<game::Action> buyActions;
    void Listen() {
        game::GameMsg::Register(game::Msg::GAME_MESSAGE, this, &BusRecorder::Message);
        game::GameMsg::Register(game::Msg::UPDATE_AMMOINFO, this, &BusRecorder::Ammo);
        game::GameMsg::Register(game::Msg::UPDATE_SANDBOXITEMVIEWBUYBTNACTION, this, &BusRecorder::BuyAction);
    }
    void Message(std::string m) { messages.push_back(std::move(m)); }
    void Ammo(game::WeaponArg w) { ammoInfo.push_back(w ? w->gameObject()->name() : "none"); }
    void BuyAction(game::Action a) { buyActions.push_back(std::move(a)); }
};

/// The sandbox as pick-ups see it: records the fight switch and every unit handed over, and arms
/// each unit's health as a unit's own start would (its death writes "<name> died" into `log`).
class RecordingSandbox final : public engine::Component,
                               public game::ISandboxPartner,
                               public game::IPickupUnits {
public:
    Strings log;
    std::vector<engine::Ref<engine::GameObject>> released, guardians;
    void Awake() override {
        game::Partners::Register<game::ISandboxPartner>(*this);
        game::Partners::Register<game::IPickupUnits>(*this);
    }
    void SetFighting(bool on) override { log.push_back(on ? "fight" : "calm"); }
    void AddReleasedUnit(engine::GameObject* unit) override {
        released.emplace_back(unit);
        Arm(unit);
    }
    void AddGuardian(engine::GameObject* unit) override {
        guardians.emplace_back(unit);
        Arm(unit);
    }

private:
    void Arm(engine::GameObject* unit) {
        if (auto* h = unit->GetComponent<game::HealthItem>()) {
            engine::Ref<engine::GameObject> ref(unit);
            h->Init(
                100, [this, ref] { log.push_back(ref ? ref->name() + " died" : "? died"); }, nullptr);
        }
    }
};

class PickupsFixture : public ::testing::Test {
protected:
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings use{*store};
    std::unique_ptr<engine::Runtime> runtime;
    BusRecorder bus;
    game::Player* player = nullptr;
    engine::Collider* playerCollider = nullptr;
    RecordingSandbox* sandbox = nullptr;
    game::GameHolderMgr* holderMgr = nullptr;

    PickupsFixture() {
        game::GameMsg::Clear();
        game::Partners::Clear();
        game::GameMgr::mode = game::GameMode::City;
        game::GameMgr::state = game::GameState::Gaming;
        runtime = std::make_unique<engine::Runtime>();
        engine::Random::InitState(7);
        bus.Listen();
        engine::GameObject* body = engine::GameObject::Create("Player");
        body->SetTag("Player");
        body->transform()->SetPosition({0, 0, -10});
        auto* health = body->AddComponent<game::HealthItem>();
        auto* controller = body->AddComponent<game::PlayerController>();
        playerCollider = body->AddComponent<engine::BoxCollider>();
        player = body->AddComponent<game::Player>();
        player->healthItem = health;
        player->controller = controller;
        player->gravityItem = AddWeapon("GravityGun", game::Weapons::GravityGun, game::WeaponType::放置枪);
        player->weapons = {AddWeapon("Hammer", game::Weapons::Hammer, game::WeaponType::近战武器),
                           AddWeapon("Ak", game::Weapons::Ak, game::WeaponType::步枪),
                           AddWeapon("LaserGun", game::Weapons::LaserGun, game::WeaponType::特殊武器)};
        sandbox = engine::GameObject::Create("Sandbox")->AddComponent<RecordingSandbox>();
        holderMgr = engine::GameObject::Create("GameHolderMgr")->AddComponent<game::GameHolderMgr>();
    }
    ~PickupsFixture() override {
        runtime.reset();
        game::GameMsg::Clear();
        game::Partners::Clear();
    }

    game::Weapon* AddWeapon(const char* name, game::Weapons id, game::WeaponType type) {
        auto* w = engine::GameObject::Create(name, player ? player->transform() : nullptr)
                      ->AddComponent<game::Weapon>();
        w->id = id;
        w->type = type;
        return w;
    }
    /// Runs frames until `seconds` of game time have passed.
    void Wait(float seconds) { runtime->StepSeconds(seconds); }
    /// Inactive instances of the template named `name` waiting in the pool.
    size_t Pooled(const std::string& name) {
        auto& pool = game::PoolMgr::Instance().objectPool;
        auto it = pool.find(name);
        if (it == pool.end()) return 0;
        size_t live = 0;
        for (const auto& ref : it->second)
            live += ref.Get() ? 1 : 0;
        return live;
    }
};

}  // namespace pickups_test
