/*
 * Runs a diamond from the player's touch to its payout. The touch calls up guardians, each placed
 * on a mesh point and linked back to the diamond, and their deaths arrive at
 * CheckForVictoryConditions, which counts them down, pays on the last and returns the diamond to
 * the pool. Two records are kept: remainingEnemies decides the payout, while the guards list shows
 * whether anyone still stands. DiamondGuard supplies the link for units that are not a
 * SandboxEnemy, by wrapping their health's death hook.
 */
#include "game/pickups/diamonds/Diamond.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/game/GameMgr.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/pickups/diamonds/DiamondSpawner.h"
#include "game/pickups/holders/PickupUnits.h"
#include "game/player/health/HealthItem.h"

namespace game {

std::optional<engine::Vector3> SampleSceneNavMesh(const engine::Vector3& p, float maxDistance) {
    engine::NavMeshHit hit;
    if (!engine::NavMesh::SamplePosition(p, hit, maxDistance, engine::NavMesh::AllAreas)) return std::nullopt;
    return hit.position;
}

std::optional<engine::Vector3> FindGuardianPoint(const engine::Vector3& centre, const NavPointSampler& sample,
                                                 const GuardianPointRules& rules) {
    const float minSq = rules.minDistance * rules.minDistance;
    // An empty sampler ends the loop at once and is reported like a failed search.
    for (int i = 0; i < rules.tries && sample; ++i) {
        const engine::Vector3 p = centre + engine::Random::InsideUnitSphere() * rules.range;
        const engine::Vector3 d = p - centre;
        // Squared lengths are compared, so with a minimum of 30 a try needs more than 900. The
        // rule binds the try, not the mesh point found near it.
        if (glm::dot(d, d) <= minSq) continue;
        if (auto onMesh = sample(p, rules.range)) return onMesh;
    }
    engine::Debug::LogWarning("未找到有效的导航点");
    return std::nullopt;
}

// ---------------------------------------------------------------- the diamond

void Diamond::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->gameObject()->CompareTag("Player")) return;
    if (enemiesSpawned && Guardians().empty()) {
        // Every guardian went without dying (the sandbox was cleared): the diamond may be fought
        // for again rather than stay out of reach for good.
        engine::Debug::LogWarning("Diamond guardians gone without a fight: calling them up again", name());
        // The same touch then goes on to the call-up below.
        enemiesSpawned = false;
    }
    if (enemiesSpawned) {
        GameMsg::Send(Msg::GAME_MESSAGE, std::string("击败所有钻石守卫者即可获得"));
        return;
    }
    if (!SpawnGuardians()) return;
    if (ISandboxPartner* sandbox = Partners::Find<ISandboxPartner>()) sandbox->SetFighting(true);
    GameMsg::Send(Msg::GAME_MESSAGE, std::string("钻石守卫者出现，请击败他们"));
    // Set only after a successful call-up, so a failed one can be tried again at the next touch.
    enemiesSpawned = true;
    engine::Debug::Log(fmt::format("Diamond guardians out: {}", remainingEnemies), name());
}

