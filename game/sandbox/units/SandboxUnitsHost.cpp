#include "game/sandbox/units/SandboxUnitsHost.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/player/health/HealthItem.h"
#include "game/player/player/Player.h"
#include "game/sandbox/catalogue/SandboxItemDataContainer.h"

namespace game {

void SandboxUnitsHost::Awake() {
    catalogue = SandboxItemDataContainer::Load();
    Partners::Register<ISandboxUnitsOwner>(*this);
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
        PoolMgr::Instance().Push(go);
        return nullptr;
    }
    lists.Add(*unit);
    unit->Init(fighting);
    return unit;
}

void SandboxUnitsHost::SetFighting(bool on) {
    fighting = on;
    ended = false;
    contested = false;
    GameMsg::Send(Msg::SANDBOX_FIGHTSTATE, on);
}

HealthItem* SandboxUnitsHost::FindTarget(const SandboxItem& item) {
    Player* player = Player::Instance();
    return FindSandboxTarget(item, lists, player ? player->healthItem.Get() : nullptr);
}

void SandboxUnitsHost::Update() {
    if (!fighting || ended) return;
    const int allies = lists.CountAlive(SandboxType::Allies);
    const int foes = lists.CountAlive(SandboxType::Paper) + lists.CountAlive(SandboxType::Enemy);
    if (allies > 0 && foes > 0) {
        contested = true;
        return;
    }
    // A side placed alone is no fight yet; a fight is over when one of two sides is gone.
    if (!contested) return;
    ended = true;
    std::optional<SandboxType> winner;
    if (allies > 0) winner = SandboxType::Allies;
    if (foes > 0) winner = SandboxType::Enemy;
    if (onFightEnded) onFightEnded(winner);
}

}  // namespace game
