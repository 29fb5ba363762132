#pragma once
// Brings the flying-car giants one at a time: the default giant first (on FLYCAR_BOSSCREATE, or at
// once in a scene without a loading screen), then after each giant's destruction 3 diamonds, a
// countdown of `interval` seconds and the next kind from the pool, never the kind just seen while
// another is left. Every new giant gets a fresh set of cars from the mode's manager.
//
//   mgr->boss = {"FlyCar/Giants/Golem", "FlyCar/Giants/Mech", "FlyCar/Giants/Knight"};
//   mgr->defaultBoss = "FlyCar/Giants/Golem";
//   mgr->interval = 5;

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "game/modes/flycar/FlyCarRules.h"

namespace engine::ui {
class Text;
}

namespace game {

class FlyCarBoss;

class FlyCarBossMgr final : public engine::Component {
public:
    /// Object templates of every giant kind.
    std::vector<std::string> boss;
    float interval = 5;
    /// The first giant; one of `boss`.
    std::string defaultBoss;
    engine::Ref<FlyCarBoss> currentBoss;
    /// The countdown text; its parent is the countdown panel.
    engine::Ref<engine::ui::Text> bossCreateTips;
    /// bossPool, lastBossIndex, defaultBossIndex.
    BossCycle cycle;

    void Start() override;
    void OnDestroy() override;

    /// The default giant (FLYCAR_BOSSCREATE). Ignored while a giant stands: a scene without a
    /// loading screen hears the mode start as well as its own first frame.
    void CreateDefaultBoss();
    /// FLYCAR_BOSSDESTROY: the reward, then the countdown to the next giant.
    void Boss_Destroyed();
    /// The next giant from the pool, at once.
    void CreateNextBoss();
    /// Removes the live giant (tests and the debug key).
    void BossDeathTest();
    /// The countdown to the next giant runs.
    bool CountingDown() const { return countingDown; }

private:
    engine::Routine Countdown();
    void Spawn(int32_t index);
    void ShowPanel(bool show);

    bool registered = false;
    bool countingDown = false;
};

}  // namespace game
