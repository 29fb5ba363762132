#include "game/core/game/GameMgr.h"

#include <algorithm>
#include <array>

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/partners/Partners.h"

namespace game {
namespace {

// Identity of the counter tweens, so that leaving the scene can stop them.
const int kCounterTarget = 0;

// The on-screen counter of one key: its running animation and the value it last sent.
struct Counter {
    engine::Tween tween;
    int shown = 0;
};

Counter& CounterOf(MsgKey<int> key) {
    static Counter destroyScore, diamonds;
    return key.key == Msg::UPDATE_DESTROYINFO.key ? destroyScore : diamonds;
}

// Animates the key's counter to `to`, sending each step's value under `key`. Out-sine on unscaled
// time, so it keeps going while a guide has stopped the game clock. One counter per key: a counter
// still running is retargeted from the value it shows, so two overlapping animations never send
// against each other and the last value sent is always the newest target. With `restart`, it
// starts from `from` even then.
void AnimateCounter(MsgKey<int> key, int from, int to, float duration, bool restart = false) {
    Counter& counter = CounterOf(key);
    if (counter.tween.IsActive()) {
        if (!restart) from = counter.shown;
        counter.tween.Kill();
    }
    counter.shown = from;
    counter.tween = engine::TweenService::Current()
                        .FromTo<int>(
                            from, to,
                            [key](int value) {
                                CounterOf(key).shown = value;
                                GameMsg::Send(key, value);
                            },
                            duration)
                        .SetEase(engine::Ease::OutSine)
                        .SetUnscaledTime(true)
                        .SetTarget(&kCounterTarget);
}

// The view registry's Show and Hide; a scene without one logs what its registry would log for a
// missing view.
void ShowView(View view) {
    if (IViewPartner* ui = Partners::Find<IViewPartner>())
        ui->Show(view, nullptr);
    else
        engine::Debug::LogWarning("未找到" + ViewName(view) + "视图!!!");
}

void HideView(View view) {
    if (IViewPartner* ui = Partners::Find<IViewPartner>())
        ui->Hide(view, nullptr);
    else
        engine::Debug::LogWarning("未找到" + ViewName(view) + "视图!!!");
}

void ShowGameViews() {
    ShowView(View::PlayerView);
    ShowView(View::MessageView);
    ShowView(View::HUDView);
}

void Report(const AnalyticsReport& report) {
    if (IAnalyticsPartner* analytics = Partners::Find<IAnalyticsPartner>()) analytics->Report(report);
}

void TaskProgress(TaskName task, int amount) {
    if (ITaskPartner* tasks = Partners::Find<ITaskPartner>()) tasks->UpdateTaskProgress(task, amount);
}

// Leaving a game scene: nothing of the old scene may stay subscribed. The counters stop too: the
// main menu reads UPDATE_DIAMONDINFO as an amount to add, so a counter still running into it would
// show a wrong balance there.
void ResetBus() {
    engine::TweenService::Current().KillTweensOf(&kCounterTarget);
    GameMsg::Send(Msg::GAME_RESET);
    GameMsg::Clear();
}

}  // namespace

std::string GameModeName(GameMode mode) {
    static constexpr std::array<const char*, 6> kNames = {"City",          "Burst",     "FlyCar",
                                                          "KnifeAndSword", "GardenWar", "Monkey"};
    const int i = static_cast<int>(mode);
    return i >= 0 && i < static_cast<int>(kNames.size()) ? kNames[i] : std::to_string(i);
}

void GameMgr::Game_Init(GameMode gameMode) {
    if (IViewPartner* ui = Partners::Find<IViewPartner>()) ui->Init();
    DestroyScore = 0;
    mode = gameMode;
    state = GameState::Gaming;
    EraseCount = 1;
    ShowGameViews();
    if (IPlayerPartner* player = Partners::Find<IPlayerPartner>()) player->Init();
    GameMsg::Send(Msg::UPDATE_GAMEINFO);
}

void GameMgr::Game_Paused() {
    state = GameState::Paused;
    GameMsg::Send(Msg::GAME_PAUSED, true);
}

void GameMgr::Game_Paused(View view) {
    state = GameState::Paused;
    ShowView(view);
    GameMsg::Send(Msg::GAME_PAUSED, true);
}

void GameMgr::Game_Resume() {
    state = GameState::Gaming;
    GameMsg::Send(Msg::GAME_PAUSED, false);
}

void GameMgr::Game_Resume(View view) {
    state = GameState::Gaming;
    HideView(view);
    GameMsg::Send(Msg::GAME_PAUSED, false);
}

void GameMgr::Game_Over() {
    state = GameState::overed;
    GameMsg::Send(Msg::SANDBOX_FIGHTSTATE, false);
    if (ISandboxPartner* sandbox = Partners::Find<ISandboxPartner>()) sandbox->SetFighting(false);
    HideView(View::PlayerView);
    HideView(View::HUDView);
}

void GameMgr::Game_Revive() {
    state = GameState::Gaming;
    HideView(View::DeadView);
    if (IPlayerPartner* player = Partners::Find<IPlayerPartner>()) player->Revive(ShowGameViews);
}

void GameMgr::Game_Restart() {
    ResetBus();
    const std::string scene = GameModeName(mode);
    if (ILoadScreenPartner* loadScreen = Partners::Find<ILoadScreenPartner>()) {
        loadScreen->Load(scene, 0.0f);
    } else {
        engine::SceneManager::LoadScene(scene);
    }
}

void GameMgr::Game_Home() {
    ResetBus();
    engine::SceneManager::LoadScene("Main");
    Report({.id = 40003, .number = 1, .statu = std::nullopt});
}

void GameMgr::Game_Erase(bool rewarded) {
    engine::Debug::Log("清除沙盒对象");
    if (!rewarded) --EraseCount;
    GameMsg::Send(Msg::GAME_MESSAGE, "已清除所有对象");
    GameMsg::Send(Msg::SANDBOX_SETDEATH);
    GameMsg::Send(Msg::SANDBOX_CLEARITEM);
    GameMsg::Send(Msg::UPDATE_GAMEINFO);
}

float GameMgr::CounterDuration(int add) {
    return std::clamp(0.02f * static_cast<float>(add), 0.02f, 0.5f);
}

void GameMgr::Game_DestroyScore(int add) {
    const int before = DestroyScore;
    DestroyScore += add;
    TaskProgress(TaskName::拆迁者, add);
    AnimateCounter(Msg::UPDATE_DESTROYINFO, before, DestroyScore, CounterDuration(add));
}

void GameMgr::Game_DiamondNum(int add) {
    const int before = DataMgr::DiamondNum();
    // A write the store refused changed nothing: nothing to count up, no task progress to report.
    if (!DataMgr::SetDiamondNum(before + add)) return;
    TaskProgress(TaskName::钻石搜刮者, add);
    AnimateCounter(Msg::UPDATE_DIAMONDINFO, before, before + add, CounterDuration(add));
}

void GameMgr::Update_DiamondText() {
    AnimateCounter(Msg::UPDATE_DIAMONDINFO, 0, DataMgr::DiamondNum(), kDiamondTextDuration, true);
}

int GameMgr::GetWeaponBulletNum(int kind) {
    switch (kind) {
        case 1:
            return DataMgr::RifleBulletNum();
        case 2:
            return DataMgr::HeavyBulletNum();
        case 3:
            return DataMgr::HighExplosiveNum();
        case 4:
            return DataMgr::EnergyBulletNum();
        case 5:
            return DataMgr::DarkMatterBulletNum();
        case 6:
            return DataMgr::TankBulletNum();
        case 7:
            return DataMgr::PlaneBulletNum();
        default:
            return 0;
    }
}

}  // namespace game
