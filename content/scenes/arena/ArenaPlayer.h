#pragma once
// Who plays the arena: the player on foot, or the free camera for building and debugging. F1
// switches between them; the one not in use keeps its place and stops taking input.

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
}

namespace game {
class Player;
}

namespace content {

class ArenaPlayer : public engine::Component {
public:
    engine::Ref<game::Player> player;
    /// The on-foot controls' canvas.
    engine::Ref<engine::GameObject> controls;
    /// The free camera's object.
    engine::Ref<engine::GameObject> freeCamera;
    /// The bot plays: its camera watches, the player keeps control without its own view, and F1
    /// does nothing.
    bool botPlays = false;

    void Start() override;
    void Update() override;
    bool PlayerInUse() const { return onFoot; }
    /// Hands the arena to the player (true) or the free camera (false).
    void Use(bool playerInUse);

private:
    bool onFoot = true;
};

}  // namespace content
