#pragma once
// The base of every placed thing: paper people, enemies, allies, vehicles and buildings. A unit is
// taken from the pool, set up with Init, lives through its behaviour states and goes back with
// Recycle; the scene's sandbox manager (an ISandboxUnitsOwner) keeps the live lists it is counted in.
//
//   GameObject* go = PoolMgr::Instance().Get("EnemyImp", at);
//   auto* unit = go->GetComponent<SandboxItem>();
//   owner.LiveUnits().Add(*unit);              // the manager lists it by its type
//   unit->Init(owner.Fighting());              // record, health, handlers; state Idle
//   ...
//   unit->SetDeath();                          // or health 0: the death runs, then Recycle
//
// A unit finds its owner through Partners on every use; without one (a unit in a bare test scene)
// it reads the run's catalogue itself, has no target and removes itself from no list.
// The bus handlers (pause, fight switch, clear, forced death, reset) are registered in Init and
// removed in Recycle, so a pooled unit hears nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/player/health/HealthBar.h"
#include "game/player/projectiles/Hits.h"
#include "game/sandbox/catalogue/SandboxItemData.h"
#include "game/sandbox/catalogue/SandboxType.h"
#include "game/voxel/objects/VoxelObjBase.h"

namespace engine {
class MeshRenderer;
}  // namespace engine

namespace game {

class HealthItem;
class SandboxItem;
class SandboxItemDataContainer;

/// A unit's behaviour state.
enum class SandboxState : int32_t { None = 0, Idle = 1, Move = 2, Attack = 3, Hurt = 4, Death = 5 };

/// How a unit attacks.
enum class SandboxAtk : int32_t { Melee = 0, Shoot = 1, None = 2 };

/// The live units of a scene by side, in the order they were placed. The sandbox manager owns one;
/// the target search scans it.
class SandboxUnitLists {
public:
    std::vector<engine::Ref<SandboxItem>> paperItems;
    std::vector<engine::Ref<SandboxItem>> EnemyItems;
    std::vector<engine::Ref<SandboxItem>> AllieItems;

    /// Appends `item` to the list of its type (paper, enemy or ally; other kinds are not listed).
    /// A unit already listed is not added twice.
    void Add(SandboxItem& item);
    /// Takes `item` out of every list; entries whose unit is gone are dropped on the way.
    void Remove(const SandboxItem& item);
    /// The list of `type`, or null for a kind that is not listed.
    std::vector<engine::Ref<SandboxItem>>* ListOf(SandboxType type);
    const std::vector<engine::Ref<SandboxItem>>* ListOf(SandboxType type) const;
    /// Live, not dead units of `type` in the list.
    int CountAlive(SandboxType type) const;
    /// The live, not dead unit of `type` nearest `from` and closer than `within`, or null (what a
    /// bot or a scripted scene turns on).
    SandboxItem* NearestAlive(SandboxType type, const engine::Vector3& from, float within = 1e9f) const;
    void Clear();
};

/// The nearest opponent of `item`: for a paper person or an enemy the nearest ally, else
/// `fallback` (the player's health) when no ally is closer than 1000; for an ally the nearest paper
/// person or enemy (paper people first in the scan), else nothing; for other kinds nothing. Ties
/// keep the earlier unit; units that are gone, dead or not live are passed over.
HealthItem* FindSandboxTarget(const SandboxItem& item, const SandboxUnitLists& lists, HealthItem* fallback);

/// What units ask of the scene's sandbox manager. The manager implements it and registers with
/// Partners when it wakes.
class ISandboxUnitsOwner {
public:
    /// The live lists the manager keeps.
    virtual SandboxUnitLists& LiveUnits() = 0;
    /// The catalogue units read their records from.
    virtual const SandboxItemDataContainer& SandboxCatalogue() const = 0;
    /// Whether a fight is on (units placed now start fighting).
    virtual bool Fighting() const = 0;
    /// The opponent `item` should chase now, or null (FindSandboxTarget over LiveUnits()).
    virtual HealthItem* FindTarget(const SandboxItem& item) = 0;
    /// `item` leaves the world: out of the live lists (and whatever else the manager counts).
    virtual void RemoveItem(SandboxItem& item) = 0;

protected:
    ~ISandboxUnitsOwner() = default;
};

/// The side that scores when a unit leaves the world.
enum class SandboxFaction : int32_t { Allies = 0, Enemy = 1 };

/// The faction battle (the mode where the two sides count their losses). May be absent.
class ISandboxFactionPartner {
public:
    /// `side` scores a point: a unit of the other side left the world.
    virtual void UpdateFactionState(SandboxFaction side) = 0;

protected:
    ~ISandboxFactionPartner() = default;
};

class SandboxItem : public engine::Component, public IHealthBarUnit, public IRecyclable, public IUnitTarget {
public:
    SandboxItem();
    ~SandboxItem() override;

