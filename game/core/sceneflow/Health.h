#pragma once
// The start-up splash: asks the publisher for the channel, stores the language it implies, shows the
// health notice with the rights holder's name where the channel wants it, and goes on to the main menu.
//
//   auto* health = go->AddComponent<Health>();
//   health->health = noticePanel;              // a child named "Agency" carries a Text
//   health->NextScene = "Main";
//
// Channels "none", "overseas" and "hwedu" skip the notice and go on at once. Every other channel
// shows it, with "Agency" reading the rights holder's name, for noticeSeconds of real time, then
// goes on (the splash never waits for anything else).

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace engine {
class GameObject;
}

namespace game {

class Health final : public engine::Component {
public:
    /// The notice panel (scene data).
    engine::Ref<engine::GameObject> health;
    /// Where the splash goes on to (scene data).
    std::string NextScene = "Main";
    /// Seconds the notice stays up on the channels that show it.
    float noticeSeconds = 2.0f;

    void Start() override;

    /// True for the channels that skip the notice.
    static bool SkipsNotice(const std::string& channel);

private:
    engine::Routine ShowNotice();
};

}  // namespace game
