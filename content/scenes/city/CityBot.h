#pragma once
// An automatic player for the City: it rides the intro helicopter until the streaming is done and
// the ground straight below is a street, jumps out, walks down the street through the player's own
// inputs, fires the rocket launcher at the nearest building and then tears that building down with
// cuts through one storey. One log line "CityBot: ..." per step.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/player/input/MoveAxes.h"

namespace game {
class CityDynamicLoad;
class DynamicVoxelObj;
class Player;
class StartHelicopter;
}  // namespace game

namespace content {

class CityBot final : public engine::Component, public game::IMoveAxes {
public:
    enum class Step { Aboard, Falling, ToStreet, Walk, Fire, Tear, Done };

    engine::Ref<game::Player> player;
    engine::Ref<game::StartHelicopter> helicopter;
    engine::Ref<game::CityDynamicLoad> loader;
    std::vector<engine::Ref<game::DynamicVoxelObj>> buildings;
    float walkLength = 36;  ///< metres down the street

    void Update() override;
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
