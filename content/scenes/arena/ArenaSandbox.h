#pragma once
// The Arena's sandbox: a sandbox manager with the two portal templates and one chosen item (a
// swordsman of the allies) for the placing gun, and the bot's round with the placing weapons before it goes
// on its walks: it places items with the placing gun, opens a portal pair and walks through it, lays TNT and
// sets it off, each step with an "ArenaBot: ..." log line, then hands the player to the walking bot.

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/player/input/MoveAxes.h"

namespace game {
class Player;
class SandboxMgr;
}  // namespace game

namespace content {

class ArenaBot;

/// The sandbox manager of the Arena (portal templates, the placing gun's load).
game::SandboxMgr* BuildArenaSandbox();

/// The scene "ArenaSandbox": the Arena seen through the player's eyes while the bot's round with the
/// placing weapons plays (for looking at the beam, the portals and the TNT), and nothing after it.
void RegisterArenaSandboxScene();

class ArenaSandboxBot : public engine::Component, public game::IMoveAxes {
public:
    engine::Ref<game::Player> player;
    /// Takes the player over when the round is done.
    engine::Ref<ArenaBot> walker;

    enum class Step { Settle, Place, Portals, Teleport, StepOut, LayTnt, Detonate, Done };

    void Start() override;
    void OnDestroy() override;
    void Update() override;
    float Horizontal() const override { return 0; }
    float Vertical() const override { return forward; }
    Step CurrentStep() const { return step; }
    /// The player came out of the second portal.
    bool Teleported() const { return teleported; }
    int Placed() const { return placed; }
    int TntLaid() const { return tntLaid; }

private:
    void Heard(const std::string& message);
    void Next(Step s, const std::string& line);
    void Look(float yaw, float pitch);
    bool Fire(int weaponId);

    Step step = Step::Settle;
    float stepTime = 0;
    float forward = 0;
    int shots = 0;
    int placed = 0;
    int tntLaid = 0;
    bool teleported = false;
    float yaw0 = 0;
    float inHandSince = 0;
    engine::Vector3 arrival{0};
};

}  // namespace content
