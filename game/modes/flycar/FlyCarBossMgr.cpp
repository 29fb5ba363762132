/*
 * Keeps the course supplied with giants. Start finds the default kind, subscribes to the create
 * and destroy messages and, without a loading screen, creates the first giant itself. Each
 * destruction message pays the reward and starts the countdown, which ends by asking the cycle for
 * the next kind. Both ways of creating a giant end in Spawn, which also has the mode's manager lay
 * out the cars.
 */
#include "game/modes/flycar/FlyCarBossMgr.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/game/GameMgr.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/partners/Partners.h"
#include "game/modes/flycar/FlyCarBoss.h"
#include "game/modes/flycar/FlyCarModeMgr.h"

namespace game {

void FlyCarBossMgr::Start() {
    const auto at = std::find(boss.begin(), boss.end(), defaultBoss);
    const int32_t defaultIndex = at == boss.end() ? -1 : int32_t(at - boss.begin());
    // The index stays -1 here, which StartDefault takes as no kind to leave out of the pool and
    // Spawn rejects with an error.
    if (defaultIndex < 0)
        engine::Debug::LogWarning("FlyCarBossMgr: the default giant is not among the kinds: " + defaultBoss);
    cycle.count = int32_t(boss.size());
    cycle.defaultBossIndex = defaultIndex;
    GameMsg::Register(Msg::FLYCAR_BOSSCREATE, this, &FlyCarBossMgr::CreateDefaultBoss);
    GameMsg::Register(Msg::FLYCAR_BOSSDESTROY, this, &FlyCarBossMgr::Boss_Destroyed);
    registered = true;
    ShowPanel(false);
    if (Partners::Find<ILoadScreenPartner>() == nullptr) CreateDefaultBoss();
}

void FlyCarBossMgr::OnDestroy() {
    if (!registered) return;
    GameMsg::Remove(Msg::FLYCAR_BOSSCREATE, this, &FlyCarBossMgr::CreateDefaultBoss);
    GameMsg::Remove(Msg::FLYCAR_BOSSDESTROY, this, &FlyCarBossMgr::Boss_Destroyed);
    registered = false;
}

void FlyCarBossMgr::CreateDefaultBoss() {
    // Between giants currentBoss is empty, so the countdown has to be tested too; otherwise a
    // default giant created now would be joined by a second when it ends.
    if (currentBoss.Get() != nullptr || countingDown) {
        engine::Debug::Log("FlyCarBossMgr: a giant is already on its way; the default giant waits");
        return;
    }
    GameMsg::Send(Msg::GAME_MESSAGE, std::string("巨人出现啦"));
    cycle.StartDefault(int32_t(boss.size()), cycle.defaultBossIndex);
    Spawn(cycle.defaultBossIndex >= 0 ? cycle.defaultBossIndex : -1);
    engine::Debug::Log("默认Boss创建");
}

void FlyCarBossMgr::Boss_Destroyed() {
    GameMgr::Game_DiamondNum(3);
    GameMsg::Send(Msg::GAME_MESSAGE, std::string("获得钻石+3"));
    if (ITaskPartner* tasks = Partners::Find<ITaskPartner>()) tasks->UpdateTaskProgress(TaskName::无敌, 1);
    currentBoss.Reset();
    // A countdown still running is stopped first, since two of them would each create a giant.
    StopRoutine("Countdown");
    StartRoutine(Countdown(), "Countdown");
}

engine::Routine FlyCarBossMgr::Countdown() {
    countingDown = true;
    ShowPanel(true);
    // The interval is cut to whole seconds: 5.9 counts 5 down to 1, and anything below 1 skips the
    // loop and brings the next giant at once.
    for (int t = int(interval); t > 0; --t) {
        if (engine::ui::Text* tips = bossCreateTips.Get())
            tips->SetText(FormatFirst("距下一个巨人刷新还有：{0}秒", std::to_string(t)));
        co_await engine::WaitForSeconds{1.0f};
    }
    ShowPanel(false);
    countingDown = false;
    CreateNextBoss();
}

void FlyCarBossMgr::CreateNextBoss() {
    GameMsg::Send(Msg::GAME_MESSAGE, std::string("巨人出现啦"));
    // The kinds may have changed since Start. An index left in the pool from a longer list is
    // caught by the range check in Spawn.
    cycle.count = int32_t(boss.size());
    Spawn(cycle.Next());
}

void FlyCarBossMgr::BossDeathTest() {
    if (FlyCarBoss* b = currentBoss.Get()) b->DeathTest();
}

void FlyCarBossMgr::Spawn(int32_t index) {
    // Dropped first, so a failed creation leaves no reference to the previous giant. The cars are
    // laid out even then.
    currentBoss.Reset();
    if (index < 0 || index >= int32_t(boss.size())) {
        engine::Debug::LogError("FlyCarBossMgr: no giant kind to create");
    } else if (engine::GameObject* go = engine::Prefabs::InstantiateUnder(boss[size_t(index)], transform())) {
        currentBoss = go->GetComponent<FlyCarBoss>();
        if (!currentBoss.Get())
            engine::Debug::LogError("FlyCarBossMgr: the template has no FlyCarBoss: " + boss[size_t(index)]);
        cycle.lastBossIndex = index;
    }
    if (FlyCarModeMgr* mode = FlyCarModeMgr::Instance()) mode->VehicleGeneration();
}

void FlyCarBossMgr::ShowPanel(bool show) {
    if (engine::ui::Text* tips = bossCreateTips.Get())
        if (engine::Transform* parent = tips->transform()->parent()) parent->gameObject()->SetActive(show);
}

}  // namespace game
