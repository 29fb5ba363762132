#pragma once
// An automatic player for the flying-car course: it gets into a laid-out car, drives it flat out
// with the nitro along the deck and off the ramp at the giant, and after the crash does what a
// person at the death view does: reads the giant's degree of damage and the reward it pays, then
// revives at the course's revive point and takes the next car. Each step is a "FlyCarBot: ..." log
// line.

#include <string>

#include "content/scenes/main/ModeBotGoal.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/partners/Partners.h"

namespace game {
class FlyCarModeMgr;
class Player;
class Vehicle;
}  // namespace game

namespace content {

class FlyCarBot final : public engine::Component, public IModeBotGoal {
public:
    engine::Ref<game::Player> player;
    engine::Ref<game::FlyCarModeMgr> mode;
    /// Seconds the bot looks at the death view before it revives.
    float deathViewSeconds = 1.5f;
    /// A car above this height has left the ramp.
    float launchHeight = 12.0f;

    enum class Step { Wait, Drive, Dead };

    void Update() override;
    void OnEnable() override { game::Partners::Register<IModeBotGoal>(*this); }
    bool GoalReached() const override { return paid > 0; }
    std::string GoalSummary() const override {
        return std::to_string(paid) + " diamonds paid for the giant's damage";
    }
    Step CurrentStep() const { return step; }
    int Runs() const { return runs; }
    int DiamondsPaid() const { return paid; }

private:
    void Enter();
    void Drive(float dt);
    void AtDeathView();
    void Release();

    Step step = Step::Wait;
    float stepTime = 0;
    int runs = 0;
    int paid = 0;
    int diamondsAtDeath = 0;
    bool airborne = false;
    bool struck = false;
    engine::Ref<game::Vehicle> car;
    engine::Vector3 lastAt{0, 0, 0};
};

}  // namespace content
