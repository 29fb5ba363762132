#include "content/scenes/arena/ArenaScore.h"

#include <string>

#include "engine/core/Log.h"
#include "game/core/bus/GameMsg.h"

namespace content {

void ArenaScore::OnEnable() {
    game::GameMsg::Register(game::Msg::UPDATE_DESTROYINFO, this, &ArenaScore::Update_DestroyInfo);
}

void ArenaScore::OnDisable() {
    game::GameMsg::Remove(game::Msg::UPDATE_DESTROYINFO, this, &ArenaScore::Update_DestroyInfo);
}

void ArenaScore::Update_DestroyInfo(int value) {
    destroyScore = value;
    // One line per hundred pieces keeps the log readable while a bot tears the arena down.
    if (value / 100 != lastLogged / 100) engine::Debug::Log("Destroyed: " + std::to_string(value));
    lastLogged = value;
}

}  // namespace content
