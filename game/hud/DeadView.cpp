/*
 * Runs the death screen, from the choice of buttons to the revive, restart or return home.
 * Register wires the buttons once; Show picks which of them fit the player's free revives and the
 * mode, and clears reviving. Each way back to life checks and sets reviving, moves the player to
 * the flying-car point if there is one and calls GameMgr::Game_Revive, so one showing gives at
 * most one revive. The flag stays set until the next Show.
 */
#include "game/hud/DeadView.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/core/localization/DataEmbeddingPointMgr.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/partners/ModePartners.h"
#include "game/core/partners/Partners.h"
#include "game/core/publisher/Constant.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/player/player/Player.h"

namespace game {
namespace {

void Click() {
    SoundMgr::Instance().PlayOneShot(Sounds::Click1);
}

void Report(AnalyticType type, const AnalyticsReport& r) {
    if (DataEmbeddingPointMgr* a = DataEmbeddingPointMgr::instance()) a->ReportAnalytics(type, r);
}

// Falls back to the key itself, so a missing translation still shows the Chinese text.
std::string Tr(const std::string& key) {
    return LocalizationManager::GetInstance().GetValue(key).value_or(key);
}

// The table's text of `key` with its "{0}" replaced by `arg`.
std::string Format(const std::string& key, const std::string& arg) {
    std::string s = Tr(key);
    // Replaces the first "{0}" only, 3 being its length; a text without one is left as it is and
    // arg does not appear.
    if (size_t at = s.find("{0}"); at != std::string::npos) s.replace(at, 3, arg);
    return s;
}

void Shown(const engine::Ref<engine::ui::Button>& b, bool on) {
    if (engine::ui::Button* button = b.Get()) button->gameObject()->SetActive(on);
}

}  // namespace

void DeadView::Register() {
    // A second Register must not add the listeners again, or one click would run its handler
    // twice. Buttons have to be assigned before the first call, since an unset one is skipped for
    // good.
    if (!wired) {
        wired = true;
        auto wire = [](const engine::Ref<engine::ui::Button>& b, std::function<void()> f) {
            if (engine::ui::Button* button = b.Get()) button->onClick.AddListener(std::move(f));
        };
        wire(freeReviveBtn, [this] { OnClick_FreeReviveBtn(); });
        wire(diamondReviveBtn, [this] { OnClick_DiamondReviveBtn(); });
        wire(reviveBtn, [this] { OnClick_ReviveBtn(); });
        wire(retryBtn, [this] { OnClick_RetryBtn(); });
        wire(homeBtn, [this] { OnClick_HomeBtn(); });
        wire(flyCarReviveBtn, [this] { OnClick_FlyCarReviveBtn(); });
    }
    ViewBase::Register();
}

void DeadView::Show(Action callback) {
    Constant::Instance().changeState(ScreenState::DeathView);
    gameObject()->SetActive(true);
    reviving = false;
    IFlyCarPartner* flyCar = Partners::Find<IFlyCarPartner>();
    // One death screen serves every mode: the flying-car revive is there only in that mode.
    Shown(flyCarReviveBtn, flyCar != nullptr);
    if (flyCar) {
        // Below 0 there is no standing target: the texts say it is destroyed and a new one is
        // awaited. From 0 up the percentage and its reward are shown.
        const int degree = flyCar->GetCurrentBossDegreeOfDamage();
        if (auto* t = destroyInfoText.Get())
            t->SetText(degree < 0 ? Tr("巨人目标已摧毁")
                                  : Format("巨人目标摧毁程度已达:{0}",
                                           "<color=red>" + std::to_string(degree) + "%</color>"));
        if (auto* t = rewardInfoText.Get())
            t->SetText(degree >= 0 ? flyCar->GetCurrentBossDegreeOfDamageReward() : Tr("(等待新巨人刷新)"));
    }
    const Player* player = Player::Instance();
    const int free = player ? player->freeReviveNum : 0;
    // With 2 free revives the free button shows; with 0, or no player, the diamond, video, retry
    // and home buttons take its place.
    const bool paid = free <= 0;
    Shown(freeReviveBtn, !paid);
    Shown(diamondReviveBtn, paid);
    Shown(reviveBtn, paid);
    Shown(retryBtn, paid);
    Shown(homeBtn, paid);
    if (!paid)
        if (auto* t = freeReviveNumText.Get())
            t->SetText(Format("(本局免费复活次数：{0})", std::to_string(free)));
    // The buttons just shown and hidden take their places before the screen is drawn.
    if (auto* rt = gameObject()->GetComponent<engine::ui::RectTransform>())
        engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*rt);
    if (callback) callback();
}

