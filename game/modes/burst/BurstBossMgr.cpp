/*
 * Keeps a cycle of bosses going through bus messages: a create request builds a boss, its
 * destruction pays the reward and starts a countdown routine, and the end of that routine builds
 * the next. Two pieces of state guard the cycle: the reference to the current boss blocks a second
 * one, and the countdown flag blocks a second timer.
 */
#include "game/modes/burst/BurstBossMgr.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/ui/Text.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/game/GameMgr.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/partners/Partners.h"

namespace game {

namespace {
BurstBossMgr* gInstance = nullptr;
}  // namespace

BurstBossMgr* BurstBossMgr::Instance() {
    return gInstance;
}

BurstBossMgr::BurstBossMgr() {
    gInstance = this;
}

// Clears the pointer only if it is still this manager's, since the constructor of a newer manager
// may have taken it over.
BurstBossMgr::~BurstBossMgr() {
    if (gInstance == this) gInstance = nullptr;
}

void BurstBossMgr::Start() {
    GameMsg::Register(Msg::BURST_BOSSCREATE, this, &BurstBossMgr::Boss_Created);
    GameMsg::Register(Msg::BURST_BOSSDESTROY, this, &BurstBossMgr::Boss_Destroyed);
    registered = true;
    SetPanelShown(false);
    if (!Partners::Find<ILoadScreenPartner>()) Boss_Created();
}

void BurstBossMgr::OnDestroy() {
    if (!registered) return;
    GameMsg::Remove(Msg::BURST_BOSSCREATE, this, &BurstBossMgr::Boss_Created);
    GameMsg::Remove(Msg::BURST_BOSSDESTROY, this, &BurstBossMgr::Boss_Destroyed);
    registered = false;
}

void BurstBossMgr::Boss_Created() {
    // A boss whose removal is pending can still be reachable here; it counts as gone, so its
    // successor is not refused.
    if (engine::GameObject* standing = current.Get(); standing && !standing->IsDestroyPending()) {
        engine::Debug::Log("BurstBossMgr: a boss already stands, no second one");
        return;
    }
    if (boss.empty()) {
        engine::Debug::LogError("BurstBossMgr: no boss templates, nothing to spawn");
        return;
    }
    GameMsg::Send(Msg::GAME_MESSAGE, std::string(kCreatedMessage));
    const int index = engine::Random::Range(0, static_cast<int>(boss.size()));
    engine::GameObject* made =
        engine::Prefabs::InstantiateUnder(boss[static_cast<size_t>(index)], transform());
    if (!made) return;  // the template registry logged it
    current = engine::Ref<engine::GameObject>(made);
    ++created;
    engine::Debug::Log("BurstBossMgr: boss " + boss[static_cast<size_t>(index)] + " appears");
}

void BurstBossMgr::Boss_Destroyed() {
    GameMgr::Game_DiamondNum(kDiamondReward);
    GameMsg::Send(Msg::GAME_MESSAGE, std::string(kRewardMessage));
    if (ITaskPartner* tasks = Partners::Find<ITaskPartner>()) tasks->UpdateTaskProgress(TaskName::无敌, 1);
    // The reward and task progress above are given for each message; only the timer is limited to
    // one.
    if (countingDown) return;  // one countdown at a time
    StartRoutine(Countdown(), "Countdown");
}

std::string BurstBossMgr::CountdownText(int seconds) {
    std::string text = LocalizationManager::GetInstance().GetValue(kCountdownText).value_or(kCountdownText);
    const std::string number = std::to_string(seconds);
    // The search resumes after the inserted number: with 12 written at position 5 it goes on from
    // 7, so inserted text is not scanned again.
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + number.size()))
        text.replace(at, 3, number);
    return text;
}

void BurstBossMgr::SetPanelShown(bool shown) {
    engine::ui::Text* tips = bossCreateTips.Get();
    if (!tips) return;
    engine::Transform* panel = tips->transform()->parent();
    (panel ? panel->gameObject() : tips->gameObject())->SetActive(shown);
}

engine::Routine BurstBossMgr::Countdown() {
    countingDown = true;
    SetPanelShown(true);
    // Whole seconds only: 5.9 counts 5, 4, 3, 2, 1.
    if (!std::isfinite(interval) || interval > 86400.0f)
        engine::Debug::LogWarning("BurstBossMgr: interval " + std::to_string(interval) +
                                  " is not a pause in seconds; the next boss comes at once");
    // Finiteness and the upper limit are checked before the cast, because converting NaN or a
    // value too large for int is undefined. An interval of -3 passes and the loop is skipped.
    int t = std::isfinite(interval) && interval <= 86400.0f ? static_cast<int>(std::trunc(interval)) : 0;
    while (t > 0) {
        if (engine::ui::Text* tips = bossCreateTips.Get()) tips->SetText(CountdownText(t));
        --t;
        co_await engine::WaitForSeconds{1.0f};
    }
    SetPanelShown(false);
    // Even with nothing to count, the build waits a frame, so it does not run inside the message
    // that reported the destruction.
    co_await engine::NextFrame{};
    countingDown = false;
    Boss_Created();
}

}  // namespace game
