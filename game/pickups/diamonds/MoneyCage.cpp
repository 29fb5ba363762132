/*
 * Arms the cage's health with a death callback and, when that fires, hides the bars, ends the game
 * as won and pays the diamonds. The reward is paid even when no MonkeyView is there to end the
 * game.
 */
#include "game/pickups/diamonds/MoneyCage.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/game/GameMgr.h"
#include "game/player/health/HealthItem.h"
#include "game/ui/menus/MonkeyView.h"

namespace game {

void MoneyCage::Start() {
    if (engine::GameObject* bars = cage.Get()) bars->SetActive(true);
    if (HealthItem* h = healthItem.Get())
        h->Init(
            healthValue, [this] { Broken(); }, nullptr);
    else
        engine::Debug::LogWarning("Money cage has no health: it cannot be broken", name());
}

void MoneyCage::Broken() {
    if (engine::GameObject* bars = cage.Get()) bars->SetActive(false);
    if (MonkeyView* view = MonkeyView::Instance())
        view->UpdateGameOverState(true);
    else
        engine::Debug::LogWarning("Money cage broken with no monkey view to end the game", name());
    GameMgr::Game_DiamondNum(kReward);
    // The amount is written out in this text, so a change of kReward needs a change here too.
    GameMsg::Send(Msg::GAME_MESSAGE, std::string("获得紫钻+50"));
}

}  // namespace game
