#pragma once
// An automatic player for Monkey: it confirms the opening panel, shoots the guards that come near,
// then stands off the cage's walls and fires rockets at the cage (the walls in the way are carved
// away by them) until the cage breaks, reviving when it falls. One log line per goal
// ("MonkeyBot: ..."), a status line every ten seconds, and "MonkeyBot: the cage is broken ...".

#include <string>

#include "content/scenes/main/ModeBotGoal.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/partners/Partners.h"
#include "game/player/input/MoveAxes.h"

namespace game {
class Player;
class SandboxItem;
}  // namespace game

namespace content {

class MonkeyBot : public engine::Component, public IModeBotGoal, public game::IMoveAxes {
public:
    engine::Ref<game::Player> player;
    /// The middle of the cage, the point the bot fires at.
    engine::Vector3 cageAt{0, 0, 0};
    /// Metres from the cage where the bot stands to fire.
    float standOff = 24.0f;

    enum class Goal { Confirm, Guards, Approach, Cage, Free };

    void Update() override;
    void OnEnable() override { game::Partners::Register<IModeBotGoal>(*this); }
    bool GoalReached() const override { return goal == Goal::Free; }
    std::string GoalSummary() const override { return "the cage is broken"; }
    float Horizontal() const override { return 0; }
    float Vertical() const override { return stickForward; }

    Goal CurrentGoal() const { return goal; }

private:
    void TakeUp(Goal next, const std::string& what = {});
    void Aim(const engine::Vector3& at);
    game::SandboxItem* NearestGuard(float within) const;

    Goal goal = Goal::Confirm;
    float goalTime = 0;
    float statusTime = 0;
    float deadTime = 0;
    float stickForward = 0;
};

}  // namespace content
