/*
 * Turns the player's entering and leaving of trigger volumes into game messages. The vehicle
 * checker sends its vehicle on entry and an empty reference on exit, and the spawn checker sends
 * true or false under the message of its own side.
 */
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/partners/Partners.h"
#include "game/player/partners/PlayerPartners.h"
#include "game/vehicles/vehicle/SpawnChecker.h"
#include "game/vehicles/vehicle/Vehicle.h"
#include "game/vehicles/vehicle/VehicleChecker.h"

namespace game {

namespace {
bool IsPlayer(const engine::Collider* c) {
    return c && c->gameObject() && c->gameObject()->CompareTag("Player");
}
}  // namespace

void VehicleChecker::OnTriggerEnter(engine::Collider* other) {
    const Vehicle* v = vehicle.Get();
    // A vehicle that cannot be driven at the moment of entry is not offered, and a later change of
    // canDrive sends nothing from here.
    if (IsPlayer(other) && v && v->canDrive) GameMsg::Send(Msg::UPDATE_GETVEHICLE, vehicle);
}

void VehicleChecker::OnTriggerExit(engine::Collider* other) {
    if (IsPlayer(other)) GameMsg::Send(Msg::UPDATE_GETVEHICLE, engine::Ref<Vehicle>());
}

void SpawnChecker::Send(bool state) const {
    GameMsg::Send(
        type == SpawnBtnType::Allies ? Msg::UPDATE_JOINALLIESBTNSTATE : Msg::UPDATE_JOINENEMYBTNSTATE, state);
}

void SpawnChecker::OnTriggerEnter(engine::Collider* other) {
    if (!IsPlayer(other)) return;
    const IFactionBattlePartner* battle = Partners::Find<IFactionBattlePartner>();
    // Entry needs a battle partner that reports no fight. Exit has no such test, so false still
    // goes out if a fight began meanwhile.
    if (battle && !battle->IsFighting()) Send(true);
}

void SpawnChecker::OnTriggerExit(engine::Collider* other) {
    if (IsPlayer(other)) Send(false);
}

}  // namespace game
