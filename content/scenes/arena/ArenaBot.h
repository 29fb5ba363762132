#pragma once
// An automatic player for the arena: it circles the buildings with the camera, shoots holes into
// them where the camera looks, and every few seconds cuts one building through at a storey so that
// the part above comes loose and falls. Its choices come from the engine's random source, so a run
// with the same seed carves the same holes. With a `walker` it also plays the player on foot through
// the player's own inputs (the movement axes, jump, the jet button): it walks to one building after
// another, jumps on arrival and then jets up, logging each goal as it takes it up.

#include <vector>

#include "engine/core/Math.h"
#include "engine/mesh/Bounds.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/player/input/MoveAxes.h"

namespace engine {
class Transform;
}  // namespace engine

namespace game {
class DynamicVoxelObj;
class Player;
class WeaponKeys;
}  // namespace game

namespace content {

class ArenaDriver;
class CarveTool;

class ArenaBot : public engine::Component, public game::IMoveAxes {
public:
    float orbitRadius = 95.0f;      ///< metres from the arena's centre
    float orbitHeight = 36.0f;      ///< metres above the ground
    float orbitSpeed = 6.0f;        ///< degrees per second
    float shotInterval = 0.15f;     ///< seconds of game time between holes
    float demolishInterval = 4.0f;  ///< seconds between storey cuts
    engine::Ref<CarveTool> tool;
    /// The camera's weapons: every third shot is a rocket, a rifle burst, a bomb, a finger shell or
    /// a laser shot instead of a plain hole.
    engine::Ref<game::WeaponKeys> arsenal;
    std::vector<engine::Ref<game::DynamicVoxelObj>> buildings;
    /// The player the bot walks, jumps and jets with; none: it only carves.
    engine::Ref<game::Player> walker;
    /// Takes the player for a turn with the parked vehicles; the walk waits while it is busy.
    engine::Ref<ArenaDriver> driver;
    /// Pick-up holders the walker steps onto, in order, before its round of the buildings.
    std::vector<engine::Ref<engine::Transform>> pickups;

    /// What the bot is doing on foot.
    enum class Goal { Walk, Jump, Jet };

    void Update() override;
    float Horizontal() const override { return 0; }
    float Vertical() const override { return stickForward; }
    Goal CurrentGoal() const { return goal; }
    /// Goals taken up so far.
    int Goals() const { return goalsTaken; }
    int Shots() const { return shots; }
    int Cuts() const { return cutsDone; }
    int WeaponShots() const { return weaponShots; }

private:
    void Orbit(float dt);
    void Shoot();
    void Demolish();
    void FireWeapon(game::WeaponKeys& keys, const engine::Vector3& aim);
    void Walk(float dt);
    void TakeUp(Goal next);
    /// The world box of a building's mesh; false when it is gone or not meshed yet.
    static bool BoundsOf(game::DynamicVoxelObj& building, engine::Bounds& out);

    float angle = 200.0f;
    float sinceShot = 0;
    float sinceDemolish = 0;
    int shots = 0;
    int cutsDone = 0;
    int weaponShots = 0;
    size_t nextShot = 0;
    size_t nextBuilding = 0;
    int cutStep = -1;  ///< next line of the storey cut in progress; -1: none
    float cutHeight = 0;
    Goal goal = Goal::Walk;
    float goalTime = 0;
    int goalsTaken = 0;
    size_t nextStop = 0;
    size_t nextPickup = 0;
    float arriveWithin = 3.0f;
    engine::Vector3 stop{0, 0, 0};
    float stickForward = 0;
};

}  // namespace content
