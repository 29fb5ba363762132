/*
 * Shows the faction battle's panels and turns its button clicks into calls on ClanBattleManager.
 * The manager holds the battle's state and calls back here to change scores, the selection panel
 * and the result, so the two find each other through their static instances and tolerate the other
 * being absent. A round goes from the selection panel to the item box and back, then to the score
 * display and finally the game-over panel. The guide's seen flag is the one thing kept in the
 * settings.
 */
#include "game/modes/garden/SandboxBattleView.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/game/GameMgr.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/publisher/Constant.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/modes/garden/ClanBattleManager.h"
#include "game/sandbox/boxes/BoxViews.h"

namespace game {
namespace {

SandboxBattleView* gInstance = nullptr;

std::string Tr(const std::string& key) {
    // A text without a table entry is shown as its own key, so a missing translation still leaves
    // something readable.
    return LocalizationManager::GetInstance().GetValue(key).value_or(key);
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get()) g->SetActive(on);
}

void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
    if (engine::ui::Text* text = t.Get()) text->SetText(s);
}

void Click4() {
    SoundMgr::Instance().PlayOneShot(Sounds::Click4);
}

void Wire(const engine::Ref<engine::ui::Button>& b, SandboxBattleView* view,
          void (SandboxBattleView::*fn)()) {
    engine::ui::Button* button = b.Get();
    if (!button) return;
    // The listener holds a reference instead of the raw view pointer, so a click after the view is
    // gone resolves to null and does nothing.
    const engine::Ref<SandboxBattleView> self(view);
    button->onClick.AddListener([self, fn] {
        if (SandboxBattleView* v = self.Get()) (v->*fn)();
    });
}

}  // namespace

SandboxBattleView* SandboxBattleView::Instance() {
    return gInstance;
}

void SandboxBattleView::Awake() {
    gInstance = this;
}

void SandboxBattleView::OnDestroy() {
    if (gInstance == this) gInstance = nullptr;
}

void SandboxBattleView::Start() {
    // Listeners add up, so wiring a button a second time would run its handler twice per click.
    if (!wired) {
        wired = true;
        Wire(cancelBtn, this, &SandboxBattleView::OnClick_Cancel);
        Wire(fightBtn, this, &SandboxBattleView::OnClick_Fight);
        Wire(resetBtn, this, &SandboxBattleView::OnClick_Reset);
        Wire(restartBtn, this, &SandboxBattleView::OnClick_Restart);
        Wire(againBtn, this, &SandboxBattleView::OnClick_Again);
        Wire(guideNextBtn, this, &SandboxBattleView::OnClick_GuideNext);
        Wire(guideOKBtn, this, &SandboxBattleView::OnClick_GuideOK);
        for (const auto& b : addSandboxItemBtns)
            Wire(b, this, &SandboxBattleView::OnClick_Add);
    }
    Init();
    SetActive(selectSandboxItemPanel, false);
    SetActive(gameOverPanel, false);
    // Anything but a confirmed guide (absent, 0, unreadable) shows it again.
    const bool seen = engine::Settings().GetInt(kGuideKey, 0) == 1;
    SetActive(guidePanel1, !seen);
    SetActive(guidePanel2, false);
}

void SandboxBattleView::Init() {
    UpdateScoreViewState(false);
    UpdateAlliesScore(0);
    UpdateEnemyScore(0);
}

void SandboxBattleView::UpdateSelectViewState(bool show) {
    // Only showing changes the screen state; hiding leaves it to whatever comes next, such as the
    // box view or the fight.
    if (show) Constant::Instance().changeState(ScreenState::FactionPanel);
    SetActive(selectSandboxItemPanel, show);
}

void SandboxBattleView::UpdateScoreViewState(bool show) {
    SetActive(fightScore, show);
}

void SandboxBattleView::UpdateFactionScoreTag(CurrentFaction faction) {
    if (faction == CurrentFaction::None) return;
    // The tags are relative to the player: on the allied side the allies' score reads 我方 (our
    // side) and the enemies' 敌方 (enemy side), and on the enemy side the two swap.
    const bool allies = faction == CurrentFaction::Allies;
    SetText(alliesScoreTagText, Tr(allies ? "我方" : "敌方"));
    SetText(enemyScoreTagText, Tr(allies ? "敌方" : "我方"));
}

