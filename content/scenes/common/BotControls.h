#pragma once
// What every automatic player does with the player's own controls: it becomes the on-foot stick,
// turns the view, walks toward a point (straight, or along the navigation mesh), presses on-screen
// buttons as a finger does, and asks where the street is and which unit is nearest. The bots of the
// modes share these so that each plays through the same inputs a person has.
//
//   bot::TakeStick(*player, *gameObject());            // the bot's IMoveAxes now moves the player
//   stick = bot::HeadFor(*player, goal) > 2 ? 1 : 0;    // face the goal (flat), walk while far
//   bot::Aim(player, enemy->CenterPoint());            // the fire button then hits what is looked at
//   finger.PressNamed("MenuCanvas/MainView/StartBtn"); finger.Update();   // down now, up next frame

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/sandbox/units/SandboxItem.h"

namespace engine {
class GameObject;
}
namespace game {
class Player;
class PlayerController;
}  // namespace game

namespace content::bot {

/// The player's controller, or null without a player.
game::PlayerController* ControllerOf(game::Player* player);
/// Makes `stick` (an object with an IMoveAxes component) the player's movement stick.
void TakeStick(game::Player& player, engine::GameObject& stick);
/// Turns the view to look at the world point `at` from the head camera.
void Aim(game::Player* player, const engine::Vector3& at);
/// Turns the body to face `to` on the flat (pitch level); the flat distance left.
float HeadFor(game::Player& player, const engine::Vector3& to);
/// Whether the ground straight below `p` is open street (not a roof, not the river).
bool StreetBelow(const engine::Vector3& p);
/// The live unit of `type` nearest `from` closer than `within`, from the scene's sandbox lists; null
/// without a sandbox.
game::SandboxItem* NearestAlive(game::SandboxType type, const engine::Vector3& from, float within = 1e9f);
/// "(x, y, z)" with one decimal, for log lines.
std::string At(const engine::Vector3& p);

/// A walk along the navigation mesh: the path is planned again when the goal moves or every
/// `replanEvery` seconds, and the body turns toward the next corner.
class PathWalk {
public:
    float arrived = 2.5f;  ///< metres (flat) from the goal that count as there
    float replanEvery = 4.0f;
    /// Metres searched for the street when the walker stands off the mesh and no way leads from
    /// where it stands; 0: straight at the goal then.
    float offMeshRescue = 0;

    /// Faces the next corner toward `to`; true once there. `dt` counts toward the next plan.
    bool Toward(game::Player& player, const engine::Vector3& to, float dt);
    void Forget() { path.clear(); }

private:
    std::vector<engine::Vector3> path;
    engine::Vector3 pathTo{1e9f, 0, 0};
    size_t corner = 0;
    float sincePlan = 0;
};

/// A finger on the screen: a press goes down on the middle of a shown button through the event
/// system and comes up on the next Update().
class Finger {
public:
    explicit Finger(int id) : id(id) {}
    /// Presses the active object; false when it is not shown, has no rectangle, or a press is still down.
    bool Press(engine::GameObject* go);
    /// Presses the active object at the scene path `path`.
    bool PressNamed(const std::string& path);
    /// Lifts a press made since the last call; true when one was lifted.
    bool Update();
    bool Down() const { return down; }

private:
    int id;
    bool down = false;
    engine::Vector2 at{0, 0};
};

}  // namespace content::bot
