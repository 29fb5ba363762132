#pragma once
// The arena's boss manager in Burst mode: on BURST_BOSSCREATE it announces "Boss出现啦" and builds
// one of its boss templates, picked uniformly at random, as its own child. When the boss sends
// BURST_BOSSDESTROY it pays 3 diamonds ("获得紫钻+3"), moves the task 无敌 on by one and counts
// down on screen, on game time, to the next boss:
//
//   interval 5   -> "…5秒", "…4秒", … "…1秒" one second apart, the next boss one second after 1;
//   interval 0.5 -> no number; the next boss on the next frame.
//
//   auto* mgr = go->AddComponent<game::BurstBossMgr>();
//   mgr->boss = {"Bosses/Golem", "Bosses/Mech"};   // object templates
//   mgr->interval = 10;
//   mgr->bossCreateTips = countdownText;              // its parent object is the countdown panel
//
// One boss at a time: a create request while a boss stands (the scene's start-up message arriving
// after the manager already made one, say) is logged and ignored. Main thread only.

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace game {

class BurstBossMgr : public engine::Component {
public:
    static constexpr int kDiamondReward = 3;
    static constexpr const char* kCreatedMessage = "Boss出现啦";
    static constexpr const char* kRewardMessage = "获得紫钻+3";
    /// Text table key of the countdown; {0} is the seconds left.
    static constexpr const char* kCountdownText = "距下一个世界Boss刷新还有：{0}秒";

    // ---- scene data ----
    std::vector<std::string> boss;  ///< the boss kinds (object template paths)
    float interval = 10;            ///< seconds between a boss's destruction and the next boss
    engine::Ref<engine::ui::Text> bossCreateTips;

    /// The scene's manager, or null.
    static BurstBossMgr* Instance();

    BurstBossMgr();
    ~BurstBossMgr() override;

    /// Listens for the two messages; makes the first boss at once when there is no loading screen.
    void Start() override;
    void OnDestroy() override;

    /// Announces and builds a random boss under the manager.
    void Boss_Created();
    /// Pays for the destroyed boss and starts the countdown.
    void Boss_Destroyed();

    /// The boss standing now, or null.
    engine::GameObject* CurrentBoss() const { return current.Get(); }
    /// Bosses made so far.
    int BossesCreated() const { return created; }
    bool CountingDown() const { return countingDown; }

    /// The countdown line for `seconds`, in the player's language.
    static std::string CountdownText(int seconds);

private:
    engine::Routine Countdown();
    void SetPanelShown(bool shown);

    engine::Ref<engine::GameObject> current;
    int created = 0;
    bool countingDown = false;
    bool registered = false;
};

}  // namespace game
