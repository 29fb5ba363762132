/*
 * Places pooled units, passes the fight state on and watches for the moment one side is gone.
 * Calls that touch the unit lists first ask SceneOwner who owns the scene's units, so the host
 * works on its own lists or on another owner's without its callers noticing. Update compares the
 * living of both sides each frame, and reports through onFightEnded once per fight.
 */
#include "game/sandbox/units/SandboxUnitsHost.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/player/health/HealthItem.h"
#include "game/player/player/Player.h"
#include "game/sandbox/catalogue/SandboxItemDataContainer.h"

namespace game {

void SandboxUnitsHost::Awake() {
    // SandboxCatalogue dereferences this pointer unchecked, so Awake has to run before anyone asks
    // for the catalogue.
    catalogue = SandboxItemDataContainer::Load();
    // Two owners would split the units into lists that cannot see each other: join the scene's.
    if (!Partners::Find<ISandboxUnitsOwner>()) Partners::Register<ISandboxUnitsOwner>(*this);
}

ISandboxUnitsOwner& SandboxUnitsHost::SceneOwner() {
    ISandboxUnitsOwner* owner = Partners::Find<ISandboxUnitsOwner>();
    return owner ? *owner : *this;
}

SandboxUnitLists& SandboxUnitsHost::LiveUnits() {
    ISandboxUnitsOwner& owner = SceneOwner();
    // The address check stops endless recursion: when this host is the registered owner,
    // owner.LiveUnits() would call straight back into this method.
    return &owner == this ? lists : owner.LiveUnits();
}

const SandboxItemDataContainer& SandboxUnitsHost::SandboxCatalogue() const {
    return *catalogue;
}

SandboxItem* SandboxUnitsHost::Place(std::string_view templatePath, const engine::Vector3& position) {
    engine::GameObject* go = PoolMgr::Instance().Get(templatePath, position);
    if (!go) return nullptr;
    auto* unit = go->GetComponent<SandboxItem>();
    if (!unit) {
        engine::Debug::LogError("SandboxUnitsHost: the template " + std::string(templatePath) +
                                " is no sandbox unit");
        // The object already left the pool, so it is handed back before the call fails.
        PoolMgr::Instance().Push(go);
        return nullptr;
    }
    ISandboxUnitsOwner& owner = SceneOwner();
    // Listed before Init, so the unit is already among the live ones while it starts.
    LiveUnits().Add(*unit);
    unit->Init(&owner == this ? fighting : owner.Fighting());
    return unit;
}

void SandboxUnitsHost::SetFighting(bool on) {
    fighting = on;
    // Both flags belong to one fight; clearing them lets the next fight be contested and reported
    // afresh.
    ended = false;
    contested = false;
    if (&SceneOwner() != this)
        if (ISandboxPartner* sandbox = Partners::Find<ISandboxPartner>()) sandbox->SetFighting(on);
    GameMsg::Send(Msg::SANDBOX_FIGHTSTATE, on);
}

HealthItem* SandboxUnitsHost::FindTarget(const SandboxItem& item) {
    Player* player = Player::Instance();
    return FindSandboxTarget(item, LiveUnits(), player ? player->healthItem.Get() : nullptr);
}

void SandboxUnitsHost::Update() {
    if (!fighting || ended) return;
    const SandboxUnitLists& live = LiveUnits();
    const int allies = live.CountAlive(SandboxType::Allies);
    const int foes = live.CountAlive(SandboxType::Paper) + live.CountAlive(SandboxType::Enemy);
    if (allies > 0 && foes > 0) {
        contested = true;
        return;
    }
    // A side placed alone is no fight yet; a fight is over when one of two sides is gone.
    if (!contested) return;
    // Set before the callback, so a handler that calls SetFighting to start a new round does not
    // have its reset overwritten afterwards.
    ended = true;
    // At most one count is above zero here: 0 allies and 2 foes give Enemy, while 0 and 0 leave
    // the winner empty.
    std::optional<SandboxType> winner;
    if (allies > 0) winner = SandboxType::Allies;
    if (foes > 0) winner = SandboxType::Enemy;
    if (onFightEnded) onFightEnded(winner);
}

}  // namespace game
