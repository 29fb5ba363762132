#pragma once
// The death screen and its revive paths. While free revives last it offers only the free revive;
// after that a revive for diamonds, one for a watched video, a retry of the mode and the way home.
// In the flying-car mode it also tells how far the giant is torn down, and its own button (shown
// only in that mode) brings the player back at the mode's revive point.
//
//   dead->freeReviveBtn = button;  dead->freeReviveNumText = text;  ...   // scene data, each optional
//   GameUI::ShowView(View::DeadView);                                     // the player's death does it
//
// It reaches the player (free revives, where to come back), so it lives with the HUD.

#include "engine/scene/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/ViewBase.h"

namespace game {

class DeadView final : public ViewBase {
public:
    DeadView() { type = View::DeadView; }
    engine::Ref<engine::ui::Button> freeReviveBtn, diamondReviveBtn, reviveBtn, retryBtn, homeBtn,
        flyCarReviveBtn;
    engine::Ref<engine::ui::Text> freeReviveNumText, destroyInfoText, rewardInfoText;

    /// Diamonds a revive costs.
    static constexpr int kDiamondRevivePrice = 5;

    void Register() override;
    void Show(Action callback) override;
    void Hide(Action callback) override;

    void OnClick_FreeReviveBtn();
    /// Five diamonds, or the notice "当前钻石不足" and the player stays dead.
    void OnClick_DiamondReviveBtn();
    /// A revive after a watched video.
    void OnClick_ReviveBtn();
    void OnClick_RetryBtn();
    void OnClick_HomeBtn();
    /// Back at the flying-car mode's revive point.
    void OnClick_FlyCarReviveBtn();
    /// In the flying-car mode every revive brings the player back at the mode's revive point (he
    /// died on the kill ground); true when he was moved.
    bool ComeBackAtFlyCarPoint();

private:
    bool wired = false;
    // One revive per death: a second tap before the view has gone must not pay or revive twice.
    bool reviving = false;
};

}  // namespace game
