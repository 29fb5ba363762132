#pragma once
// A guarded diamond. The player touching it calls up three to five enemy guardians on the
// navigation mesh 30 to 70 m away; killing them all pays one diamond, and the diamond goes back to
// the pool while the spawner lays out the next one elsewhere.
//
//   auto* d = go->AddComponent<Diamond>();
//   d->enemyPrefabs = {"Sandbox/Enemy1", "Sandbox/Enemy2"};
//
// A sandbox enemy guardian reports its death itself (its `diamond`, which it forgets once told);
// any other guardian carries a DiamondGuard that hooks its health's death instead. Either way each
// guardian reports once, and the diamond pays once per call-up.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/sandbox/units/SandboxPeople.h"

namespace game {

class DiamondGuard;

/// Where a guardian may stand: a navigation-mesh point near a random try.
struct GuardianPointRules {
    float range = 70;        ///< tries lie inside this sphere around the diamond; mesh search radius
    float minDistance = 30;  ///< a try this close to the diamond is refused
    int tries = 15;
};

/// The nearest navigation-mesh point (any area) within `maxDistance` of `p`, if any.
using NavPointSampler =
    std::function<std::optional<engine::Vector3>(const engine::Vector3& p, float maxDistance)>;

/// The navigation mesh of the open scene (any area).
std::optional<engine::Vector3> SampleSceneNavMesh(const engine::Vector3& p, float maxDistance);

/// Looks for a guardian's point around `centre` (bounded by rules.tries); none, with the warning
/// "未找到有效的导航点", when every try fails. A failed search is never a point (the origin once
/// stood for "none", which put guardians at the world's centre).
std::optional<engine::Vector3> FindGuardianPoint(const engine::Vector3& centre, const NavPointSampler& sample,
                                                 const GuardianPointRules& rules = {});

class Diamond final : public engine::Component, public IGuardedDiamond {
public:
    /// Guardian templates (enemy units); one is drawn for each guardian.
    std::vector<std::string> enemyPrefabs;
    int minEnemies = 3;
    int maxEnemies = 5;
    int remainingEnemies = 0;
    /// Guardians are out.
    bool enemiesSpawned = false;
    /// Searches for guardians' points per guardian before giving that guardian up.
    static constexpr int kGuardianAttempts = 3;

    /// Where guardians may stand; the scene's navigation mesh unless replaced (tests).
    NavPointSampler navSampler = SampleSceneNavMesh;
    GuardianPointRules pointRules;

    /// A guardian died (its DiamondGuard calls this): logs "敌人-1", and the last one's death pays.
    void CheckForVictoryConditions() override;
    /// The guardians called up and still standing for this diamond.
    std::vector<engine::GameObject*> Guardians() const;

    void OnTriggerEnter(engine::Collider* other) override;

private:
    /// Calls up the guardians; false (nothing out) when not one could be placed.
    bool SpawnGuardians();
    /// Whether `unit` still stands as one of this diamond's guardians.
    bool Guards(const engine::GameObject& unit) const;
    std::vector<engine::Ref<engine::GameObject>> guards;
};

/// Sits on a guardian and reports its death to the diamond it guards, once.
class DiamondGuard final : public engine::Component {
public:
    engine::Ref<Diamond> diamond;

    /// Guards `d` from now on: hooks the guardian's armed health (call after the unit's own Init).
    /// False, with a warning, when the guardian has no health to hook.
    bool Guard(Diamond* d);
    /// The guardian's death: tells the diamond and forgets it, so a second call does nothing.
    void Died();
};

}  // namespace game