bool Diamond::SpawnGuardians() {
    guards.clear();
    if (enemyPrefabs.empty()) {
        engine::Debug::LogWarning("Diamond has no guardian templates", name());
        return false;
    }
    // The upper bound is exclusive, hence the + 1: 3 and 5 draw from Range(3, 6), giving 3, 4 or
    // 5. A maximum below the minimum counts as the minimum.
    const int count = engine::Random::Range(minEnemies, std::max(minEnemies, maxEnemies) + 1);
    // Starts at the full number and loses one for each guardian that fails below, so it ends equal
    // to the size of guards. Four wanted and one without a point leave three to kill.
    remainingEnemies = count;
    const engine::Vector3 centre = transform()->position();
    for (int i = 0; i < count; ++i) {
        std::optional<engine::Vector3> point;
        // With the default rules this makes up to 3 searches of 15 tries, 45 in all, for one
        // guardian.
        for (int attempt = 0; attempt < kGuardianAttempts && !point; ++attempt) {
            point = FindGuardianPoint(centre, navSampler, pointRules);
            if (!point)
                engine::Debug::LogWarning(fmt::format("未找到有效的敌人生成点，第{0}次尝试", i + 1), name());
        }
        if (!point) {
            // Given up on this guardian: one fewer to kill, so the diamond stays winnable.
            --remainingEnemies;
            continue;
        }
        const std::string& templ = enemyPrefabs[size_t(engine::Random::Range(0, int(enemyPrefabs.size())))];
        engine::GameObject* unit = PoolMgr::Instance().Get(templ, *point, engine::Quaternion{1, 0, 0, 0});
        if (!unit) {
            --remainingEnemies;
            continue;
        }
        if (IPickupUnits* units = FindPickupUnits("diamond guardian")) units->AddGuardian(unit);
        if (auto* enemy = unit->GetComponent<SandboxEnemy>()) {
            enemy->diamond = engine::Ref<engine::Component>(this);
        } else {
            // A pooled unit may still carry the guard from an earlier use; it is linked anew
            // rather than given a second one.
            auto* guard = unit->GetComponent<DiamondGuard>();
            if (!guard) guard = unit->AddComponent<DiamondGuard>();
            // Without a health hook the death could not be reported, and counting the unit would
            // keep the diamond from ever paying.
            if (!guard->Guard(this)) {
                --remainingEnemies;
                continue;
            }
        }
        guards.emplace_back(unit);
    }
    if (remainingEnemies <= 0) {
        engine::Debug::LogWarning("No guardian could be called up: the diamond waits", name());
        remainingEnemies = 0;
        guards.clear();
        return false;
    }
    return true;
}

// Units are pooled, so a live reference proves little: the unit may be inactive or already
// guarding another diamond. It counts only while active and linked to this one; Died clears the
// link of a beaten DiamondGuard unit.
bool Diamond::Guards(const engine::GameObject& unit) const {
    if (!unit.activeInHierarchy()) return false;
    if (const auto* enemy = unit.GetComponent<SandboxEnemy>())
        return enemy->diamond.Get() == this && !enemy->dead;
    const auto* guard = unit.GetComponent<DiamondGuard>();
    return guard && guard->diamond.Get() == this;
}

std::vector<engine::GameObject*> Diamond::Guardians() const {
    std::vector<engine::GameObject*> out;
    for (const auto& ref : guards)
        if (engine::GameObject* g = ref.Get(); g && Guards(*g)) out.push_back(g);
    return out;
}

void Diamond::CheckForVictoryConditions() {
    engine::Debug::Log("敌人-1", name());
    --remainingEnemies;
    // With three guardians the count goes 2, 1, 0 and the third death pays. Once enemiesSpawned is
    // false a late report cannot pay again.
    if (remainingEnemies > 0 || !enemiesSpawned) return;
    enemiesSpawned = false;
    remainingEnemies = 0;
    guards.clear();
    GameMgr::Game_DiamondNum(1);
    GameMsg::Send(Msg::GAME_MESSAGE, std::string("获得紫钻+1"));
    const engine::Vector3 at = transform()->position();
    // Runs before the Push: the spawner may draw its replacement from the pool, and a diamond
    // already pushed could be handed straight back.
    if (DiamondSpawner* spawner = DiamondSpawner::Instance()) spawner->RecycleDiamond(at);
    PoolMgr::Instance().Push(gameObject());
}

// ---------------------------------------------------------------- the guardian's link

bool DiamondGuard::Guard(Diamond* d) {
    diamond = engine::Ref<Diamond>(d);
    HealthItem* health = gameObject()->GetComponent<HealthItem>();
    if (!health) health = gameObject()->GetComponentInChildren<HealthItem>(true);
    if (!health) {
        engine::Debug::LogWarning("Diamond guardian has no health: it cannot be beaten", name());
        diamond = {};
        return false;
    }
    // The unit's own death runs after the diamond hears of it, as a guardian's death tells its
    // diamond before the unit goes back to the pool. The unit's next Init replaces the whole hook.
    engine::Ref<DiamondGuard> self(this);
    // The old hook is moved into the capture before the new one is assigned, so it is not lost. If
    // Guard runs twice on one hook, Died is called twice and the second call finds no diamond.
    health->deathAction = [self, own = std::move(health->deathAction)] {
        if (DiamondGuard* g = self.Get()) g->Died();
        if (own) own();
    };
    return true;
}

void DiamondGuard::Died() {
    Diamond* d = diamond.Get();
    // Cleared before the diamond is told, so a repeated call during the payout finds nothing to
    // report.
    diamond = {};
    if (d) d->CheckForVictoryConditions();
}

}  // namespace game
