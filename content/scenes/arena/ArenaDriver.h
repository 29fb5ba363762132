#pragma once
// The arena bot's turn with the parked vehicles, played through the same inputs a player uses
// (the driving buttons, the look pad, the flight stick, the fire button): it drives the jeep into
// the nearest building (the crash carves it), fires the tank's gun at another building, and flies
// the jet round the arena, one goal line each ("ArenaBot: ..."), then gives the player back to the
// walking bot.
//
//   auto* driver = botObject->AddComponent<ArenaDriver>();
//   driver->player = player;  driver->buildings = buildings;
//   arenaBot->driver = driver;            // the walker waits while the driver is busy

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {
class DynamicVoxelObj;
class Player;
class Vehicle;
}  // namespace game

namespace content {

class ArenaBot;

class ArenaDriver final : public engine::Component {
public:
    engine::Ref<game::Player> player;
    std::vector<engine::Ref<game::DynamicVoxelObj>> buildings;
    /// The walking bot: the vehicles' turn comes once it has the player (none: from the start).
    engine::Ref<ArenaBot> onFoot;
    /// Seconds of walking before the vehicles' turn.
    float startAfter = 12.0f;

    enum class Goal { None, Ram, Shell, Fly, Done };

    /// The driver holds the player (the walker waits).
    bool Busy() const { return goal != Goal::None && goal != Goal::Done; }
    Goal CurrentGoal() const { return goal; }
    /// Cells their buildings lost from the jeep's crash on, and while the tank fired (the camera's
    /// shots at the same building count too).
    int RammedCells() const { return rammed; }
    int ShelledCells() const { return shelled; }
    /// The jeep crashed (stopped short against something at speed).
    bool Crashed() const { return crashed; }
    /// Shells the tank's gun fired.
    int Shots() const { return shots; }
    /// Metres the jet flew.
    float Flown() const { return flown; }

    void Update() override;

private:
    void TakeUp(Goal next);
    bool Enter(game::Vehicle* v);
    void Leave();
    void Ram(float dt);
    void Shell(float dt);
    void Fly(float dt);
    game::Vehicle* Parked(int type) const;
    game::DynamicVoxelObj* ClearRun(const engine::Vector3& from, const game::DynamicVoxelObj* besides,
                                    float radius, float height) const;
    game::DynamicVoxelObj* NearestBuilding(const engine::Vector3& from,
                                           const game::DynamicVoxelObj* besides) const;

    Goal goal = Goal::None;
    float time = 0;
    float goalTime = 0;
    float firing = 0;
    bool hit = false;
    int cellsBefore = 0;
    int rammed = 0;
    int shelled = 0;
    float flown = 0;
    float lastSpeed = 0;
    int shots = 0;
    bool crashed = false;
    bool gunCooling = false;
    float stuck = 0;    ///< seconds the car has not moved while driving on
    float backing = 0;  ///< seconds of backing off left
    int wedged = 0;     ///< times the car backed off on this drive
    engine::Vector3 lastAt{0, 0, 0};
    engine::Ref<game::Vehicle> ride;
    engine::Ref<game::DynamicVoxelObj> target;
    engine::Ref<game::DynamicVoxelObj> rammedBuilding;
};

}  // namespace content
