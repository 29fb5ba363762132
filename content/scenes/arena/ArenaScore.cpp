/*
 * Mirrors what the game tells its HUD into plain fields, so that the latest state can be read
 * without a HUD. OnEnable subscribes eight handlers on the message bus and OnDisable takes the
 * same eight off. In between, each message overwrites or counts in its own field, except the two
 * weapon messages, which share one. The destroy counter is also logged, thinned out to changes of
 * its hundreds.
 */
#include "content/scenes/arena/ArenaScore.h"

#include <string>

#include "engine/core/Log.h"
#include "game/core/bus/GameMsg.h"
#include "game/player/health/HealthItem.h"
#include "game/player/weapons/Weapon.h"

namespace content {

using game::GameMsg;
namespace Msg = game::Msg;

void ArenaScore::OnEnable() {
    GameMsg::Register(Msg::UPDATE_DESTROYINFO, this, &ArenaScore::Update_DestroyInfo);
    GameMsg::Register(Msg::UPDATE_WEAPONSELECTIONSTATUS, this, &ArenaScore::Update_WeaponSelectionStatus);
    GameMsg::Register(Msg::UPDATE_WEAPONINFO, this, &ArenaScore::Update_WeaponInfo);
    GameMsg::Register(Msg::UPDATE_AMMOINFO, this, &ArenaScore::Update_AmmoInfo);
    GameMsg::Register(Msg::UPDATE_GRAVITYMOVE, this, &ArenaScore::Update_GravityMove);
    GameMsg::Register(Msg::UPDATE_HEALTHINFO, this, &ArenaScore::Update_HealthInfo);
    GameMsg::Register(Msg::UPDATE_TNTEXPLOSION, this, &ArenaScore::Update_TNTExplosion);
    GameMsg::Register(Msg::GAME_MESSAGE, this, &ArenaScore::Game_Message);
}

// Mirrors OnEnable pair by pair: a message registered there needs its Remove here with the same
// handler, or the bus keeps a handler bound to this component.
void ArenaScore::OnDisable() {
    GameMsg::Remove(Msg::UPDATE_DESTROYINFO, this, &ArenaScore::Update_DestroyInfo);
    GameMsg::Remove(Msg::UPDATE_WEAPONSELECTIONSTATUS, this, &ArenaScore::Update_WeaponSelectionStatus);
    GameMsg::Remove(Msg::UPDATE_WEAPONINFO, this, &ArenaScore::Update_WeaponInfo);
    GameMsg::Remove(Msg::UPDATE_AMMOINFO, this, &ArenaScore::Update_AmmoInfo);
    GameMsg::Remove(Msg::UPDATE_GRAVITYMOVE, this, &ArenaScore::Update_GravityMove);
    GameMsg::Remove(Msg::UPDATE_HEALTHINFO, this, &ArenaScore::Update_HealthInfo);
    GameMsg::Remove(Msg::UPDATE_TNTEXPLOSION, this, &ArenaScore::Update_TNTExplosion);
    GameMsg::Remove(Msg::GAME_MESSAGE, this, &ArenaScore::Game_Message);
}

void ArenaScore::Update_DestroyInfo(int value) {
    destroyScore = value;
    // One line per hundred pieces keeps the log readable while a bot tears the arena down.
    if (value / 100 != lastLogged / 100) engine::Debug::Log("Destroyed: " + std::to_string(value));
    // Holds the previous value, logged or not. Going from 95 to 130 logs (0 against 1), 130 to 180
    // does not, and 180 to 420 logs one line although it passes two further hundreds.
    lastLogged = value;
}

void ArenaScore::Update_WeaponSelectionStatus(const engine::Ref<game::Weapon>& weapon) {
    inHand = weapon;
}

void ArenaScore::Update_WeaponInfo(const engine::Ref<game::Weapon>& weapon) {
    inHand = weapon;
}

void ArenaScore::Update_AmmoInfo(const engine::Ref<game::Weapon>&) {
    ++ammoUpdates;
}

void ArenaScore::Update_GravityMove(const game::GravityMoveState& state) {
    placingGun = state;
}

void ArenaScore::Update_HealthInfo(const engine::Ref<game::HealthItem>& item) {
    // A reference that resolves to nothing leaves the last health standing.
    if (const game::HealthItem* h = item.Get()) health = h->value;
}

void ArenaScore::Update_TNTExplosion(bool waiting) {
    tntWaiting = waiting;
}

void ArenaScore::Game_Message(const std::string& notice) {
    lastNotice = notice;
}

}  // namespace content
