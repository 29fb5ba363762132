/*
 * Carries a battle from joining a side to its result. Join records the side and opens the
 * selection panel, chosen cells land in whichever slot SelectSlot made current, and Fight turns
 * the filled slots into two lined-up sides. From then on each point passes through
 * UpdateFactionState, which scores it and then either calls in a replacement or ends the battle.
 * Fight sets isFighting and Init clears it, so points outside a battle are dropped. tempFaction
 * outlives Init, which lets Again rejoin the last side.
 */
#include "game/modes/garden/ClanBattleManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/game/GameMgr.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/modes/garden/SandboxBattleView.h"
#include "game/modes/garden/SelectBattleSandBoxItem.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"

namespace game {
namespace {

ClanBattleManager* gInstance = nullptr;

// Angles as the player's controller keeps them: above 180 counts as negative.
float Signed(float degrees) {
    // 350 becomes -10, while 180 itself stays 180.
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

engine::Transform* CameraOf(Player& p) {
    PlayerController* c = p.controller.Get();
    return c ? c->camera.Get() : nullptr;
}

}  // namespace

ClanBattleManager* ClanBattleManager::Instance() {
    return gInstance;
}

void ClanBattleManager::Awake() {
    if (!gInstance) gInstance = this;
    Partners::Register<IFactionBattlePartner>(*this);
    Partners::Register<ISandboxBattlePartner>(*this);
    Partners::Register<ISandboxFactionPartner>(*this);
    Partners::Register<IFactionJoinPartner>(*this);
    Init();
}

void ClanBattleManager::Start() {
    for (auto& slot : selectSandboxsItems)
        if (SelectBattleSandBoxItem* s = slot.Get()) s->Wire();
    // The restart pose is the scene's starting one.
    if (Player* p = Player::Instance()) {
        // The body's angles are taken in world space and the camera's in local space; RestartGame
        // has to write each back in the same space.
        restartPoint = p->transform()->position();
        restartPlayerRotation = p->transform()->eulerAngles();
        if (engine::Transform* cam = CameraOf(*p)) restartCameraRotation = cam->localEulerAngles();
    }
    // The result is ignored: the call only gets unusable scene data logged at scene start instead
    // of at the first fight attempt.
    SceneDataValid();
}

void ClanBattleManager::OnDestroy() {
    if (gInstance == this) gInstance = nullptr;
    Partners::Unregister<IFactionBattlePartner>(*this);
    Partners::Unregister<ISandboxBattlePartner>(*this);
    Partners::Unregister<ISandboxFactionPartner>(*this);
    Partners::Unregister<IFactionJoinPartner>(*this);
}

void ClanBattleManager::Init() {
    currentFaction = CurrentFaction::None;
    isFighting = false;
    for (auto& slot : selectSandboxsItems)
        if (SelectBattleSandBoxItem* s = slot.Get()) s->Clear();
    currentSelectedItem.Reset();
    alliesScore = 0;
    enemyScore = 0;
}

bool ClanBattleManager::SceneDataValid() const {
    const size_t slots = selectSandboxsItems.size();
    // Fight indexes the points without further checks, so this must hold first: slot i stands at
    // point i, and both sides use points 0 to 9. Four slots with ten points per side pass; eleven
    // slots fail even with eleven points. Non-empty pools guarantee that a random pool index
    // exists.
    const bool ok = slots > 0 && alliesFactionPoints.size() >= size_t(kSideSize) &&
                    enemyFactionPoints.size() >= size_t(kSideSize) && slots <= size_t(kSideSize) &&
                    !alliesPool.empty() && !enemyPool.empty();
    if (!ok && !validReported) {
        validReported = true;
        engine::Debug::LogError(
            "ClanBattleManager: the scene's battle data is unusable (" + std::to_string(slots) + " slots, " +
            std::to_string(alliesFactionPoints.size()) + "/" + std::to_string(enemyFactionPoints.size()) +
            " faction points, pools " + std::to_string(alliesPool.size()) + "/" +
            std::to_string(enemyPool.size()) + "); the battle cannot start");
    }
    return ok;
}

void ClanBattleManager::Join(CurrentFaction faction) {
    // JoinSide casts a plain number to the enum, so a value such as 0 or 7 can arrive here; it is
    // refused before either faction field changes.
    if (faction != CurrentFaction::Allies && faction != CurrentFaction::Enemy) {
        engine::Debug::LogWarning("ClanBattleManager: no side " + std::to_string(int(faction)) + " to join");
        return;
    }
    // The join buttons are gone while fighting; a late tap changes no side mid-battle.
    if (isFighting) return;
    currentFaction = faction;
    tempFaction = faction;
    ShowSelectPanel();
}

void ClanBattleManager::SelectSlot(SelectBattleSandBoxItem& slot) {
    currentSelectedItem = engine::Ref<SelectBattleSandBoxItem>(&slot);
}

void ClanBattleManager::UpdateSelectSandBoxItem(SandboxSelect& cell) {
    // Without a current slot, as after Init, the cell is ignored.
    if (SelectBattleSandBoxItem* slot = currentSelectedItem.Get()) slot->Set(cell);
}

void ClanBattleManager::ShowSelectPanel() {
    // A cell chosen from the item box hides the box without resuming the game it paused.
    if (GameMgr::state == GameState::Paused) GameMgr::Game_Resume();
    if (SandboxBattleView* view = SandboxBattleView::Instance()) view->UpdateSelectViewState(true);
}

bool ClanBattleManager::CanFight() const {
    if (selectSandboxsItems.empty()) return false;
    // A slot reference that no longer resolves counts as unfilled. Fight relies on this when it
    // dereferences each slot without a null test.
    for (const auto& slot : selectSandboxsItems) {
        const SelectBattleSandBoxItem* s = slot.Get();
        if (!s || !s->Filled()) return false;
    }
    return true;
}

// Counts only references that still resolve, so a stale list entry does not hold a place. Six
// enemies and three paper people give 9, which leaves room for a replacement. With no list owner
// registered the answer is 0.
int ClanBattleManager::SideCount(bool allies) {
    ISandboxUnitsOwner* owner = Partners::Find<ISandboxUnitsOwner>();
    if (!owner) return 0;
    const SandboxUnitLists& lists = owner->LiveUnits();
    auto live = [](const std::vector<engine::Ref<SandboxItem>>& list) {
        int n = 0;
        for (const auto& u : list)
            n += u.Get() ? 1 : 0;
        return n;
    };
    return allies ? live(lists.AllieItems) : live(lists.EnemyItems) + live(lists.paperItems);
}

SandboxItem* ClanBattleManager::SpawnUnit(const std::string& templatePath, const engine::Vector3& at,
                                          bool fight) {
    // RandomSlotTemplate can answer an empty path; that ends here quietly, with nothing taken from
    // the pool.
    if (templatePath.empty()) return nullptr;
    engine::GameObject* go = PoolMgr::Instance().Get(templatePath, at);
    SandboxItem* unit = go ? go->GetComponent<SandboxItem>() : nullptr;
    if (!unit) {
        engine::Debug::LogError("ClanBattleManager: \"" + templatePath + "\" is not a unit");
        if (go) PoolMgr::Instance().Push(go);
        return nullptr;
    }
    if (ISandboxUnitsOwner* owner = Partners::Find<ISandboxUnitsOwner>()) owner->LiveUnits().Add(*unit);
    unit->Init(fight);
    return unit;
}

std::string ClanBattleManager::RandomSlotTemplate() const {
    if (selectSandboxsItems.empty()) return {};
    // Each call draws afresh, so copies may repeat one slot and miss another: with three slots,
    // all seven copies may come from the first.
    const SelectBattleSandBoxItem* s =
        selectSandboxsItems[size_t(engine::Random::Range(0, int(selectSandboxsItems.size())))].Get();
    return s ? s->Template() : std::string();
}

void ClanBattleManager::Fight() {
    // A second start while fighting would line up another twenty units.
    if (isFighting || !SceneDataValid() || !CanFight()) return;
    Player* player = Player::Instance();
    PlayerController* controller = player ? player->controller.Get() : nullptr;
    // The controller stays off while the player is moved and turned below; its Init runs after
    // both, on the final pose.
    if (controller) controller->Disabled();

    const bool ownAllies = OwnSideIsAllies();
    const auto& ownPoints = ownAllies ? alliesFactionPoints : enemyFactionPoints;
    const auto& otherPoints = ownAllies ? enemyFactionPoints : alliesFactionPoints;
    const auto& otherPool = ownAllies ? enemyPool : alliesPool;
    auto pointAt = [](const std::vector<engine::Ref<engine::Transform>>& points, size_t i) {
        const engine::Transform* t = points[i].Get();
        return t ? t->position() : engine::Vector3{0, 0, 0};
    };

    const size_t slots = selectSandboxsItems.size();
    // The copies carry on where the slots stop: with 4 slots, points 0 to 3 hold the chosen units
    // and points 4 to 9 random copies. The copies are skipped when the side already counts ten
    // live units.
    for (size_t i = 0; i < slots; ++i)
        SpawnUnit(selectSandboxsItems[i].Get()->Template(), pointAt(ownPoints, i), false);
    // The chosen units are copied until the side is ten strong.
    if (SideCount(ownAllies) <= kSideSize - 1)
        for (size_t i = slots; i < size_t(kSideSize); ++i)
            SpawnUnit(RandomSlotTemplate(), pointAt(ownPoints, i), false);
    for (size_t i = 0; i < size_t(kSideSize); ++i)
        SpawnUnit(otherPool[size_t(engine::Random::Range(0, int(otherPool.size())))], pointAt(otherPoints, i),
                  false);

    if (player) {
        const engine::Transform* at = (ownAllies ? alliesPlayerPoint : enemyPlayerPoint).Get();
        if (at) player->transform()->SetPosition(at->position());
    }
    if (SandboxBattleView* view = SandboxBattleView::Instance()) view->UpdateSelectViewState(false);
    // Set only once everyone is placed, so a point reported during the line-up is dropped and
    // cannot call in a replacement.
    isFighting = true;
    // The line-up was initialised with `fight` false; here the sandbox as a whole is told to
    // fight. Later replacements get true directly, because the battle is already running.
    if (ISandboxPartner* sandbox = Partners::Find<ISandboxPartner>()) sandbox->SetFighting(true);
    // The direction is measured from the player's new position, so this has to follow SetPosition.
    TurnPlayerToCentre();
    if (controller) {
        controller->Enabled();
        controller->Init();
    }
    engine::Debug::Log(std::string("ClanBattleManager: the battle starts on the ") +
                       (ownAllies ? "allied" : "enemy") + " side");
}

void ClanBattleManager::TurnPlayerToCentre() {
    Player* player = Player::Instance();
    const engine::Transform* centre = centerPoint.Get();
    if (!player || !centre) return;
    const engine::Vector3 from = player->transform()->position();
    const engine::Vector3 dir = centre->position() - from;
    // Standing exactly on the centre gives no direction to look in, so the present view is kept.
    if (dir.x == 0 && dir.y == 0 && dir.z == 0) return;
    const engine::Vector3 look = engine::EulerAngles(engine::LookRotation(dir));
    // The turn is split: pitch goes to the camera and yaw to the body, so a higher or lower centre
    // does not tip the body over.
    if (engine::Transform* cam = CameraOf(*player)) cam->SetLocalEulerAngles({Signed(look.x), 0, 0});
    const engine::Vector3 body = player->transform()->eulerAngles();
    player->transform()->SetEulerAngles({body.x, Signed(look.y), body.z});
}

void ClanBattleManager::UpdateFactionState(SandboxFaction side) {
    UpdateFactionState(side == SandboxFaction::Allies ? CurrentFaction::Allies : CurrentFaction::Enemy);
}

// Despite the name, currentFaction stays as it is. For a player on the allied side, enemyScore
// goes up by one.
void ClanBattleManager::SwitchPlayerSide() {
    if (currentFaction == CurrentFaction::None) return;
    UpdateFactionState(OtherFaction(currentFaction));
}

void ClanBattleManager::UpdateFactionState(CurrentFaction faction) {
    if (!isFighting || faction == CurrentFaction::None) return;
    SandboxBattleView* view = SandboxBattleView::Instance();
    int score = 0;
    if (faction == CurrentFaction::Allies) {
        score = ++alliesScore;
        if (view) view->UpdateAlliesScore(score);
    } else {
        score = ++enemyScore;
        if (view) view->UpdateEnemyScore(score);
    }
    // The battle ends on the winning point: nothing is replaced after it.
    if (score >= kWinningScore) {
        // The winner is settled before the call because EndBattle resets currentFaction through
        // Init.
        EndBattle(faction == currentFaction);
        return;
    }
    if (currentFaction == CurrentFaction::None) return;
    const CurrentFaction loser = OtherFaction(faction);
    const bool loserAllies = loser == CurrentFaction::Allies;
    // A point brings in at most one unit, and only while the side that lost it is below ten: with
    // 9 left one joins, with 10 none does.
    if (SideCount(loserAllies) > kSideSize - 1) return;
    const auto& points = loserAllies ? alliesFactionPoints : enemyFactionPoints;
    if (points.empty()) return;
    const engine::Transform* at = points[size_t(engine::Random::Range(0, int(points.size())))].Get();
    const engine::Vector3 pos = at ? at->position() : engine::Vector3{0, 0, 0};
    const auto& pool = loserAllies ? alliesPool : enemyPool;
    // The player's own side is refilled from the chosen slots, the other side from its scene pool.
    // With an empty pool the path stays empty and SpawnUnit does nothing.
    std::string templ;
    if (loser == currentFaction)
        templ = RandomSlotTemplate();
    else if (!pool.empty())
        templ = pool[size_t(engine::Random::Range(0, int(pool.size())))];
    SpawnUnit(templ, pos, true);
}

void ClanBattleManager::EndBattle(bool win) {
    SandboxBattleView* view = SandboxBattleView::Instance();
    if (view) view->Init();
    // Init has to come before the two messages: with isFighting already false, units that leave
    // the world while they are handled can neither score nor call in replacements.
    Init();
    GameMsg::Send(Msg::SANDBOX_SETDEATH);
    GameMsg::Send(Msg::SANDBOX_CLEARITEM);
    if (view) {
        view->UpdateGameOverInfoText(win);
        view->UpdateGameOverPanelState(true);
    }
    engine::Debug::Log(win ? "ClanBattleManager: the player's side won"
                           : "ClanBattleManager: the player's side lost");
    if (win) {
        GameMgr::Game_DiamondNum(kWinReward);
        GameMsg::Send(Msg::GAME_MESSAGE, std::string("获得紫钻+50"));
    }
}

void ClanBattleManager::RestartGame() {
    if (SandboxBattleView* view = SandboxBattleView::Instance()) view->UpdateGameOverPanelState(false);
    if (Player* player = Player::Instance()) {
        PlayerController* controller = player->controller.Get();
        if (controller) controller->Disabled();
        player->transform()->SetPosition(restartPoint);
        player->transform()->SetEulerAngles(restartPlayerRotation);
        if (engine::Transform* cam = CameraOf(*player)) cam->SetLocalEulerAngles(restartCameraRotation);
        if (controller) {
            controller->Enabled();
            controller->Init();
        }
    }
    GameMgr::Game_Revive();
}

void ClanBattleManager::Again() {
    if (tempFaction == CurrentFaction::None) return;
    if (SandboxBattleView* view = SandboxBattleView::Instance()) view->UpdateGameOverPanelState(false);
    // Join goes through because the finished battle has cleared isFighting. Unlike RestartGame,
    // nothing here moves the player back to the starting pose.
    Join(tempFaction);
    GameMgr::Game_Revive();
}

}  // namespace game
