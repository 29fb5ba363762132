/*
 * Gives the arena to either the player on foot or the free camera by switching components on and
 * off; neither object is destroyed or moved. Start and the F1 key both go through Use, which sets
 * both sides each time and so does not depend on the state before.
 */
#include "content/scenes/arena/ArenaPlayer.h"

#include "content/scenes/arena/ArenaCamera.h"
#include "content/scenes/arena/CarveTool.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Input.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"
#include "game/player/weapons/kinds/WeaponKeys.h"

namespace content {
namespace {

template <class T>
void Enable(engine::GameObject* go, bool on) {
    if (!go) return;
    for (T* c : go->GetComponents<T>())
        c->SetEnabled(on);
}

}  // namespace

void ArenaPlayer::Start() {
    Use(onFoot && !botPlays);
}

void ArenaPlayer::Update() {
    if (!botPlays && engine::Input::GetKeyDown(engine::KeyCode::F1)) Use(!onFoot);
}

void ArenaPlayer::Use(bool playerInUse) {
    // With no player the free camera gets the arena, whatever was asked for.
    onFoot = playerInUse && player;
    engine::GameObject* free = freeCamera.Get();
    Enable<engine::Camera>(free, !onFoot);
    Enable<engine::AudioListener>(free, !onFoot);
    Enable<ArenaCamera>(free, !onFoot);
    Enable<CarveTool>(free, !onFoot);
    Enable<game::WeaponKeys>(free, !onFoot);
    if (free)
        if (engine::Transform* arsenal = free->transform()->Find("Arsenal"))
            arsenal->gameObject()->SetActive(!onFoot);
    // Watched from the bot's camera the controls stay live (the jet button's routine runs on them)
    // but are not drawn.
    if (engine::GameObject* c = controls.Get()) {
        c->SetActive(onFoot || botPlays);
        Enable<engine::ui::Canvas>(c, onFoot);
    }
    game::Player* p = player.Get();
    if (!p) return;
    if (game::PlayerController* c = p->controller.Get()) {
        // The bot needs control without the player's view, so this condition is wider than the one
        // for the cameras below; a dead player does not get control.
        c->control = (onFoot || botPlays) && !p->death;
        if (engine::Transform* head = c->camera.Get()) {
            Enable<engine::Camera>(head->gameObject(), onFoot);
            Enable<engine::AudioListener>(head->gameObject(), onFoot);
            if (engine::Transform* hands = head->Find("ViewModelCamera")) {
                Enable<engine::Camera>(hands->gameObject(), onFoot);
                Enable<game::WeaponKeys>(hands->gameObject(), onFoot);
            }
        }
    }
    // The attack flag is static and would stay held after switching away. With a bot it is left
    // alone, since ArenaDriver fires through it.
    if (!onFoot && !botPlays) game::Player::SetAttacking(false);
}

}  // namespace content