void DeadView::Hide(Action callback) {
    gameObject()->SetActive(false);
    if (callback) callback();
}

void DeadView::OnClick_FreeReviveBtn() {
    Click();
    Player* player = Player::Instance();
    if (reviving || !player || player->freeReviveNum <= 0) return;
    reviving = true;
    Report(AnalyticType::Game, DataEmbeddingPointMgr::Number(40007));
    // A flying-car player dies on the kill ground: coming back where he fell would kill him again.
    ComeBackAtFlyCarPoint();
    GameMgr::Game_Revive();
    --player->freeReviveNum;
}

void DeadView::OnClick_DiamondReviveBtn() {
    Click();
    if (reviving) return;
    if (DataMgr::DiamondNum() < kDiamondRevivePrice) {
        GameMsg::Send(Msg::GAME_MESSAGE, Tr("当前钻石不足"));
        return;
    }
    // The payment is judged by the balance, not by an answer from Game_DiamondNum: from 50
    // diamonds at a price of, say, 20 it must read exactly 30 afterwards.
    const int before = DataMgr::DiamondNum();
    GameMgr::Game_DiamondNum(-kDiamondRevivePrice);
    // A payment the store refused is no payment: the player stays down (and may try another way).
    if (DataMgr::DiamondNum() != before - kDiamondRevivePrice) {
        engine::Debug::LogError("DeadView: the diamonds could not be paid; no revive");
        return;
    }
    reviving = true;
    ComeBackAtFlyCarPoint();
    GameMgr::Game_Revive();
    Report(AnalyticType::Game, DataEmbeddingPointMgr::Number(40007));
}

void DeadView::OnClick_ReviveBtn() {
    Click();
    if (reviving) return;
    Report(AnalyticType::Video, DataEmbeddingPointMgr::Statu(20000, "点击"));
    // The callback may come after this view is gone, so it holds a Ref and not this. It also
    // checks reviving again, as another button may have revived the player meanwhile.
    engine::Ref<DeadView> self = this;
    Constant::Instance().openVideo([self] {
        DeadView* v = self.Get();
        if (!v || v->reviving) return;
        v->reviving = true;
        v->ComeBackAtFlyCarPoint();
        GameMgr::Game_Revive();
        Report(AnalyticType::Video, DataEmbeddingPointMgr::Statu(20000, "成功"));
    });
}

void DeadView::OnClick_RetryBtn() {
    Click();
    GameMgr::Game_Restart();
}

void DeadView::OnClick_HomeBtn() {
    Click();
    GameMgr::Game_Home();
}

void DeadView::OnClick_FlyCarReviveBtn() {
    Click();
    if (reviving) return;
    // The move comes first in the test, so it is tried in any mode; the warning is for the
    // flying-car mode only, and the revive goes on without a point.
    if (!ComeBackAtFlyCarPoint() && Partners::Find<IFlyCarPartner>())
        engine::Debug::LogWarning(
            "DeadView: no flying-car revive point; the player comes back where he fell");
    reviving = true;
    GameMgr::Game_Revive();
}

bool DeadView::ComeBackAtFlyCarPoint() {
    IFlyCarPartner* flyCar = Partners::Find<IFlyCarPartner>();
    engine::Transform* point = flyCar ? flyCar->RevivePoint() : nullptr;
    Player* player = Player::Instance();
    if (!point || !player) return false;
    player->transform()->SetPosition(point->position());
    return true;
}

}  // namespace game
