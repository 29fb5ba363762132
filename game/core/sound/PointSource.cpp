/*
 * Makes the pooled positional source and carries one play through to its return. PlayOneShot sets
 * up the AudioSource found in Awake, starts the clip and a timer, and ReturnAfter hands the object
 * back to PoolMgr; with no clip or no source it goes back at once.
 */
#include "game/core/sound/PointSource.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "game/core/pool/PoolMgr.h"
#include "game/core/sound/SoundMgr.h"

namespace game {

void PointSource::RegisterTemplate() {
    if (engine::Prefabs::Exists(SoundMgr::kPointSourcePath)) return;
    engine::Prefabs::Register(std::string(SoundMgr::kPointSourcePath), [](engine::GameObject& root) {
        auto* source = root.AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->spatialBlend = 1.0f;
        source->minDistance = 1.0f;
        source->rolloffMode = engine::AudioRolloffMode::Linear;
        root.AddComponent<PointSource>();
    });
}

void PointSource::Awake() {
    audioSource = gameObject()->GetComponent<engine::AudioSource>();
}

void PointSource::PlayOneShot(std::shared_ptr<const engine::AudioClip> clip, float volume, float range) {
    engine::AudioSource* source = audioSource.Get();
    if (!clip || !source) {
        PoolMgr::Instance().Push(gameObject());
        return;
    }
    source->volume = volume;
    source->maxDistance = range;
    source->clip = clip;
    source->PlayOneShot(clip);
    StartRoutine(ReturnAfter(clip->Length()), "ReturnAfter");
}

engine::Routine PointSource::ReturnAfter(float seconds) {
    co_await engine::WaitForSecondsRealtime{seconds};
    // The Ref is asked again after the wait, as the source may be gone by then; clearing its clip
    // keeps an idle pooled object from holding on to it.
    if (engine::AudioSource* source = audioSource.Get()) source->clip.reset();
    PoolMgr::Instance().Push(gameObject());
}

}  // namespace game
