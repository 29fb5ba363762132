#pragma once
// An automatic player for the City: it rides the intro helicopter until the streaming is done and
// the ground straight below is a street, jumps out, walks down the street through the player's own
// inputs, fires the rocket launcher at the nearest building and then tears that building down with
// cuts through one storey. One log line "CityBot: ..." per step.

#include <string>
#include <vector>

#include "content/scenes/main/ModeBotGoal.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/partners/Partners.h"
#include "game/player/input/MoveAxes.h"

namespace game {
class CityDynamicLoad;
class DynamicVoxelObj;
class Player;
class StartHelicopter;
}  // namespace game

namespace content {

class CityBot final : public engine::Component, public IModeBotGoal, public game::IMoveAxes {
public:
    enum class Step { Aboard, Falling, ToStreet, Walk, Fire, Tear, Done };

    engine::Ref<game::Player> player;
    engine::Ref<game::StartHelicopter> helicopter;
    engine::Ref<game::CityDynamicLoad> loader;
    std::vector<engine::Ref<game::DynamicVoxelObj>> buildings;
    float walkLength = 36;  ///< metres down the street

    void Update() override;
    void OnEnable() override {
        // The first bot of a scene is the one the menu bot waits for.
        if (!game::Partners::Find<IModeBotGoal>()) game::Partners::Register<IModeBotGoal>(*this);
    }
    void OnDisable() override { game::Partners::Unregister<IModeBotGoal>(*this); }
    bool GoalReached() const override { return step == Step::Done; }
    std::string GoalSummary() const override { return "a building torn down"; }
    float Horizontal() const override { return 0; }
    float Vertical() const override { return stick; }

    Step CurrentStep() const { return step; }
    int Shots() const { return shots; }
    /// The building being torn down, or null.
    game::DynamicVoxelObj* Target() const { return target.Get(); }

private:
    void Go(Step next, const std::string& line);
    bool WalkTo(const engine::Vector3& to, float dt);
    void Aim(const engine::Vector3& at);

    Step step = Step::Aboard;
    float stepTime = 0;
    float stick = 0;
    int shots = 0;
    int cut = 0;
    engine::Vector3 goal{0, 0, 0};
    engine::Ref<game::DynamicVoxelObj> target;
};

}  // namespace content
