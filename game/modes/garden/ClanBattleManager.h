#pragma once
// The GardenWar faction battle: ten against ten. The player joins a side, fills the selection slots
// with units from the item box and starts the fight; the chosen units (and random copies of them)
// line up at the side's faction points, ten units from the other side's pool face them. Every unit
// that leaves the world (and the player's death) gives the other side a point, and its side gets a
// replacement while it has fewer than ten; the first side to 50 wins (50 diamonds for the player).
//
//   ClanBattleManager* battle = ClanBattleManager::Instance();
//   battle->Join(CurrentFaction::Allies);                // the HUD's join button
//   battle->UpdateSelectSandBoxItem(cell);              // an item cell chosen for the current slot
//   if (battle->CanFight()) battle->Fight();            // the view's fight button
//
// The scene supplies the slots, pools and points; a scene with more slots than faction points or
// fewer than ten points per side is refused (logged, the battle cannot start). Units join the
// sandbox manager's lists (ISandboxUnitsOwner); the fight is started through ISandboxPartner.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/partners/ModePartners.h"
#include "game/modes/garden/CurrentFaction.h"
#include "game/player/partners/PlayerPartners.h"
#include "game/sandbox/select/SandboxSelect.h"
#include "game/sandbox/units/SandboxItem.h"

namespace engine {
class Transform;
}

namespace game {

class SelectBattleSandBoxItem;

class ClanBattleManager final : public engine::Component,
                                public IFactionBattlePartner,
                                public ISandboxBattlePartner,
                                public ISandboxFactionPartner,
                                public IFactionJoinPartner {
public:
    static constexpr int kSideSize = 10;
    static constexpr int kWinningScore = 50;
    static constexpr int kWinReward = 50;

    CurrentFaction currentFaction = CurrentFaction::None;
    CurrentFaction tempFaction = CurrentFaction::None;
    bool isFighting = false;
    int alliesScore = 0, enemyScore = 0;
    std::vector<engine::Ref<SelectBattleSandBoxItem>> selectSandboxsItems;
    engine::Ref<SelectBattleSandBoxItem> currentSelectedItem;
    /// Object template paths of the units of the side the player has not joined.
    std::vector<std::string> alliesPool, enemyPool;
    std::vector<engine::Ref<engine::Transform>> alliesFactionPoints, enemyFactionPoints;
    engine::Ref<engine::Transform> alliesPlayerPoint, enemyPlayerPoint, centerPoint;
    engine::Vector3 restartPoint{0, 0, 0}, restartPlayerRotation{0, 0, 0}, restartCameraRotation{0, 0, 0};

    /// The first manager created (and still alive), or null.
    static ClanBattleManager* Instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// No side, not fighting, every slot empty, no current slot, both scores 0.
    void Init();
    /// The HUD's join button: `faction` joined (and remembered) and the selection panel opened.
    void Join(CurrentFaction faction);
    /// Makes `slot` the one the next chosen cell goes into.
    void SelectSlot(SelectBattleSandBoxItem& slot);
    /// Every slot holds a cell.
    bool CanFight() const;
    /// Lines both sides up and starts the fight (see the header comment).
    void Fight();
    /// One point for `faction` while fighting: replacement for the losing side, the end at 50.
    void UpdateFactionState(CurrentFaction faction);
    /// Back to the scene-start pose, side not joined, the player revived.
    void RestartGame();
    /// The last joined side joined again (slots empty), the player revived; nothing without one.
    void Again();
    /// The scene's data is usable: slots fit the faction points, ten points per side.
    bool SceneDataValid() const;

    // ISandboxBattlePartner (the item cells of this mode).
    void UpdateSelectSandBoxItem(SandboxSelect& cell) override;
    void ShowSelectPanel() override;
    // ISandboxFactionPartner (a unit left the world).
    void UpdateFactionState(SandboxFaction side) override;
    // IFactionJoinPartner (the HUD's join buttons).
    void JoinSide(int32_t faction) override { Join(CurrentFaction(faction)); }
    // IFactionBattlePartner (the player's death): the side the player is not on scores.
    void SwitchPlayerSide() override;
    bool IsFighting() const override { return isFighting; }

private:
    /// The own side for the line-up: allies for Allies, enemies for Enemy and None.
    bool OwnSideIsAllies() const { return currentFaction == CurrentFaction::Allies; }
    /// Units of a side in the sandbox lists: allies, or enemies plus paper people.
    static int SideCount(bool allies);
    /// Takes `templatePath` from the pool at `at`, lists it and initialises it with `fight`.
    static SandboxItem* SpawnUnit(const std::string& templatePath, const engine::Vector3& at, bool fight);
    std::string RandomSlotTemplate() const;
    void EndBattle(bool win);
    void TurnPlayerToCentre();
    mutable bool validReported = false;
};

}  // namespace game
