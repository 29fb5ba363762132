#pragma once
// An automatic player for KnifeAndSword: on foot with a blade, it takes the better sword from the
// holder by the start, walks the streets to the nearest guarded diamond and touches it, then fights
// the guardians that come one at a time: it meets the one in front while the others are still far,
// backs off when a second closes in or when it is hurt, and cuts again once they are strung out. The
// last guardian's death pays the diamond. Everything goes through the player's own controls (the
// stick, the view, the fire button, jump, the death view's revive). One log line "KnifeBot: ..." per
// step and a status line every ten seconds of a fight.

#include <string>

#include "content/scenes/common/BotControls.h"
#include "content/scenes/main/ModeBotGoal.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/partners/Partners.h"
#include "game/player/input/MoveAxes.h"

namespace game {
class Diamond;
class Player;
}  // namespace game

namespace content {

class KnifeBot final : public engine::Component, public IModeBotGoal, public game::IMoveAxes {
public:
    enum class Step { Arm, Seek, Fight, Done };

    engine::Ref<game::Player> player;
    /// The holder with the better blade, visited first.
    engine::Vector3 bladeAt{0, 0, 0};

    void Update() override;
    void OnEnable() override { game::Partners::Register<IModeBotGoal>(*this); }
    void OnDisable() override { game::Partners::Unregister<IModeBotGoal>(*this); }
    bool GoalReached() const override { return step == Step::Done && taken > 0; }
    std::string GoalSummary() const override;
    float Horizontal() const override { return strafe; }
    float Vertical() const override { return stick; }

    Step CurrentStep() const { return step; }
    int DiamondsTaken() const { return taken; }
    int GuardiansCut() const { return cut; }

private:
    void Go(Step next, const std::string& line);
    game::Diamond* NearestDiamond() const;
    void Fight(float dt);
    void Unstick(game::Player& p, float dt);

    Step step = Step::Arm;
    float stepTime = 0;
    float statusTime = 0;
    float deadTime = 0;
    float stick = 0, strafe = 0;
    int taken = 0;
    int cut = 0;
    int guardians = 0;
    int deaths = 0;
    int startDiamonds = 0;
    bool retreating = false;
    int lastCut = 0;
    engine::Vector3 fleeTo{0, 0, 0};
    engine::Vector3 stuckAt{0, 0, 0};
    float stuckTime = 0, sideStep = 0, side = 1;
    engine::Ref<game::Diamond> diamond;
    bot::PathWalk walk;
    bot::Finger finger{9};
};

}  // namespace content
