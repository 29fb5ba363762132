#include "game/player/weapons/Weapon.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

namespace game {

void Weapon::Show() {
    attacking = false;
    timer = atkTimer;
    gameObject()->SetActive(true);
}

void Weapon::Hide() {
    gameObject()->SetActive(false);
}

void Weapon::Attack() {
    attacking = true;
    timer = atkTimer;
}

void Weapon::Update() {
    if (atkTimer <= 0 || !attacking) return;
    if (timer > 0) {
        timer -= engine::Time::deltaTime();
        return;
    }
    // An empty magazine keeps the weapon busy: holding fire does not click on forever.
    if (ammoBase > 0 && ammo <= 0) return;
    attacking = false;
}

}  // namespace game
