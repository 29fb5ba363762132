#include "game/ui/framework/ViewBase.h"

#include "engine/scene/GameObject.h"
#include "game/core/bus/GameMsg.h"

namespace game {

void ViewBase::Init() {
    gameObject()->SetActive(false);
    Register();
}

// Registered through the base method: the call dispatches to the view's own Clear, and the view's
// Clear, calling ViewBase::Clear, removes the very same (this, &ViewBase::Clear) pair.
void ViewBase::Register() {
    GameMsg::Register(Msg::GAME_RESET, this, &ViewBase::Clear);
}

void ViewBase::Clear() {
    GameMsg::Remove(Msg::GAME_RESET, this, &ViewBase::Clear);
}

void ViewBase::Show(Action callback) {
    if (callback) callback();
}

void ViewBase::Hide(Action callback) {
    if (callback) callback();
}

}  // namespace game