    // ---- scene data (set on the object template) ----
    SandboxType type = SandboxType::Paper;
    SandboxAtk atk = SandboxAtk::None;
    engine::Ref<HealthItem> healthItem;
    /// Renderer whose bounds give the unit's centre; none: the unit's position.
    engine::Ref<engine::MeshRenderer> renderer;

    // ---- state ----
    SandboxState state = SandboxState::None;
    /// The unit's own copy of its catalogue record (none for buildings, or when the catalogue has
    /// no entry for the template).
    std::optional<SandboxItemData> sandboxItemData;
    bool dead = false;
    bool inited = false;
    bool attacking = false;
    float currentAtkRange = 0;
    /// Remaining attack cool-down, seconds.
    float timer = 0;

    // ---- life ----
    /// Set-up after the unit is taken from the pool; `fight` says whether a fight is on.
    virtual void Init(bool fight);
    /// The placing gun grabs the unit.
    virtual void Take() {}
    /// The placing gun drags the unit to `pos`.
    virtual void Move(const engine::Vector3& pos);
    /// The placing gun lets go.
    virtual void Put() {}
    virtual void GamePaused(bool paused) { (void)paused; }
    virtual void FightState(bool fight) { (void)fight; }
    /// Forced death (the fighting kinds run their whole death at once).
    virtual void SetDeath() {}
    /// Out of the lists, handlers removed, back to the pool.
    void Recycle() override;

    // ---- the state machine: one operation per state, run every frame by the fighting kinds ----
    virtual void StateNone() {}
    virtual void StateIdle() {}
    virtual void StateMove() {}
    virtual void StateAttack() {}
    virtual void StateHurt() {}
    virtual void StateDeath() {}
    virtual void ChangeNone() { state = SandboxState::None; }
    virtual void ChangeIdle() { state = SandboxState::Idle; }
    virtual void ChangeMove() { state = SandboxState::Move; }
    virtual void ChangeAttack() { state = SandboxState::Attack; }
    virtual void ChangeHurt() { state = SandboxState::Hurt; }
    virtual void ChangeDeath() { state = SandboxState::Death; }
    virtual bool OnNavMesh() const { return true; }

    /// The centre of `renderer`'s bounds, else the unit's position (the placing gun aims at it).
    engine::Vector3 CenterPoint() const;
    /// Looks the unit's record up (paper, enemy, ally and vehicle only) under its template's name.
    void GetSandboxData();

    /// The scene's sandbox manager, or null.
    static ISandboxUnitsOwner* Owner();

    // ---- the health bar's view of the unit ----
    bool BarIsEnemy() const override { return type == SandboxType::Paper || type == SandboxType::Enemy; }
    float CatalogueHealth() const override;
    float BarBaseHeight() const override;

    // ---- what bullets see ----
    UnitKind TargetKind() const override;
    /// Paper people and enemies: the monsters' own bullets spare them.
    bool IsEnemyUnit() const override { return BarIsEnemy(); }

protected:
    /// Called from Recycle before the unit leaves the lists (the fighting kinds drop their target).
    virtual void BeforeRecycle() {}

private:
    void RegisterHandlers();
    void RemoveHandlers();
    void OnClearItem() { Recycle(); }
    void OnSetDeath() { SetDeath(); }
    void OnGameReset() { Recycle(); }
    void OnGamePaused(bool paused) { GamePaused(paused); }
    void OnFightState(bool fight) { FightState(fight); }
    bool handlersRegistered = false;
    /// Pushed to the pool by Recycle and not set up again since: a second Recycle does nothing
    /// (a pooled object queued twice would be handed out twice).
    bool pooled = false;
};

}  // namespace game
