/*
 * Restarts a pooled effect and times its return. Init resets the age and replays the particles,
 * then shakes cameras and plays the sound if allowed; Tick adds up game time and queues the push
 * that PooledItem::Update carries out one update later.
 */
#include "game/player/projectiles/ExplosionItem.h"

#include "engine/render/components/Effects.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/core/data/DataMgr.h"
#include "game/core/sound/SoundMgr.h"
#include "game/player/projectiles/CameraShake.h"

namespace game {

void ExplosionItem::Init(bool once) {
    age = 0;
    for (engine::ParticleSystem* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>()) {
        ps->Clear();
        ps->Play();
    }
    if (shake > 0) CameraShake::Near(transform()->position(), shake, shakeRange);
    // A silent effect leaves before the once flag is touched, so it cannot use up the one sound of
    // a chain.
    if (sound.empty() || !DataMgr::Sound()) return;
    if (once) {
        if (SoundMgr::OncePlayed()) return;
        SoundMgr::SetOncePlayed(true);
    }
    PlayCombatSound(sound, transform()->position());
}

void ExplosionItem::Tint(const engine::Color& colour) {
    if (engine::ParticleSystem* d = dust.Get()) d->SetStartColor(colour);
}

void ExplosionItem::Tick() {
    age += engine::Time::deltaTime();
    if (age >= duration) PushLater();
}

}  // namespace game
