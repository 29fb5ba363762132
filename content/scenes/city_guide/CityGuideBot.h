#pragma once
// An automatic player for the City tutorial: it does what each step asks, as a player would, mostly
// through the same buttons (the helicopter's leave button, taps on the mask, the objective banner,
// the weapon slots, the item box and its close buttons, the task bar) and the player's own stick,
// view and fire button; the item cells it chooses and whose details it opens directly. When the
// tutorial is over it hands the City to `next` (the City bot), enabling it. One log line
// "CityGuideBot: ..." per step done.

#include <string>

#include "content/scenes/common/BotControls.h"
#include "content/scenes/main/ModeBotGoal.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/partners/Partners.h"
#include "game/player/input/MoveAxes.h"

namespace engine {
class GameObject;
}
namespace game {
class CityDynamicLoad;
class GuideManager;
class Player;
class StartHelicopter;
}  // namespace game

namespace content {

class CityGuideBot final : public engine::Component, public IModeBotGoal, public game::IMoveAxes {
public:
    engine::Ref<game::GuideManager> guide;
    engine::Ref<game::Player> player;
    engine::Ref<game::StartHelicopter> helicopter;
    /// The streaming: the bot stays aboard until the city stands.
    engine::Ref<game::CityDynamicLoad> loader;
    /// Enabled when the tutorial is over.
    engine::Ref<engine::Component> next;

    void Update() override;
    void OnEnable() override { game::Partners::Register<IModeBotGoal>(*this); }
    bool GoalReached() const override { return finished && group >= 0; }
    std::string GoalSummary() const override { return "the tutorial finished"; }
    float Horizontal() const override { return 0; }
    float Vertical() const override { return stick; }

private:
    void Act(float dt);
    void Done(const std::string& what);
    /// Presses the active object (down now, up next frame) through the event system.
    bool Press(engine::GameObject* go);
    bool PressNamed(const std::string& name);
    /// Walks the navigation path to `to`; true once there.
    bool WalkTo(const engine::Vector3& to);
    void Aim(const engine::Vector3& at);
    void LookDown(float pitch);
    /// Aims at the nearest live enemy and fires; false when none is left.
    bool FightNearest();
    void Fire(bool on);
    bool HoldsPlacingGun() const;

    int group = -1, step = -1;
    float inStep = 0;     ///< real seconds at this step, acting
    float sinceTap = 99;  ///< real seconds since the last press
    float stick = 0;
    bool finished = false;
    bot::Finger finger{8};  ///< the bot's pointer (the mouse is 0, the menu bot's 7)
    std::vector<engine::Vector3> path;
    engine::Vector3 pathTo{1e9f, 0, 0};
    size_t corner = 0;
    engine::Ref<engine::Component> lastTarget;  ///< the enemy fought, and its health then
    float lastHealth = 0, unharmed = 0;
};

}  // namespace content
