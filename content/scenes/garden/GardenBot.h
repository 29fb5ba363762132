#pragma once
// An automatic player for GardenWar: it confirms the battle's first-time guide, walks onto the
// allies' join pad, presses the HUD's join button, fills each slot from the item box with a free
// soldier, starts the battle and then shoots at the nearest enemy from its place behind the line,
// reviving when it falls. It logs one line per goal ("GardenBot: ..."), a status line every ten
// seconds, and the end ("GardenBot: the battle is won ..." or "... lost ...").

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

class GardenBot : public engine::Component, public IModeBotGoal, public game::IMoveAxes {
public:
    engine::Ref<game::Player> player;

    enum class Goal { Guide, Walk, Join, Choose, Fight, Over };

    void Update() override;
    void OnEnable() override { game::Partners::Register<IModeBotGoal>(*this); }
    bool GoalReached() const override { return goal == Goal::Over; }
    std::string GoalSummary() const override { return "the faction battle is over"; }
    float Horizontal() const override { return 0; }
    float Vertical() const override { return stickForward; }

    Goal CurrentGoal() const { return goal; }

private:
    void TakeUp(Goal next, const std::string& what = {});
    void Aim(const engine::Vector3& at);
    game::SandboxItem* NearestEnemy() const;

    Goal goal = Goal::Guide;
    float goalTime = 0;
    float stepTime = 0;
    float statusTime = 0;
    float deadTime = 0;
    float stickForward = 0;
    int slot = 0;
};

}  // namespace content
