/*
 * Owns the set of temporary cars and answers questions about the live giant. VehicleGeneration
 * guards LayOut against running inside itself; LayOut empties the old set through the sandbox
 * message and fills a new one from the pool. Cars report their deaths to VehicleDestroy, which
 * starts another layout when the list runs empty. The two damage queries reach the giant through
 * flyCarBossMgr and have their own answers for when none stands.
 */
#include "game/modes/flycar/FlyCarModeMgr.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/modes/flycar/FlyCarBoss.h"
#include "game/modes/flycar/FlyCarBossMgr.h"
#include "game/modes/flycar/FlyCarCar.h"
#include "game/player/player/Player.h"
#include "game/vehicles/vehicle/Vehicle.h"
#include "game/vehicles/vehicle/VehicleChecker.h"

namespace game {
namespace {

engine::Ref<FlyCarModeMgr> gInstance;

// The search includes inactive children, so a checker on a switched-off object is set as well.
void SetCheckers(const std::vector<engine::Ref<engine::GameObject>>& cars, bool on) {
    for (const auto& c : cars)
        if (engine::GameObject* car = c.Get())
            if (auto* checker = car->GetComponentInChildren<VehicleChecker>(true)) checker->SetEnabled(on);
}

}  // namespace

FlyCarModeMgr* FlyCarModeMgr::Instance() {
    return gInstance.Get();
}

void FlyCarModeMgr::Awake() {
    gInstance = this;
    Partners::Register<IFlyCarPartner>(*this);
    if (!flyCarBossMgr.Get()) flyCarBossMgr = engine::GameObject::FindObjectOfType<FlyCarBossMgr>(true);
    if (vehicleGenerationPoint.size() > vehicles.size())
        engine::Debug::LogError("FlyCarModeMgr: " + std::to_string(vehicleGenerationPoint.size()) +
                                " generation points but " + std::to_string(vehicles.size()) +
                                " car templates; the points without a car stay empty");
}

// Points and templates pair up by index, so the shorter list decides: 5 points with 3 templates
// use the first 3.
size_t FlyCarModeMgr::UsablePoints() const {
    return std::min(vehicleGenerationPoint.size(), vehicles.size());
}

void FlyCarModeMgr::VehicleGeneration() {
    if (generating) {
        again = true;
        return;
    }
    generating = true;
    // A layout whose clearing set off another (a car's death reaching VehicleDestroy) runs again
    // once, after the first has finished, instead of inside it.
    for (int round = 0; round < 4; ++round) {
        again = false;
        LayOut();
        if (!again) break;
    }
    generating = false;
}

void FlyCarModeMgr::LayOut() {
    Player* player = Player::Instance();
    if (player && player->currentRideVehicle.Get()) {
        // The old cars' checkers go off before the player gets out and come back on only once the
        // new set is complete.
        SetCheckers(temporaryVehicles, false);
        player->OutVehicle();
        player->currVehicle.Reset();
        GameMsg::Send(Msg::UPDATE_OFFVEHICLE);
    }
    GameMsg::Send(Msg::SANDBOX_CLEARITEM);
    // Emptied before the refill, because the pool may hand back the same objects.
    temporaryVehicles.clear();
    for (size_t i = 0; i < UsablePoints(); ++i) {
        const engine::Transform* point = vehicleGenerationPoint[i].Get();
        if (!point) continue;
        engine::GameObject* go = PoolMgr::Instance().Get(
            vehicles[i], point->position() + engine::Vector3(1, 1, 1), point->rotation());
        if (!go) continue;
        // FlyCarCar::Init sets up its vehicle itself, so the vehicle is initialised directly only
        // on a car without that component.
        if (auto* car = go->GetComponent<FlyCarCar>()) {
            car->Init();
        } else if (auto* v = go->GetComponent<Vehicle>()) {
            v->Init();
        }
        temporaryVehicles.emplace_back(go);
    }
    SetCheckers(temporaryVehicles, true);
}

void FlyCarModeMgr::VehicleDestroy(engine::GameObject* item) {
    const auto at =
        std::find_if(temporaryVehicles.begin(), temporaryVehicles.end(),
                     [item](const engine::Ref<engine::GameObject>& c) { return c.Get() == item; });
    // A car outside the current set is ignored and cannot set off a layout. With 3 cars, the first
    // two deaths only shorten the list and the third lays out a new set.
    if (at == temporaryVehicles.end()) return;
    temporaryVehicles.erase(at);
    if (temporaryVehicles.empty()) VehicleGeneration();
}

int32_t FlyCarModeMgr::GetCurrentBossDegreeOfDamage() {
    FlyCarBossMgr* mgr = flyCarBossMgr.Get();
    FlyCarBoss* boss = mgr ? mgr->currentBoss.Get() : nullptr;
    // A giant about to be destroyed may still resolve, so it is treated as gone. The -1 differs
    // from the 0 of an untouched giant.
    if (!boss || boss->gameObject()->IsDestroyPending()) {
        engine::Debug::Log("当前Boss已摧毁");
        return -1;
    }
    engine::Debug::Log(std::to_string(int(boss->totalVoxelObjCount())) + "  " +
                       std::to_string(int(boss->activeVoxelObjCount())));
    return boss->degreeOfDamage();
}

std::string FlyCarModeMgr::GetCurrentBossDegreeOfDamageReward() {
    FlyCarBossMgr* mgr = flyCarBossMgr.Get();
    FlyCarBoss* boss = mgr ? mgr->currentBoss.Get() : nullptr;
    if (!boss || boss->gameObject()->IsDestroyPending()) return "(等待新巨人刷新)";
    return boss->CheckAndClaimRewards();
}

}  // namespace game
