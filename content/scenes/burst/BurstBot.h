#pragma once
// An automatic player for Burst: it follows the mode's guide to its end (quickly), walks the player to a
// stand-off point in front of the boss, then aims the player's view at one body after another and holds the
// player's fire button, with rockets (restocked when they run out, logged); the outer bodies first, the core
// once it is exposed. It logs one line per goal ("BurstBot: ...": approach, break a part, the core, the boss
// destroyed, the reward, the next boss), so a headless run shows how far it got.

#include <string>

#include "content/scenes/main/ModeBotGoal.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/partners/Partners.h"
#include "game/player/input/MoveAxes.h"

namespace game {
class BurstBoss;
class DynamicVoxelObj;
class Player;
}  // namespace game

namespace content {

class BurstBot : public engine::Component, public IModeBotGoal, public game::IMoveAxes {
public:
    engine::Ref<game::Player> player;
    /// Metres from the boss's origin where the bot stands to fire.
    float standOff = 40.0f;

    enum class Goal { Wait, Approach, Break, Core, Reward };

    void Update() override;
    void OnEnable() override { game::Partners::Register<IModeBotGoal>(*this); }
    bool GoalReached() const override { return destroyed > 0; }
    std::string GoalSummary() const override {
        return "a giant destroyed, " + std::to_string(rewards) + " rewards";
    }
    float Horizontal() const override { return 0; }
    float Vertical() const override { return stickForward; }

    Goal CurrentGoal() const { return goal; }
    int BossesDestroyed() const { return destroyed; }
    int Rewards() const { return rewards; }
    int Restocks() const { return restocks; }

private:
    void TakeUp(Goal next, const std::string& what = {});
    game::DynamicVoxelObj* PickTarget(game::BurstBoss& boss) const;
    void Aim(const engine::Vector3& at);
    void ChooseWeapon();

    Goal goal = Goal::Wait;
    engine::Ref<engine::GameObject> bossSeen;
    engine::Ref<game::DynamicVoxelObj> target;
    float goalTime = 0;
    float statusTime = 0;
    float unseenTime = 0;
    float guideTime = 0;
    engine::Vector3 aimPoint{0, 0, 0};
    float stickForward = 0;
    int destroyed = 0;
    int rewards = 0;
    int restocks = 0;
    int diamondsBefore = 0;
};

}  // namespace content