void SandboxBattleView::UpdateAlliesScore(int score) {
    SetText(alliesScoreText, std::to_string(score));
}

void SandboxBattleView::UpdateEnemyScore(int score) {
    SetText(enemyScoreText, std::to_string(score));
}

void SandboxBattleView::UpdateGameOverPanelState(bool show) {
    SetActive(gameOverPanel, show);
}

void SandboxBattleView::UpdateGameOverInfoText(bool isWin) {
    // Two lines of the text table: the table keeps one line per text.
    SetText(gameOverInfoText,
            isWin ? Tr("你所在的阵营胜利") + "\n\n" + Tr("奖励：50钻石") : Tr("你所在的阵营失败"));
}

void SandboxBattleView::OnClick_Add() {
    Click4();
    const ClanBattleManager* battle = ClanBattleManager::Instance();
    const CurrentFaction side = battle ? battle->currentFaction : CurrentFaction::None;
    // The box offers units for the joined side only. Once a cell is chosen, the manager's
    // ShowSelectPanel resumes the game paused here and brings the selection panel back, which is
    // why the panel can be hidden below.
    GameMgr::Game_Paused(View::BoxView);
    BoxView* box = engine::GameObject::FindObjectOfType<BoxView>(true);
    if (side == CurrentFaction::Enemy) {
        if (box) box->ShowEnemyView();
    } else if (side == CurrentFaction::Allies) {
        if (box) box->ShowAlliesView();
    } else {
        engine::Debug::LogError("状态异常");
    }
    UpdateSelectViewState(false);
}

void SandboxBattleView::OnClick_Fight() {
    Click4();
    ClanBattleManager* battle = ClanBattleManager::Instance();
    if (!battle) return;
    if (!battle->CanFight()) {
        GameMsg::Send(Msg::GAME_MESSAGE, std::string("战斗盟友/怪物未选满，请继续选择!"));
        return;
    }
    // Fight returns nothing, so isFighting is read afterwards to learn whether it went ahead. The
    // score display and the join buttons change only after a real start.
    battle->Fight();
    if (!battle->isFighting) return;  // the scene's data refused the line-up (logged)
    UpdateSelectViewState(false);
    UpdateScoreViewState(true);
    UpdateFactionScoreTag(battle->currentFaction);
    GameMsg::Send(Msg::UPDATE_JOINENEMYBTNSTATE, false);
    GameMsg::Send(Msg::UPDATE_JOINALLIESBTNSTATE, false);
}

void SandboxBattleView::OnClick_Cancel() {
    Click4();
    Init();
    // Cancelling leaves the side as well as emptying the slots: Init sets currentFaction to None,
    // so the player has to join again before choosing units.
    if (ClanBattleManager* battle = ClanBattleManager::Instance()) battle->Init();
    UpdateSelectViewState(false);
}

void SandboxBattleView::OnClick_Reset() {
    Click4();
    Init();
    if (ClanBattleManager* battle = ClanBattleManager::Instance()) {
        battle->Init();
        // Init has just cleared the side, but the selection panel stays open, and OnClick_Add
        // needs a side to pick the right box view. The remembered one is therefore put back,
        // leaving only slots and scores reset.
        battle->currentFaction = battle->tempFaction;
    }
}

void SandboxBattleView::OnClick_Restart() {
    if (ClanBattleManager* battle = ClanBattleManager::Instance()) battle->RestartGame();
}

void SandboxBattleView::OnClick_Again() {
    if (ClanBattleManager* battle = ClanBattleManager::Instance()) battle->Again();
}

void SandboxBattleView::OnClick_GuideNext() {
    SetActive(guidePanel1, false);
    SetActive(guidePanel2, true);
}

void SandboxBattleView::OnClick_GuideOK() {
    SetActive(guidePanel2, false);
    // If the write fails the guide still closes for now, but Start will not find the 1 it looks
    // for and shows the guide again.
    if (!engine::Settings().SetInt(kGuideKey, 1))
        engine::Debug::LogError("SandboxBattleView: the guide's seen flag could not be stored");
}

}  // namespace game
