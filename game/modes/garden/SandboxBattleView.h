#pragma once
// The faction battle's panels: the selection panel (a row of slots with their add buttons, fight,
// cancel, reset), the score panel with the two sides' points and their "我方"/"敌方" tags, the
// game-over panel (restart, again) and the two first-time guide panels. A scene component, not a
// view: the battle manager reaches it through Instance().
//
//   SandboxBattleView::Instance()->UpdateSelectViewState(true);   // a side was joined

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/modes/garden/CurrentFaction.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class SandboxBattleView final : public engine::Component {
public:
    /// The stored setting that is 1 once the first-time guide was confirmed.
    static constexpr const char* kGuideKey = "GardenWar";

    engine::Ref<engine::ui::Button> cancelBtn, fightBtn, resetBtn, restartBtn, againBtn, guideNextBtn,
        guideOKBtn;
    std::vector<engine::Ref<engine::ui::Button>> addSandboxItemBtns;
    engine::Ref<engine::GameObject> fightScore;
    engine::Ref<engine::ui::Text> alliesScoreText, enemyScoreText, alliesScoreTagText, enemyScoreTagText,
        gameOverInfoText;
    engine::Ref<engine::GameObject> selectSandboxItemPanel, gameOverPanel, guidePanel1, guidePanel2;

    /// The last view created (and still alive), or null.
    static SandboxBattleView* Instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Score panel hidden, both scores "0".
    void Init();
    /// Showing reports the faction-panel screen state first.
    void UpdateSelectViewState(bool show);
    void UpdateScoreViewState(bool show);
    void UpdateFactionScoreTag(CurrentFaction faction);
    void UpdateAlliesScore(int score);
    void UpdateEnemyScore(int score);
    void UpdateGameOverPanelState(bool show);
    void UpdateGameOverInfoText(bool isWin);

    // The buttons (public so the flows can be driven directly).
    void OnClick_Add();
    void OnClick_Fight();
    void OnClick_Cancel();
    void OnClick_Reset();
    void OnClick_Restart();
    void OnClick_Again();
    void OnClick_GuideNext();
    void OnClick_GuideOK();

private:
    bool wired = false;
};

}  // namespace game
